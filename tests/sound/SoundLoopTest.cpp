// The background tunes loop without a gap: decoded by the mixer the game
// plays them with, neither their first nor their last 50 ms is silent, so
// the loop point passes without a dip.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Harness.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
const char* const kTunes[] = {"zoo_bgm",       "zoo_game1_bgm", "zoo_game2_bgm", "zoo_game3_bgm",
                              "zoo_game4_bgm", "zoo_game5_bgm", "zoo_stick_bgm"};

class SoundLoop : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

// Root mean square, 0 … 1, of `frames` stereo frames from `first` on.
double rms(const Mix_Chunk* chunk, size_t first, size_t frames) {
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    double sum = 0;
    for (size_t i = first * kChannels; i < (first + frames) * kChannels; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(frames * kChannels)) / 32768.0;
}

TEST_P(SoundLoop, NeitherEndOfTheTuneIsSilent) {
    std::string path = Harness::packDir() + "/music/" + GetParam() + ".mp3";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
    size_t frames = chunk->alen / (sizeof(int16_t) * kChannels);
    const size_t window = kRate / 20;  // 50 ms
    ASSERT_GT(frames, 10 * window);
    // -50 dBFS: quieter than that is a gap a child hears in a tune this soft.
    const double silence = 0.0032;
    EXPECT_GT(rms(chunk, 0, window), silence) << "the tune starts with a silent gap";
    EXPECT_GT(rms(chunk, frames - window, window), silence) << "the tune ends with a silent gap";
    // Nor does it fall silent anywhere in between.
    for (size_t at = 0; at + window <= frames; at += window / 2)
        ASSERT_GT(rms(chunk, at, window), silence) << "silent at " << double(at) / kRate << " s";
    Mix_FreeChunk(chunk);
}

INSTANTIATE_TEST_SUITE_P(Tunes, SoundLoop, ::testing::ValuesIn(kTunes),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
