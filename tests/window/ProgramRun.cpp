#include "window/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/BuildPaths.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace window_test {

namespace {

bool saysNoDisplay(const RunResult& r) {
    return r.exitCode != 0 && r.output.find("--headless") != std::string::npos;
}

bool haveXvfb() { return runCommand("command -v xvfb-run >/dev/null").exitCode == 0; }

// A home folder that exists only for one run of the program, so saves and settings are never the
// user's and never those of an earlier run. A save left behind would have the game offer its
// offline earnings over whatever a test taps once its stamp is a minute old: a home named after
// the test's process came back with the process number, and the two runs of one test can be a
// minute apart on a loaded machine.
class FreshHome {
public:
    FreshHome() {
        std::string name = (std::filesystem::temp_directory_path() / "longshot-home-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a home folder under " + name);
        path_ = name;
    }
    ~FreshHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

RunResult runOnDisplay(const std::string& arguments, bool& noDisplay, const std::string& xvfbScreen) {
    noDisplay = false;
    const FreshHome fresh;
    const std::string home = fresh.path().string();
    const std::string program = "env HOME=" + home + " XDG_DATA_HOME=" + home +
                                "/data XDG_CONFIG_HOME=" + home + "/config " +
                                testing_support::longshotBinary() + " " + arguments;
    if (haveXvfb()) {
        // Test programs run side by side: start each one's search for a free X display at a
        // number of its own, so two servers do not race for the same one.
        const int start = 100 + static_cast<int>(getpid() % 5000);
        for (int attempt = 0; attempt < 3; ++attempt) {
            RunResult r = runCommand("xvfb-run -n " + std::to_string(start + attempt * 7) +
                                     " -a -s '-screen 0 " + xvfbScreen + "x24' " + program);
            if (r.output.find("Xvfb failed to start") != std::string::npos) continue;
            if (!saysNoDisplay(r)) return r;
            break;
        }
    }
    RunResult r = runCommand("SDL_VIDEODRIVER=offscreen " + program);
    noDisplay = saysNoDisplay(r);
    return r;
}

Picture::Colour Picture::at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
}

Picture::Colour Picture::mean(int x0, int y0, int x1, int y1) const {
    Colour sum;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Colour c = at(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

bool loadPicture(const std::string& file, Picture& out) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.width, &out.height, &channels, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

std::string tempFile(const std::string& stem) {
    static std::atomic<int> counter{0};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("longshot-" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".png");
    // Process numbers come round again: what a failed test of an earlier process left under this
    // name (a save folder, say) must not become this test's starting point.
    std::error_code ignored;
    std::filesystem::remove_all(file, ignored);
    return file.string();
}

std::string testSceneArguments() {
    return std::string("--assets ") + testing_support::sourceDir() + "/tests/window/assets";
}

}  // namespace window_test
