/*
 * Feeds made-up key and controller events to KeyboardPointer and checks the finger it turns them
 * into. Events go in through handleEvent, and frameEvents, called once a frame with the time
 * passed, gives back mouse events. The first test hands those to SdlInput, whose poll fills the
 * Input that the checks read; the second reads the mouse events themselves. Both depend on what
 * earlier frames left pressed.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/input/KeyboardPointer.h"
#include "platform/input/SdlInput.h"
#include "support/SdlEvents.h"

namespace {

using testing_support::controllerButton;
using testing_support::keyEvent;
using testing_support::leftStickX;

using ls::Input;
using ls::KeyboardPointer;

// Frame by frame, what the game's pointer does when keys and controls are pressed: each frame's
// events go into the finger, its mouse events through the window's pointer into the frame's
// input. A 1280 x 720 window shows the 405-pixel-wide portrait screen between bars.
TEST(KeyboardPointer, KeysAndControllerTapAndSteerAsAFingerOnTheScreen) {
    KeyboardPointer keys;
    ls::SdlInput pointer;
    keys.setSizes({1280, 720}, {1280, 720});
    pointer.setSizes({1280, 720}, {1280, 720});
    // Positions are expected in this screen's units, not the window's: 405 of the 1280 pixels
    // across, with about 437 of bar on either side.
    const ls::Screen screen = ls::portraitScreen(1280, 720);
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        bool pressed, held, released;
        int mouseXSign;  // -1, 0 or 1
    };
    // The rows are one continuous session, so their order matters: Left, pressed in one row, stays
    // down until its key-up three rows later. A press and release in the same frame still shows as
    // held, and the lift comes a frame later.
    const Step steps[] = {
        {"Space touches", {keyEvent(SDL_KEYDOWN, SDLK_SPACE)}, true, true, false, 0},
        {"held, it stays down", {}, false, true, false, 0},
        {"let go, a tap", {keyEvent(SDL_KEYUP, SDLK_SPACE)}, false, false, true, 0},
        {"Enter taps within a frame too",
         {keyEvent(SDL_KEYDOWN, SDLK_RETURN), keyEvent(SDL_KEYUP, SDLK_RETURN)},
         true,
         true,
         false,
         0},
        {"and lifts in the next", {}, false, false, true, 0},
        {"Alt+Enter is not a tap", {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)}, false, false, false, 0},
        {"Left drags left", {keyEvent(SDL_KEYDOWN, SDLK_LEFT)}, true, true, false, -1},
        {"and keeps dragging", {}, false, true, false, -1},
        {"Left and D together hold still", {keyEvent(SDL_KEYDOWN, SDLK_d)}, false, true, false, 0},
        {"D alone drags right", {keyEvent(SDL_KEYUP, SDLK_LEFT)}, false, true, false, 1},
        {"let go", {keyEvent(SDL_KEYUP, SDLK_d)}, false, false, true, 0},
        {"the south button taps",
         {controllerButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)},
         true,
         true,
         false,
         0},
        {"the stick steers while it is held", {leftStickX(-30000)}, false, true, false, -1},
        {"the stick at rest", {leftStickX(2000)}, false, true, false, 0},
        {"the d-pad steers",
         {controllerButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         false,
         true,
         false,
         1},
        {"all let go",
         {controllerButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A),
          controllerButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         false,
         false,
         true,
         0},
        {"other keys do nothing",
         {keyEvent(SDL_KEYDOWN, SDLK_x), keyEvent(SDL_KEYUP, SDLK_x)},
         false,
         false,
         false,
         0},
    };
    Input input;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        input.beginFrame();
        for (const SDL_Event& e : step.events) keys.handleEvent(e);
        // Needed in frames without events too: a held key goes on steering, and a delayed lift
        // comes out here.
        for (SDL_Event m : keys.frameEvents(1.0 / 60, 0)) pointer.handleEvent(m);
        pointer.poll(input);
        EXPECT_EQ(input.pointerPressed(), step.pressed);
        EXPECT_EQ(input.pointerHeld(), step.held);
        EXPECT_EQ(input.pointerReleased(), step.released);
        const float mouseX = input.axis("Mouse X");
        // The difference of the two comparisons is the sign: -3.5 gives 0 - 1 = -1, and 0 gives 0.
        EXPECT_EQ((mouseX > 0) - (mouseX < 0), step.mouseXSign) << mouseX;
        // A touch begun by steering has already moved in its first frame, so only plain taps are
        // checked for position. The south button's tap follows a drag, so it also shows that a new
        // touch starts from the action point again.
        if (step.pressed && step.mouseXSign == 0) {
            // The action point: the middle of the portrait screen, a little above half height.
            EXPECT_NEAR(input.pointerPosition().x,
                        KeyboardPointer::kActionX * static_cast<float>(screen.width), 1.0f);
            EXPECT_NEAR(input.pointerPosition().y,
                        KeyboardPointer::kActionY * static_cast<float>(screen.height), 1.0f);
        }
    }
}

// Steering paces the finger by time, not frames, and never off the screen.
TEST(KeyboardPointer, SteeringCrossesTheScreenAtItsPaceAndStopsAtTheEdge) {
    KeyboardPointer keys;
    // At 9:16 the portrait screen fills the window, so window pixels measure the travel directly.
    keys.setSizes({720, 1280}, {720, 1280});
    keys.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    int moved = 0, x = 0;
    for (int frame = 0; frame < 30; ++frame)
        for (const SDL_Event& m : keys.frameEvents(1.0 / 60, 0)) {
            if (m.type == SDL_MOUSEMOTION) moved += m.motion.xrel;
            x = m.type == SDL_MOUSEMOTION ? m.motion.x : m.button.x;
        }
    // 30 frames of 1/60 s make the 0.5. The sum holds only while the finger is short of the edge.
    // Motion comes in whole pixels, so fractions lost in every frame could add up to more than the
    // 2 allowed.
    EXPECT_NEAR(moved, 0.5 * KeyboardPointer::kSteerScreensPerSecond * 720, 2);
    // Ten more seconds with Right still down; a frame without motion keeps the last x.
    for (int frame = 0; frame < 600; ++frame)
        for (const SDL_Event& m : keys.frameEvents(1.0 / 60, 0))
            x = m.type == SDL_MOUSEMOTION ? m.motion.x : x;
    // The last column is 719; the lower bound shows that the finger really got to the edge.
    EXPECT_LT(x, 720);
    EXPECT_GT(x, 700);
}

}  // namespace
