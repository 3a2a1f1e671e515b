// The pure parts of the desktop backends: pointer conversion, the "Mouse X" sum, window fitting,
// frame pacing, store addresses and the screenshot writer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/app/Window.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/device/SdlDevice.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Screenshot.h"
#include "support/SdlEvents.h"
#include "window/ProgramRun.h"

namespace {

using testing_support::windowEvent;

using ls::Input;
using ls::SdlInput;
using ls::WindowSize;

SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y, int xrel, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = mouse;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    return e;
}

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// An event as the window's loop hands it on: touch rewritten as the mouse, or dropped.
void deliver(SdlInput& backend, SDL_Event e) {
    if (backend.touchAsMouse(e)) backend.handleEvent(e);
}

TEST(PointerPixels, WindowPointsBecomePixelCentresFromTheLowerLeft) {
    struct Case {
        int x, y;
        WindowSize window, drawable;
        float px, py;
    };
    const Case cases[] = {
        {0, 0, {720, 1280}, {720, 1280}, 0.5f, 1279.5f},      // top-left pixel
        {719, 1279, {720, 1280}, {720, 1280}, 719.5f, 0.5f},  // bottom-right pixel
        {360, 640, {720, 1280}, {720, 1280}, 360.5f, 639.5f},
        // A high-density display: two pixels per point.
        {0, 0, {360, 640}, {720, 1280}, 1.0f, 1279.0f},
        {180, 320, {360, 640}, {720, 1280}, 361.0f, 639.0f},
    };
    for (const Case& c : cases) {
        const ls::Vec2 p = ls::windowToScreenPixels(c.x, c.y, c.window, c.drawable);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.x << "," << c.y;
    }
}

TEST(PortraitScreen, TheLargestCentredNineBySixteenRectangleOfTheDrawable) {
    struct Case {
        int width, height;
        ls::Screen expected;  // width, height, left, bottom
    };
    const Case cases[] = {
        {720, 1280, {720, 1280, 0, 0}},
        {1080, 1920, {1080, 1920, 0, 0}},
        {1280, 720, {405, 720, 437, 0}},   // bars at the sides
        {800, 600, {338, 600, 231, 0}},    // 337.5 rounds up
        {720, 1600, {720, 1280, 0, 160}},  // a tall phone: bars above and below
        {721, 1280, {720, 1280, 0, 0}},    // a pixel too wide is not worth a bar
        {1, 1, {1, 1, 0, 0}},              // never empty
    };
    for (const Case& c : cases) {
        const ls::Screen s = ls::portraitScreen(c.width, c.height);
        EXPECT_EQ(s.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(s.height, c.expected.height) << c.width << "x" << c.height;
        EXPECT_EQ(s.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(s.bottom, c.expected.bottom) << c.width << "x" << c.height;
        EXPECT_EQ(s.fullWidth(), c.width);
        EXPECT_EQ(s.fullHeight(), c.height);
    }
}

// A landscape window of 1280 x 720 points on a display of two pixels per point: the game's
// screen is the middle 405 x 720 points, 810 x 1440 pixels.
TEST(SdlInput, PositionsAreTheScreensAndTheBarsAreNotOverTheGame) {
    SdlInput backend;
    backend.setSizes({1280, 720}, {2560, 1440});
    Input input;
    // On the left bar: no press, and a bare move there is not the game's either.
    input.beginFrame();
    backend.handleEvent(motion(100, 300, 40));
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 100, 300));
    backend.poll(input);
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, 100, 300));
    input.beginFrame();
    backend.poll(input);
    EXPECT_FALSE(input.pointerReleased());

    // The screen's lower-left point and its upper-right one.
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 437, 719));
    backend.poll(input);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, (437 + 0.5f) * 2 - 875);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 1.0f);
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, 437, 719));
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 841, 0));
    backend.poll(input);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, (841 + 0.5f) * 2 - 875);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 1439.0f);

    // A held finger dragged onto the bar is still the game's, and lets go there.
    input.beginFrame();
    backend.handleEvent(motion(1000, 0, 159));
    backend.poll(input);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 159 * 2 / Input::kMouseXPixelsPerUnit);
    EXPECT_GT(input.pointerPosition().x, 810.0f);
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, 1000, 0));
    backend.poll(input);
    EXPECT_TRUE(input.pointerReleased());
}

