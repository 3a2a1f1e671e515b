// The volume rows of the menu's settings panel on the real main scene: the buttons step the
// levels the audio service plays at, the rows show them, the sound switch still silences
// everything, and the levels come back at the next launch from the settings file.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menu/SoundLevelsPanel.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/MainSceneFixture.h"
#include "support/SdlEvents.h"

namespace progress_test {
namespace {

using testing_support::keyDown;

namespace fs = std::filesystem;

constexpr const char* kLevels = "ImgMenuWindow/ImgUp/Mask/Setting/Levels/";

class SoundLevelsPanelTest : public MainScene {
protected:
    void openPanel() {
        press("ImgMenuWindow/ImgUp/BtnSetting");
        game().seconds(0.3);
    }
    ls::AudioSystem& audio() { return game().game().audio(); }
    ls::AudioSource& source(const std::string& name) {
        ls::Node* n = game().scene().find(name);
        ls::AudioSource* s = n ? n->get<ls::AudioSource>() : nullptr;
        if (!s) throw std::runtime_error("no sound source on " + name);
        return *s;
    }
    float fill(const std::string& row) {
        ls::Node* n = node(kLevels + row + "/ImgBar/ImgFill");
        return n ? n->get<ls::Image>()->fillAmount() : -1;
    }
};

TEST_F(SoundLevelsPanelTest, ButtonsStepTheLevelsTheGamePlaysAt) {
    start();
    openPanel();
    EXPECT_EQ(text(std::string(kLevels) + "Master/TxtValue"), "100%");
    const struct {
        const char* button;
        int presses;
        ls::SoundLevels after;
    } steps[] = {
        {"Master/BtnQuieter", 2, {80, 100, 100}}, {"Music/BtnQuieter", 7, {80, 30, 100}},
        {"Effects/BtnLouder", 1, {80, 30, 100}},  // already full
        {"Effects/BtnQuieter", 12, {80, 30, 0}},  // and no lower than silent
        {"Effects/BtnLouder", 1, {80, 30, 10}},   {"Music/BtnLouder", 1, {80, 40, 10}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        for (int i = 0; i < s.presses; ++i) press(kLevels + std::string(s.button));
        EXPECT_EQ(audio().levels(), s.after);
    }
    EXPECT_EQ(text(std::string(kLevels) + "Master/TxtValue"), "80%");
    EXPECT_EQ(text(std::string(kLevels) + "Music/TxtValue"), "40%");
    EXPECT_EQ(text(std::string(kLevels) + "Effects/TxtValue"), "10%");
    EXPECT_FLOAT_EQ(fill("Music"), 0.4f);
    // The background tune plays at the music level, the shared effects source at the effects level.
    EXPECT_TRUE(source("BGM").music);
    EXPECT_FLOAT_EQ(audio().levelGain(source("BGM")), 0.8f * 0.4f);
    EXPECT_FLOAT_EQ(audio().levelGain(source("AudioController")), 0.8f * 0.1f);

    // A level set elsewhere (a key, say) shows in the rows at the next frame; one off the
    // buttons' grid comes back onto it with the next press.
    audio().setLevels({35, 40, 10});
    game().frames(1);
    EXPECT_EQ(text(std::string(kLevels) + "Master/TxtValue"), "35%");
    press(kLevels + std::string("Master/BtnQuieter"));
    EXPECT_EQ(audio().levels().master, 30);
}

// - and + step the master volume anywhere; with the panel shown, Up and Down choose the row they
// step, which is marked, and the choice goes with the panel.
TEST_F(SoundLevelsPanelTest, TheKeyboardStepsTheChosenVolume) {
    start();
    auto key = [&](SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
        game().game().handleEvent(keyDown(sym, mod));
        game().frames(1);
    };
    auto marked = [&](const char* row) { return shown(kLevels + std::string(row) + "/ImgChosen"); };
    const struct {
        SDL_Keycode sym;
        uint16_t mod;
        bool openFirst;
        ls::SoundLevels after;
        const char* mark;  // the row marked after the key, or null
    } keys[] = {
        {SDLK_MINUS, KMOD_NONE, false, {90, 100, 100}, nullptr},
        {SDLK_DOWN, KMOD_NONE, false, {90, 100, 100}, nullptr},  // the panel is away: nothing to choose
        {SDLK_KP_MINUS, KMOD_NONE, false, {80, 100, 100}, nullptr},
        {SDLK_DOWN, KMOD_NONE, true, {80, 100, 100}, "Music"},
        {SDLK_MINUS, KMOD_NONE, false, {80, 90, 100}, "Music"},
        {SDLK_UP, KMOD_NONE, false, {80, 90, 100}, "Master"},
        {SDLK_UP, KMOD_NONE, false, {80, 90, 100}, "Effects"},  // round from the top
        {SDLK_EQUALS, KMOD_NONE, false, {80, 90, 100}, "Effects"},
        {SDLK_KP_MINUS, KMOD_NONE, false, {80, 90, 90}, "Effects"},
        {SDLK_MINUS, KMOD_LCTRL, false, {80, 90, 90}, "Effects"},  // not a volume key
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetKeyName(k.sym));
        if (k.openFirst) openPanel();
        key(k.sym, k.mod);
        EXPECT_EQ(audio().levels(), k.after);
        for (const char* row : {"Master", "Music", "Effects"})
            EXPECT_EQ(marked(row), k.mark && std::string(k.mark) == row) << row;
    }
    EXPECT_EQ(text(std::string(kLevels) + "Effects/TxtValue"), "90%");

    // The panel closed, the mark goes and the keys step the master volume again.
    press("ImgMenuWindow/ImgUp/BtnSetting");
    key(SDLK_PLUS);
    EXPECT_EQ(audio().levels(), (ls::SoundLevels{90, 90, 90}));
    EXPECT_FALSE(marked("Effects"));
}

// Off means silent whatever the levels; the levels stay as they were for when it comes back on.
TEST_F(SoundLevelsPanelTest, TheSoundSwitchKeepsItsMeaning) {
    start();
    openPanel();
    press(kLevels + std::string("Master/BtnQuieter"));
    press("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute");
    EXPECT_FALSE(ui().canPlaySound());
    EXPECT_EQ(prefs().getInt("canPlaySound"), 1);
    EXPECT_TRUE(source("BGM").mute());
    EXPECT_TRUE(source("AudioController").mute());
    press(kLevels + std::string("Master/BtnLouder"));
    press(kLevels + std::string("Music/BtnLouder"));
    EXPECT_TRUE(source("BGM").mute()) << "a louder level does not turn the sound back on";
    EXPECT_EQ(audio().levels(), (ls::SoundLevels{100, 100, 100}));
    press("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute");
    EXPECT_FALSE(source("BGM").mute());
}

class SettingsFile : public SoundLevelsPanelTest {
protected:
    SettingsFile() {
        std::string tmpl = (fs::temp_directory_path() / "longshot-levels-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        file_ = (dir_ / "settings.json").string();
    }
    ~SettingsFile() override {
        game_.reset();
        fs::remove_all(dir_);
    }
    // A launch of the game that reads the settings file, and writes its levels back there.
    void launch() {
        game_.reset();
        options.settings = ls::loadSettings(file_);
        options.keptSettingsFile = file_;
        start();
    }
    fs::path dir_;
    std::string file_;
};

TEST_F(SettingsFile, LevelsAreSavedAsTheyChangeAndRestoredAtTheNextLaunch) {
    std::ofstream(file_) << R"({"packageId": "org.example.kick", "sound": {"music": 50}})";
    launch();
    EXPECT_EQ(audio().levels(), (ls::SoundLevels{100, 50, 100}));
    openPanel();
    EXPECT_EQ(text(std::string(kLevels) + "Music/TxtValue"), "50%");
    press(kLevels + std::string("Master/BtnQuieter"));
    press(kLevels + std::string("Effects/BtnQuieter"));
    press(kLevels + std::string("Effects/BtnQuieter"));
    // Written as they changed, not only at the end: a game killed now keeps them.
    EXPECT_EQ(ls::loadSettings(file_).desktop.sound, (ls::SoundLevels{90, 50, 80}));

    launch();
    EXPECT_EQ(audio().levels(), (ls::SoundLevels{90, 50, 80}));
    EXPECT_EQ(ls::loadSettings(file_).packageId, "org.example.kick");
    openPanel();
    EXPECT_EQ(text(std::string(kLevels) + "Master/TxtValue"), "90%");
    EXPECT_FLOAT_EQ(fill("Effects"), 0.8f);
}

}  // namespace
}  // namespace progress_test
