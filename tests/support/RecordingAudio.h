#pragma once
#include <string>
#include <vector>

#include "engine/AudioOutput.h"

// Keeps every sound call, with the virtual time it came at, for tests to read.
class RecordingAudio : public eng::AudioOutput {
public:
    struct Call {
        std::string what;  // "music", "music-stop", "effect", "unload"
        std::string file;
        double at;
        bool loop;
    };

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string& file) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    int count(const std::string& what, const std::string& file = {}) const;
    std::vector<std::string> files(const std::string& what) const;
    // Time of the last call of this kind and file, or -1.
    double lastTime(const std::string& what, const std::string& file) const;

private:
    std::vector<Call> calls_;
};