TEST(SdlInput, MouseXIsTheFramesSummedMotionInPixelsOverThePixelsPerUnit) {
    SdlInput backend;
    backend.setSizes({360, 640}, {720, 1280});  // two pixels per point
    Input input;
    input.beginFrame();
    for (int xrel : {3, 4, -2, 10}) backend.handleEvent(motion(100, 100, xrel));
    backend.poll(input);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 15 * 2 / Input::kMouseXPixelsPerUnit);
    // The next frame starts from zero, and its events are its own.
    input.beginFrame();
    backend.poll(input);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
    input.beginFrame();
    backend.handleEvent(motion(90, 100, -5));
    backend.poll(input);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), -10 / Input::kMouseXPixelsPerUnit);
}

TEST(SdlInput, LeftButtonAndTouchPressHoldAndRelease) {
    SdlInput backend;
    backend.setSizes({720, 1280}, {720, 1280});
    Input input;

    // Other buttons are not the pointer.
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    backend.poll(input);
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_FALSE(input.pointerHeld());

    // A finger arrives twice from SDL, as a touch event and as a mouse event from the touch
    // mouse: it counts once, as the finger, at the point of the window it touches.
    input.beginFrame();
    deliver(backend, finger(SDL_FINGERDOWN, 0.1f, 0.08f));
    deliver(backend, button(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    backend.poll(input);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 72.5f);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 1280 - 102.5f);

    input.beginFrame();
    deliver(backend, finger(SDL_FINGERMOTION, 0.15f, 0.08f));
    deliver(backend, motion(330, 300, 30, SDL_TOUCH_MOUSEID));
    backend.poll(input);
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 36 / Input::kMouseXPixelsPerUnit);

    input.beginFrame();
    deliver(backend, finger(SDL_FINGERUP, 0.15f, 0.08f));
    deliver(backend, button(SDL_MOUSEBUTTONUP, 330, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    backend.poll(input);
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());

    // A click inside one frame is still seen as a press and a release.
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 5, 5));
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, 5, 5));
    backend.poll(input);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
}

// As on a phone, the pointer is the first finger down: a second finger neither moves it nor lifts
// it, and once the first lifts the next finger down takes over. On a high-density display the
// window's points are two pixels each.
TEST(SdlInput, TheFirstFingerDownIsThePointer) {
    SdlInput backend;
    backend.setSizes({360, 640}, {720, 1280});
    Input input;
    struct Step {
        SDL_Event event;
        bool pressed, held, released;
        float x, mouseX;  // the pointer's x in pixels; the frame's "Mouse X"
    };
    const Step steps[] = {
        {finger(SDL_FINGERDOWN, 0.25f, 0.5f, 1), true, true, false, 181, 0},
        {finger(SDL_FINGERDOWN, 0.75f, 0.5f, 2), false, true, false, 181, 0},
        {finger(SDL_FINGERMOTION, 0.9f, 0.5f, 2), false, true, false, 181, 0},
        {finger(SDL_FINGERMOTION, 0.30f, 0.5f, 1), false, true, false, 217, 36 / Input::kMouseXPixelsPerUnit},
        {finger(SDL_FINGERUP, 0.9f, 0.5f, 2), false, true, false, 217, 0},
        {finger(SDL_FINGERUP, 0.30f, 0.5f, 1), false, false, true, 217, 0},
        {finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2), true, true, false, 361, 0},
        {finger(SDL_FINGERMOTION, 0.5f, 0.5f, 3), false, true, false, 361, 0},
        {finger(SDL_FINGERUP, 0.5f, 0.5f, 2), false, false, true, 361, 0},
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        input.beginFrame();
        deliver(backend, step.event);
        backend.poll(input);
        EXPECT_EQ(input.pointerPressed(), step.pressed);
        EXPECT_EQ(input.pointerHeld(), step.held);
        EXPECT_EQ(input.pointerReleased(), step.released);
        EXPECT_FLOAT_EQ(input.pointerPosition().x, step.x);
        EXPECT_FLOAT_EQ(input.axis("Mouse X"), step.mouseX);
    }
}

