#include "game/WindowedMode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/PenaltyKeys.h"
#include "game/Startup.h"
#include "platform/app/CommandLine.h"
#include "platform/app/OutputFile.h"
#include "platform/app/Window.h"
#include "platform/input/KeyboardPointer.h"
#include "platform/input/MouseEvents.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"

namespace game {

namespace {

// The game sees the portrait screen inside the window, whatever the window's shape.
void matchScreen(ls::Window& window, Game& g) {
    const ls::WindowSize drawable = window.drawableSize();
    g.host().screen() = ls::portraitScreen(drawable.width, drawable.height);
    if (ls::SdlInput* input = g.sdlInput()) input->setSizes(window.windowSize(), drawable);
}

// A point of the game's screen (pixels from its lower-left corner) in the window's points.
std::pair<int, int> screenToWindow(const ls::Window& window, float screenX, float screenY) {
    const ls::WindowSize drawable = window.drawableSize();
    const ls::Screen screen = ls::portraitScreen(drawable.width, drawable.height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    const float x = screenX + static_cast<float>(screen.left),
                y = screenY + static_cast<float>(screen.bottom);
    return {static_cast<int>(x * static_cast<float>(w) / static_cast<float>(drawable.width)),
            static_cast<int>((static_cast<float>(drawable.height) - y) * static_cast<float>(h) /
                             static_cast<float>(drawable.height))};
}

// The penalty stroke the keys draw, as the mouse events a finger drawing it would make.
std::vector<SDL_Event> strokeEvents(const std::vector<PenaltyKeys::Touch>& touches, const ls::Window& window,
                                    std::pair<int, int>& last) {
    std::vector<SDL_Event> out;
    for (const PenaltyKeys::Touch& t : touches) {
        const auto [x, y] = screenToWindow(window, t.at.x, t.at.y);
        const uint32_t id = SDL_GetWindowID(window.sdl());
        out.push_back(t.kind == PenaltyKeys::Touch::Move
                          ? ls::mouseMotionEvent(x, y, x - last.first, y - last.second, id, true)
                          : ls::leftButtonEvent(t.kind == PenaltyKeys::Touch::Down, x, y, id));
        last = {x, y};
    }
    return out;
}

// Scripted taps, keys and drags go through SDL's own event queue, so they take the same road as the
// player's. Their pixels are the game screen's, like every position the game sees.
void pushScriptedInput(const ls::CommandLine& cl, int64_t frame, const ls::Window& window) {
    auto toWindow = [&](float screenX, float screenY) { return screenToWindow(window, screenX, screenY); };
    const uint32_t id = SDL_GetWindowID(window.sdl());
    auto button = [&](bool down, float x, float y) {
        const auto [wx, wy] = toWindow(x, y);
        SDL_Event e = ls::leftButtonEvent(down, wx, wy, id);
        SDL_PushEvent(&e);
    };
    for (const auto& tap : cl.taps) {
        if (tap.frame == frame) button(true, tap.x, tap.y);
        if (tap.frame + 2 == frame) button(false, tap.x, tap.y);
    }
    for (const auto& key : cl.keys) {
        if (key.frame != frame && key.frame + 2 != frame) continue;
        SDL_Event e{};
        e.type = key.frame == frame ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = key.frame == frame ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDL_GetKeyFromName(key.name.c_str());
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        SDL_PushEvent(&e);
    }
    for (const auto& drag : cl.drags) {
        const int64_t i = frame - drag.frame;
        const auto n = static_cast<int64_t>(drag.points.size());
        if (i < 0 || i > n) continue;
        if (i == 0) {
            button(true, drag.points[0].first, drag.points[0].second);
        } else if (i < n) {
            const auto [fromX, fromY] = toWindow(drag.points[i - 1].first, drag.points[i - 1].second);
            const auto [x, y] = toWindow(drag.points[i].first, drag.points[i].second);
            SDL_Event e = ls::mouseMotionEvent(x, y, x - fromX, y - fromY, id, true);
            SDL_PushEvent(&e);
        } else {
            button(false, drag.points[n - 1].first, drag.points[n - 1].second);
        }
    }
}

// The desktop's backends for a window whose drawable is `drawable`.
GameOptions windowedOptions(const ls::CommandLine& cl, ls::WindowSize drawable) {
    const bool screenshot = !cl.screenshotFile.empty() || !cl.shots.empty();
    GameOptions opts = optionsFrom(cl);
    const ls::Screen screen = ls::portraitScreen(drawable.width, drawable.height);
    opts.screenWidth = screen.width;
    opts.screenHeight = screen.height;
    opts.sdlInput = true;
    // A screenshot is a picture, and a test's picture should not make noise or rumble.
    opts.sdlAudio = !screenshot;
    opts.sdlDevice = !screenshot;
    opts.glRenderer = true;
    opts.fullDetail = cl.fullDetail;
    // The player closes advertisements with their button; a screenshot run has nobody to do it.
    opts.simulatedAdUser = screenshot;
    // ...and its advertisements keep to the frames' clock, so a banner's arrival does not depend on
    // how fast the machine renders.
    opts.manualAdClock = screenshot;
    return opts;
}

// What the next launch opens with: where the window is now. A size given on the command line was
// for this launch alone, so the size saved before stays.
void keepPlacement(Game& g, const ls::Window& window, const ls::CommandLine& cl,
                   const ls::WindowPlacement& saved) {
    ls::WindowPlacement now = window.placement();
    if (cl.width || cl.height) {
        now.width = saved.width;
        now.height = saved.height;
    }
    g.desktop().window = now;
    g.saveDesktop();
}

}  // namespace

bool writeScreenshot(Game& g, const ls::CommandLine& cl) { return writePicture(g, cl, cl.screenshotFile); }

bool writePicture(Game& g, const ls::CommandLine& cl, const std::string& file) {
    ls::Renderer::Image image;
    if (!g.renderer()->readFrame(image)) {
        std::fprintf(stderr, "longshot: cannot read the frame back for %s\n", file.c_str());
        return false;
    }
    try {
        const std::vector<unsigned char> png = ls::encodePng(image);
        ls::OutputFile out(file, ls::guardedFiles(cl, file));
        out.write(png.data(), png.size());
        out.commit();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "longshot: %s\n", ex.what());
        return false;
    }
    return true;
}

// One JSON object a line: the text, its letters' box in drawable pixels from the lower-left
// corner, its pixel size, colour, and outline width and colour.
static bool writeTextMap(Game& g, const ls::CommandLine& cl, const std::string& file) {
    std::ofstream out;
    try {
        ls::checkOutputPath(file, ls::guardedFiles(cl, file));
        out.open(file);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "longshot: %s\n", ex.what());
        return false;
    }
    for (const ls::Renderer::DrawnText& t : g.renderer()->textsDrawn()) {
        nlohmann::json line = {{"text", t.text},
                               {"path", t.path},
                               {"x", t.x},
                               {"y", t.y},
                               {"width", t.width},
                               {"height", t.height},
                               {"pixelSize", t.pixelSize},
                               {"color", t.color},
                               {"outline", t.outline},
                               {"outlineColor", t.outlineColor}};
        out << line.dump() << '\n';
    }
    if (!out) {
        std::fprintf(stderr, "longshot: cannot write the text map %s\n", file.c_str());
        return false;
    }
    return true;
}

