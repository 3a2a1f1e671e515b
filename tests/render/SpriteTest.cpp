#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app/PlatformComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Core.h"

namespace {

namespace fs = std::filesystem;

// An asset folder of its own in the temp directory, with a host reading from it.
class SpriteTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folders.
    SpriteTest()
        : dir_(fs::path(::testing::TempDir()) / ("longshot_sprites_" + std::to_string(::getpid()))),
          assets_(ls::Assets::install(host_, makeAssetDir())) {}
    ~SpriteTest() override { fs::remove_all(dir_); }

    // Runs while the members are still being initialised, so it may use dir_ but not the host.
    // Clearing first removes what an earlier run with the same name left behind.
    std::string makeAssetDir() {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "resources");
        return dir_.string();
    }
    fs::path resource(const std::string& path) const { return dir_ / "resources" / (path + ".png"); }

    // A 3 x 2 image: opaque red at the top left, half-transparent blue at the bottom right.
    void writePng(const std::string& path) {
        fs::create_directories(resource(path).parent_path());
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which
        // the byte checks rely on.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        auto* px = static_cast<uint32_t*>(s->pixels);
        px[0] = SDL_MapRGBA(s->format, 255, 0, 0, 255);
        // The pitch is in bytes, so a quarter of it is one row of 4-byte pixels; adding 2 gives
        // the last pixel of the second row.
        px[s->pitch / 4 + 2] = SDL_MapRGBA(s->format, 0, 0, 255, 128);
        ASSERT_EQ(IMG_SavePNG(s, resource(path).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    ls::Resources& resources() { return assets_.resources(); }

    // The order of these three matters: installing the assets needs both the folder's path and the
    // host.
    fs::path dir_;
    ls::Host host_;
    ls::Assets& assets_;
};

TEST_F(SpriteTest, LoadsSizeAndPixelsOfAPng) {
    writePng("UI/Ball/3");
    const ls::Sprite* sprite = resources().loadSprite("UI/Ball/3");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->path, "UI/Ball/3");
    EXPECT_EQ(fs::path(sprite->file), resource("UI/Ball/3"));
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    // Has to be checked before pixels() is called, as that call decodes them.
    EXPECT_FALSE(sprite->pixelsDecoded()) << "pixels wait until the renderer asks";

    const std::vector<uint8_t>& px = sprite->pixels();
    ASSERT_EQ(px.size(), 3u * 2u * 4u);
    EXPECT_THAT(std::vector<uint8_t>(px.begin(), px.begin() + 4), ::testing::ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(std::vector<uint8_t>(px.begin() + 4, px.begin() + 8), ::testing::ElementsAre(0, 255, 0, 255));
    // Blue stays 255 beside an alpha of 128: colours are not multiplied by alpha.
    EXPECT_THAT(std::vector<uint8_t>(px.end() - 4, px.end()), ::testing::ElementsAre(0, 0, 255, 128));
}

TEST_F(SpriteTest, EachPathIsReadOnceFoundOrNot) {
    writePng("UI/Setting/0");
    const ls::Sprite* first = resources().loadSprite("UI/Setting/0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resources().loadSprite("UI/Setting/1"), nullptr);
    // The missing path counts too: one found and one not make 2.
    EXPECT_EQ(resources().spritesLoaded(), 2u);

    // Later changes to the files are not seen: both answers come from the cache.
    fs::remove(resource("UI/Setting/0"));
    writePng("UI/Setting/1");
    EXPECT_EQ(resources().loadSprite("UI/Setting/0"), first);
    EXPECT_EQ(resources().loadSprite("UI/Setting/1"), nullptr);
    EXPECT_EQ(resources().spritesLoaded(), 2u);
}

TEST_F(SpriteTest, AFileThatIsNotAnImageIsAnErrorNamingIt) {
    fs::create_directories(resource("UI/0").parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(resource("UI/0")) << "this is not a picture";
    try {
        // The error is expected here already, not when the pixels are first asked for.
        resources().loadSprite("UI/0");
        FAIL() << "garbage accepted as a sprite";
    } catch (const ls::AssetError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr(resource("UI/0").string()));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("not a readable image"));
    }
}

// Loading reads only a PNG's header; what is wrong further in shows when the pixels are asked
// for, still naming the file. A header that does not hold together is not trusted for the size.
TEST_F(SpriteTest, ADamagedPngIsAnErrorNamingItWhereTheDamageIsRead) {
    writePng("UI/Good");
    std::string png;
    {
        std::ifstream in(resource("UI/Good"), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(png.size(), 40u);
    struct Case {
        const char* path;
        std::string bytes;
        bool loads;  // its size comes from the header
    };
    std::string badCrc = png;
    badCrc[30] = static_cast<char>(badCrc[30] ^ 0x5a);
    const Case cases[] = {
        {"UI/Cut", png.substr(0, 40), true},
        {"UI/BadCrc", badCrc, false},
        {"UI/Short", png.substr(0, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(resource(c.path), std::ios::binary) << c.bytes;
        const std::string file = resource(c.path).string();
        try {
            const ls::Sprite* sprite = resources().loadSprite(c.path);
            ASSERT_TRUE(c.loads) << "a damaged header was trusted";
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->width, 3);
            EXPECT_EQ(sprite->height, 2);
            EXPECT_THROW(
                {
                    try {
                        sprite->pixels();
                    } catch (const ls::AssetError& e) {
                        EXPECT_THAT(e.what(), ::testing::HasSubstr(file));
                        throw;
                    }
                },
                ls::AssetError);
        } catch (const ls::AssetError& e) {
            EXPECT_FALSE(c.loads) << e.what();
            EXPECT_THAT(e.what(), ::testing::HasSubstr(file));
        }
    }
}

// Nothing tells a missing picture from a blank one on screen, so the message is all there is.
TEST_F(SpriteTest, AMissingPictureIsSaidOncePerPathNamingTheFile) {
    struct Case {
        const char* path;
        bool optional;
        const char* level;
    };
    const Case cases[] = {{"UI/Button/Kick", false, "error"}, {"UI/Ball/16", true, "warning"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.optional ? resources().loadOptionalSprite(c.path) : resources().loadSprite(c.path),
                      nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err,
                  "longshot: " + std::string(c.level) + ": no picture " + resource(c.path).string() + "\n");
    }
}

// A scene or prefab naming a picture or sound that is not there fails where it is loaded, naming
// the file; one whose files are all there loads.
TEST_F(SpriteTest, AScenesMissingPictureOrSoundIsAnErrorAtLoad) {
    ls::registerPlatformComponents(assets_.registry());
    writePng("UI/Ball/3");
    fs::create_directories(dir_ / "resources" / "Sounds");
    std::ofstream(dir_ / "resources" / "Sounds" / "kick.ogg") << "present; not decoded at load";
    fs::create_directories(dir_ / "scenes");
    struct Case {
        const char* components;
        std::string fault;  // "" when the scene loads
    };
    const Case cases[] = {
        {R"({"type": "Image", "fields": {"sprite": "UI/Ball/3"}}, {"type": "AudioSource", "fields": {"clip": "Sounds/kick"}})",
         ""},
        {R"({"type": "Image", "fields": {"sprite": "UI/Ball/4"}})",
         "node 'Btn' component 'Image' field 'sprite': no picture " + resource("UI/Ball/4").string()},
        {R"({"type": "AudioSource", "fields": {"clip": "Sounds/goal"}})",
         "node 'Btn' component 'AudioSource' field 'clip': no sound " +
             (dir_ / "resources" / "Sounds" / "goal.wav").string() + " (nor .ogg, .mp3)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // A scene of its own each time: a built scene is kept while its file stays the same.
        const std::string name = "s" + std::to_string(n++);
        const std::string file = ls::sceneFilePath(dir_.string(), name);
        std::ofstream(file) << R"({"nodes": [{"name": "Btn", "components": [)" << c.components << "]}]}";
        if (c.fault.empty()) {
            EXPECT_EQ(assets_.loadSceneRoots(name).size(), 1u);
            continue;
        }
        try {
            assets_.loadSceneRoots(name);
            ADD_FAILURE() << "a missing file was accepted";
        } catch (const ls::AssetError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(file + ": " + c.fault));
        }
    }
    EXPECT_EQ(resources().spritesLoaded(), 0u) << "the check decodes no picture";
}

}  // namespace
