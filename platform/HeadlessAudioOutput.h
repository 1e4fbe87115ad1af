#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/AudioOutput.h"

namespace platform {

// Sound for headless runs: no device is opened, nothing is played, but a
// sound file that is missing, or is no sound at all, is still reported,
// once, as in play.
class HeadlessAudioOutput : public eng::AudioOutput {
public:
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool) override {}
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string&) override {}

private:
    void check(const std::string& file);
    std::unordered_set<std::string> seen_;
};

}  // namespace platform