int runWindowed(const ls::CommandLine& cl) {
    const bool shots = !cl.shots.empty();
    const bool screenshot = !cl.screenshotFile.empty() || shots;
    // With --shot the game ends after its last picture, unless --frames ends it sooner.
    int64_t frames = cl.frames;
    for (const ls::CommandLine::Shot& shot : cl.shots)
        if (cl.frames < 0) frames = std::max(frames, shot.frame + 1);
    // Read before the window opens: they say how to draw and where the window stood.
    const ls::Settings settings = ls::loadSettings(cl.settingsFile);
    ls::WindowOptions wo;
    // The window opens where the player left it; a size on the command line wins for this run.
    // A screenshot is a test's picture and opens as the command line says, whatever was left.
    const ls::WindowPlacement& saved = settings.desktop.window;
    if (!screenshot) {
        if (saved.hasSize() && !cl.width && !cl.height) {
            wo.width = saved.width;
            wo.height = saved.height;
        }
        wo.hasPosition = saved.hasPosition;
        wo.x = saved.x;
        wo.y = saved.y;
        // A journal starts with the window's size, which the replay's window must match.
        wo.fullscreen = saved.fullscreen && cl.recordFile.empty();
    }
    if (cl.width) wo.width = cl.width;
    if (cl.height) wo.height = cl.height;
    wo.gles = cl.gles || (settings.desktop.gles && !cl.noGles);
    std::unique_ptr<ls::Window> window;
    try {
        window = std::make_unique<ls::Window>(wo);
    } catch (const ls::WindowError& e) {
        std::fprintf(stderr, "longshot: %s; run with --headless to play without a window\n", e.what());
        return 1;
    }

    GameOptions opts = windowedOptions(cl, window->drawableSize());
    opts.gles = wo.gles;
    opts.settings = &settings;
    // A screenshot is a test's picture: the player's levels and window stay as they were.
    opts.keepDesktopSettings = !screenshot;
    std::unique_ptr<Recording> recording;
    if (!cl.recordFile.empty()) {
        recording = std::make_unique<Recording>();
        recording->prepare(cl, opts, &settings);
    }
    Game g(opts);
    if (!cl.textMapFile.empty() || shots) g.renderer()->recordTexts(true);
    matchScreen(*window, g);
    ls::Host& host = g.host();
    auto recorder = loadFirstScene(g, cl, recording.get(), {}, window->windowSize(), window->drawableSize());

    // A screenshot run steps whole 60 Hz frames as fast as it can, so frame N shows the same
    // moment of the game on every machine.
    ls::FrameLimiter limiter(kTargetFrameTime);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double frameTime = kTargetFrameTime;
    ls::KeyboardPointer keys;
    PenaltyKeys penalty;
    std::pair<int, int> strokeAt{0, 0};
    keys.setSizes(window->windowSize(), window->drawableSize());
    for (int64_t frame = 0; frames < 0 || frame < frames; ++frame) {
        // A run of shots draws only the frames it keeps: what the game does does not depend on
        // what was drawn, so each picture is the one a run that drew every frame would show.
        const bool drawn =
            !shots || std::any_of(cl.shots.begin(), cl.shots.end(),
                                  [&](const ls::CommandLine::Shot& s) { return s.frame == frame; });
        if (shots) host.setPresenter(drawn ? g.renderer() : nullptr);
        pushScriptedInput(cl, frame, *window);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (g.sdlInput() && !g.sdlInput()->touchAsMouse(e)) continue;
            if (window->handleEvent(e)) {
                // The screen switched: the next launch opens the same way.
                keepPlacement(g, *window, cl, saved);
                continue;
            }
            // A key the game spends (ending a pause, going back) does not also touch the screen;
            // its release still lets the finger go.
            const bool spent = g.handleEvent(e);
            if (recorder) recorder->capture(e);
            // While the penalty waits for its stroke the steering keys aim it instead.
            if (!spent && !g.paused() && penalty.handleEvent(e, host)) continue;
            if (!spent || e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONUP) keys.handleEvent(e);
        }
        for (const SDL_Event& m : strokeEvents(penalty.frameTouches(), *window, strokeAt)) {
            g.handleEvent(m);
            if (recorder) recorder->capture(m);
        }
        // The keyboard's and the controller's finger takes the mouse's road, into the journal too.
        for (const SDL_Event& m :
             keys.frameEvents(screenshot ? kTargetFrameTime : frameTime, SDL_GetWindowID(window->sdl()))) {
            g.handleEvent(m);
            if (recorder) recorder->capture(m);
        }
        if (window->quitRequested()) break;
        if (window->takeResized()) {
            matchScreen(*window, g);
            keys.setSizes(window->windowSize(), window->drawableSize());
            if (recorder) recorder->resized(window->windowSize(), window->drawableSize());
        }

        host.frame(screenshot ? kTargetFrameTime : frameTime);
        if (const std::string failure = saveFailure(g); !failure.empty()) {
            // The player learns it in the window, which closes when they have read it; a
            // screenshot run has nobody to read it, and says it on stderr alone.
            if (!screenshot)
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Longshot cannot save",
                                         ("Your progress can no longer be saved, so the game stops here. "
                                          "Everything up to the last save that succeeded is kept.\n\n" +
                                          failure)
                                             .c_str(),
                                         window->sdl());
            checkSaved(g);
        }
        // The game's own quit (the menu's question answered) ends the loop after the frame that
        // asked, so a journal keeps that frame and a replay quits at the same moment.
        if (host.quitRequested()) break;

        const bool lastFrame = frame + 1 == frames;
        if (!cl.screenshotFile.empty() && lastFrame && !writeScreenshot(g, cl)) return 1;
        if (!cl.screenshotFile.empty() && lastFrame && !cl.textMapFile.empty() &&
            !writeTextMap(g, cl, cl.textMapFile))
            return 1;
        for (const ls::CommandLine::Shot& shot : cl.shots)
            if (shot.frame == frame &&
                (!writePicture(g, cl, shot.file) || !writeTextMap(g, cl, shot.file + ".texts")))
                return 1;
        if (!drawn) continue;
        window->swap();
        if (!screenshot) {
            const Uint64 now = SDL_GetPerformanceCounter();
            const double wait = limiter.delay(static_cast<double>(now) / ticks);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        frameTime = std::clamp(static_cast<double>(now - last) / ticks, 0.0, kMaxFrameTime);
        last = now;
    }
    keepPlacement(g, *window, cl, saved);
    return 0;
}

}  // namespace game
