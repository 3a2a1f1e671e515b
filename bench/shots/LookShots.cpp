// Pictures of the game's moments in a real window, for judging the look by eye: a kick at a
// chosen aim and power followed through its flight, or the self-playing runs of a seed (which
// reach the rest, the penalty and the goal). Every Nth frame is written as PNG.
//   longshot_shots kick YAW POWER FRAMES EVERY OUTDIR
//   longshot_shots autoplay SEED RUNS EVERY OUTDIR
// Under xvfb-run, or SDL's offscreen driver without a display.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../WindowBench.h"
#include "game/Autoplay.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Screenshot.h"

namespace {

// Draws as the game's renderer does, and keeps every Nth frame.
class Keeper final : public ls::Presenter {
public:
    Keeper(ls::Renderer& renderer, ls::Window& window, int every, std::string dir)
        : renderer_(renderer), window_(window), every_(every), dir_(std::move(dir)) {}
    void present(ls::Scene& scene) override {
        renderer_.present(scene);
        if (frame_ % every_ == 0) {
            ls::Renderer::Image image;
            if (renderer_.readFrame(image)) {
                char name[64];
                std::snprintf(name, sizeof name, "/frame-%05d.png", frame_);
                ls::writePng(dir_ + name, image);
            }
        }
        window_.swap();
        ++frame_;
    }

private:
    ls::Renderer& renderer_;
    ls::Window& window_;
    int every_;
    std::string dir_;
    int frame_ = 0;
};

int usage() {
    std::fprintf(stderr,
                 "usage: longshot_shots kick YAW POWER FRAMES EVERY OUTDIR\n"
                 "       longshot_shots autoplay SEED RUNS EVERY OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (!((mode == "kick" && argc == 7) || (mode == "autoplay" && argc == 6))) return usage();
    bench::preferOffscreenWithoutDisplay();
    ls::Window window(ls::WindowOptions{720, 1280, "Longshot shots"});
    ls::ScriptedInput input;
    game::GameOptions opts = bench::windowGameOptions(window);
    opts.input = &input;
    if (mode == "autoplay") opts.seed = std::strtoull(argv[2], nullptr, 10);
    const std::string dir = argv[argc - 1];
    std::filesystem::create_directories(dir);
    game::Game g(opts);
    Keeper keeper(*g.renderer(), window, std::atoi(argv[argc - 2]), dir);
    g.host().setPresenter(&keeper);
    if (mode == "kick") {
        g.host().loadScene("0");
        for (int i = 0; i < 5; ++i) g.host().frame(1.0 / 60);
        if (!game::Player::instance || !game::UIController::instance) return 1;
        game::UIController::instance->uiMenuWindow()->setPowerLv(std::atoi(argv[3]));
        game::Player::instance->arrow->setEulerAngles(ls::Vec3(0, std::strtof(argv[2], nullptr), 0));
        // As the menu's kick button does: the menu closes and the HUD opens.
        game::UIController::instance->uiMenuWindow()->StartGame();
        const int frames = std::atoi(argv[4]);
        for (int i = 0; i < frames; ++i) g.host().frame(1.0 / 60);
    } else {
        g.host().loadScene("Loading");
        game::Autoplay autoplay(g.host(), input, opts.seed, 1.0 / 60);
        const int runs = std::atoi(argv[3]);
        for (int run = 1; run <= runs; ++run)
            std::printf("%s\n", game::Autoplay::format(run, autoplay.playRun()).c_str());
    }
    return 0;
}