TEST(SdlInput, LosingFocusLetsGoOfAHeldPointer) {
    SdlInput backend;
    Input input;
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 5, 5));
    backend.poll(input);
    ASSERT_TRUE(input.pointerHeld());
    input.beginFrame();
    backend.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    backend.poll(input);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.pointerReleased());
}

TEST(Window, FitToDisplayKeepsTheShapeAndShrinksOnlyWhenNeeded) {
    struct Case {
        WindowSize requested, usable, expected;
    };
    const Case cases[] = {
        {{720, 1280}, {1920, 1080}, {607, 1080}},  // portrait on a landscape monitor
        {{720, 1280}, {1280, 1352}, {720, 1280}},  // fits: unchanged
        {{720, 1280}, {300, 2000}, {300, 533}},    // narrow display: width decides
        {{720, 1280}, {0, 0}, {720, 1280}},        // unknown display: as asked
    };
    for (const Case& c : cases)
        EXPECT_EQ(ls::fitToDisplay(c.requested, c.usable), c.expected)
            << c.requested.width << "x" << c.requested.height << " in " << c.usable.width << "x"
            << c.usable.height;
}

TEST(FrameLimiter, KeepsAnEvenCadenceWithoutCatchingUpAfterAStall) {
    ls::FrameLimiter limiter(0.02);
    EXPECT_DOUBLE_EQ(limiter.delay(1.000), 0.0);
    // Quick frames wait out the rest of their interval.
    EXPECT_NEAR(limiter.delay(1.005), 0.015, 1e-9);
    EXPECT_NEAR(limiter.delay(1.040), 0.0, 1e-9);  // on time after the wait
    // A slightly late frame does not wait, and the next one keeps the original cadence.
    EXPECT_DOUBLE_EQ(limiter.delay(1.065), 0.0);
    EXPECT_NEAR(limiter.delay(1.070), 0.010, 1e-9);
    // After a long stall the cadence starts afresh instead of rushing frames out.
    EXPECT_DOUBLE_EQ(limiter.delay(2.000), 0.0);
    EXPECT_NEAR(limiter.delay(2.001), 0.019, 1e-9);
}

