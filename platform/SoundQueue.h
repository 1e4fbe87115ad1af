#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioOutput.h"

namespace platform {

// Sound in front of the mixer. The mixer decodes a sound the first time it
// is played, on the thread that draws; a sound first played by a tap that
// switches the scene would hold up the new scene's first frame. Such a first
// play waits here until that frame has been shown (play()), a frame later;
// a sound played before plays at once.
class SoundQueue : public eng::AudioOutput {
public:
    explicit SoundQueue(std::shared_ptr<eng::AudioOutput> mixer);

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    // 0 for a first play that waits, as for one the mixer drops.
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    // A waiting play of the file goes too: its scene has left.
    void unloadEffect(const std::string& file) override;

    // The waiting first plays, in the order they were asked for.
    void play();
    bool waiting() const { return !waiting_.empty(); }

private:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
    };
    std::shared_ptr<eng::AudioOutput> mixer_;
    std::set<std::string> played_;  // loaded in the mixer, as far as this knows
    std::vector<Effect> waiting_;
};

}  // namespace platform
