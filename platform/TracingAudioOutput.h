#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "engine/AudioOutput.h"

namespace platform {

// Passes sound calls on and prints a "trace ..." line for each, so that a
// script driving the game can follow what it plays.
class TracingAudioOutput : public eng::AudioOutput {
public:
    TracingAudioOutput(std::shared_ptr<eng::AudioOutput> inner, std::FILE* out);

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string& file) override;

    // Writes one trace line and flushes it.
    static void trace(std::FILE* out, const std::string& what);

private:
    std::shared_ptr<eng::AudioOutput> inner_;
    std::FILE* out_;
};

}  // namespace platform