TEST(SdlDevice, StoreAddressesOpenThroughTheConfiguredWebPageAndNothingElseIsLaunched) {
    struct Case {
        const char* url;
        const char* web;
        const char* address;
    };
    const char* const web = "https://store.example.com/apps/{id}?from=game";
    const Case cases[] = {
        {"market://details?id=com.example.longshot", web,
         "https://store.example.com/apps/com.example.longshot?from=game"},
        // No web page configured: the store address is printed instead.
        {"market://details?id=com.example.longshot", "", ""},
        {"https://example.com/page", "", "https://example.com/page"},
        {"market://details?id=", web, ""},
        {"market://details?id=com.x&evil=1", web, ""},
        {"market://search?q=x", web, ""},
        {"file:///etc/passwd", web, ""},
        {"/usr/bin/xterm", web, ""},
        {"", web, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ls::desktopAddress(c.url, c.web), c.address) << c.url << " " << c.web;
}

// A controller plugged in while the game runs is opened and rumbles, its buttons arrive as
// controller events, and one pulled out is closed and rumbles no more. SDL's virtual joystick
// stands in for the pad, its rumble counted.
TEST(SdlDevice, ControllersPluggedInAndOutWhileRunning) {
    ls::SdlDevice device;
    const size_t before = device.controllers();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Longshot test pad";
    static int rumbles = 0;
    rumbles = 0;
    desc.Rumble = [](void*, Uint16, Uint16) {
        ++rumbles;
        return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    // Everything SDL has to say about it, handed to the device as the window's loop would.
    auto pump = [&](Uint32 wanted) {
        bool seen = false;
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
            device.handleEvent(e);
            seen = seen || e.type == wanted;
        }
        return seen;
    };
    EXPECT_TRUE(pump(SDL_CONTROLLERDEVICEADDED));
    ASSERT_EQ(device.controllers(), before + 1);
    device.vibrate();
    EXPECT_EQ(rumbles, 1);

    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickUpdate();
    EXPECT_TRUE(pump(SDL_CONTROLLERBUTTONDOWN)) << "the south button of the new pad";

    SDL_JoystickDetachVirtual(index);
    EXPECT_TRUE(pump(SDL_CONTROLLERDEVICEREMOVED));
    EXPECT_EQ(device.controllers(), before);
    device.vibrate();
    EXPECT_EQ(rumbles, 1);
}

TEST(Screenshot, WritesTheFrameAsPngAndReportsAFileItCannotWrite) {
    ls::Renderer::Image image;
    image.width = 3;
    image.height = 2;
    image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    const std::string file = window_test::tempFile("png");
    ls::writePng(file, image);
    window_test::Picture p;
    ASSERT_TRUE(window_test::loadPicture(file, p));
    std::filesystem::remove(file);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.rgba, image.rgba);  // rows from the top, as read back

    EXPECT_THROW(ls::writePng("/nonexistent-folder/x.png", image), std::runtime_error);
    image.rgba.pop_back();
    EXPECT_THROW(ls::writePng(file, image), std::runtime_error);
}

}  // namespace

namespace {

// A full-screen advertisement on the manual clock, shown now.
struct ShownAd {
    ls::MainThreadQueue queue;
    ls::SimulatedAdNetwork network{queue,
                                   [] {
                                       ls::SimulatedAdConfig c;
                                       c.simulatedUser = false;
                                       return c;
                                   }(),
                                   ls::AdClock::Manual};
    std::unique_ptr<ls::InterstitialAd> ad = network.createInterstitial("unit");
    ShownAd() {
        ad->load({});
        network.advance(network.config().loadDelaySeconds + 0.1);
        queue.drain();
        ad->show();
    }
};

TEST(SdlInput, PressesGoToTheAdvertisementWhileItCoversTheGame) {
    ShownAd shown;
    ASSERT_TRUE(shown.network.screenState().cover.has_value());
    SdlInput backend;
    backend.setSizes({720, 1280}, {720, 1280});
    backend.setCover(&shown.network);
    Input input;
    const ls::ScreenRect close = ls::SimulatedAdNetwork::closeButtonRect();
    const int cx = static_cast<int>((close.x + close.width / 2) * 720);
    const int cy = static_cast<int>((1 - (close.y + close.height / 2)) * 1280);  // window y runs down

    // A press in the middle of the screen reaches neither the game nor the close button.
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 360, 640));
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, 360, 640));
    backend.poll(input);
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(shown.network.screenState().cover.has_value());

    // Once its countdown has run, the close button closes it; the game then has the pointer back.
    shown.network.advance(shown.network.config().showSeconds + 0.1);
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, cx, cy));
    backend.handleEvent(button(SDL_MOUSEBUTTONUP, cx, cy));
    backend.poll(input);
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_FALSE(shown.network.screenState().cover.has_value());
    input.beginFrame();
    backend.handleEvent(button(SDL_MOUSEBUTTONDOWN, 360, 640));
    backend.poll(input);
    EXPECT_TRUE(input.pointerPressed());
}

}  // namespace
