// Sound through SDL_mixer on SDL's disk driver, which writes what it plays to a file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "Fixtures.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/SdlAudioOutput.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Files::setAssetRoots({dir_.path()});
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording().c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        out_ = platform::SdlAudioOutput::open();
        ASSERT_TRUE(out_);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(format, AUDIO_S16SYS);
        writeToneWav(dir_.file("beep.wav"), 0.3);
    }
    void TearDown() override {
        out_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        eng::Log::setSink(nullptr);
    }
    std::string recording() const { return dir_.file("recorded.raw"); }

    // Loud samples in what the device has written so far; waits while the
    // recording is still short, with only a guard against a hang.
    size_t loudSamples() {
        size_t loud = 0;
        for (int tries = 0; tries < 400 && loud < 1000; ++tries) {
            std::ifstream in(recording(), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            loud = 0;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                int16_t v =
                    static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
                if (v > 2000 || v < -2000) ++loud;
            }
            if (loud < 1000) usleep(50 * 1000);
        }
        return loud;
    }

    // An MP3 made with lame, or empty when lame is not installed.
    std::string mp3() {
        if (std::system("command -v lame >/dev/null 2>&1") != 0) return {};
        std::string cmd = "lame --quiet " + dir_.file("beep.wav") + " " + dir_.file("beep.mp3");
        return std::system(cmd.c_str()) == 0 ? "beep.mp3" : "";
    }

    TempDir dir_;
    std::shared_ptr<platform::SdlAudioOutput> out_;
};

TEST_F(AudioTest, EffectIsHeard) {
    EXPECT_GT(out_->playEffect("beep.wav", false, 1, 0, 1), 0);
    EXPECT_GT(loudSamples(), 1000u);
    // Unloading frees the cached sound; it loads again on the next play.
    out_->unloadEffect("beep.wav");
    EXPECT_EQ(out_->cachedEffects(), 0u);
    EXPECT_GT(out_->playEffect("beep.wav", false, 1, 0, 1), 0);
    EXPECT_EQ(out_->cachedEffects(), 1u);
}

TEST_F(AudioTest, Mp3EffectIsHeard) {
    std::string file = mp3();
    if (file.empty()) GTEST_SKIP() << "lame is not installed, so no MP3 can be made to play";
    EXPECT_GT(out_->playEffect(file, false, 1, 0, 1), 0);
    EXPECT_GT(loudSamples(), 1000u);
}

TEST_F(AudioTest, Mp3MusicIsHeard) {
    std::string file = mp3();
    if (file.empty()) GTEST_SKIP() << "lame is not installed, so no MP3 can be made to play";
    out_->playMusic(file, true);
    EXPECT_GT(loudSamples(), 1000u);
    out_->stopMusic(false);
}

TEST_F(AudioTest, MissingOrBrokenSoundIsLoggedOnceAndPlayGoesOn) {
    std::ofstream(dir_.file("broken.mp3")) << "not a sound";
    std::vector<std::string> logs;
    eng::Log::setSink([&logs](const std::string& line) { logs.push_back(line); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out_->playEffect("missing.mp3", false, 1, 0, 1), 0);
        EXPECT_EQ(out_->playEffect("broken.mp3", false, 1, 0, 1), 0);
        out_->playMusic("missing_music.mp3", true);
    }
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[0].find("missing.mp3"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("broken.mp3"), std::string::npos) << logs[1];
    EXPECT_NE(logs[2].find("missing_music.mp3"), std::string::npos) << logs[2];
    EXPECT_GT(out_->playEffect("beep.wav", false, 1, 0, 1), 0);
    EXPECT_GT(loudSamples(), 1000u);
}

}  // namespace

namespace {

// Music that cannot be decoded is named once, however often it is asked for,
// and a loop asked for meanwhile does not stop the effects.
TEST_F(AudioTest, UndecodableMusicIsNamedOnceAndEffectsGoOn) {
    std::ofstream(dir_.file("broken_music.mp3")) << std::string(4000, '\x55');
    std::ofstream(dir_.file("empty_music.mp3"));
    std::vector<std::string> logs;
    eng::Log::setSink([&logs](const std::string& line) { logs.push_back(line); });
    for (int i = 0; i < 3; ++i) {
        out_->playMusic("broken_music.mp3", true);
        out_->playMusic("empty_music.mp3", false);
    }
    ASSERT_EQ(logs.size(), 2u) << (logs.empty() ? "" : logs.back());
    EXPECT_NE(logs[0].find("broken_music.mp3"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("empty_music.mp3"), std::string::npos) << logs[1];
    EXPECT_GT(out_->playEffect("beep.wav", false, 1, 0, 1), 0);
    EXPECT_GT(loudSamples(), 1000u);
}

}  // namespace
