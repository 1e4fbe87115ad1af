#pragma once
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/AudioOutput.h"

namespace platform {

// Sound through SDL_mixer: one looping music stream and cached effects.
// A sound that is missing or cannot be read is logged once and skipped.
class SdlAudioOutput : public eng::AudioOutput {
public:
    // Opens the mixer on SDL's audio device; null, with a log line, when there is none.
    // SDL's audio subsystem must be initialised.
    static std::shared_ptr<SdlAudioOutput> open();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    // Returns the mixer channel plus one, or 0 when nothing plays.
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string& file) override;

    size_t cachedEffects() const { return chunks_.size(); }
    // The parent's settings: loudness 0 … 100 over everything (100 keeps the
    // game's own gains), and whether background music plays at all.
    void setLevels(int volume, bool music);

private:
    SdlAudioOutput() = default;
    Mix_Chunk* chunkFor(const std::string& file);
    // Full path of a sound, or empty after logging (once) that it is missing.
    std::string locate(const std::string& file);
    void reportOnce(const std::string& file, const std::string& line);

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::unordered_set<std::string> reported_;
    std::unordered_set<std::string> unplayable_;  // not looked for again until unloaded
    float volume_ = 1.0f;
    bool musicOn_ = true;
};

}  // namespace platform
