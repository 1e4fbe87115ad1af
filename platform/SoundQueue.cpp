/*
 * Holds back an effect's first play until play() is called, while music calls go straight to the
 * mixer. played_ decides which effects wait; unloadEffect() takes a file out of it, so its next
 * play waits again.
 */
#include "platform/SoundQueue.h"

#include <utility>

namespace platform {

SoundQueue::SoundQueue(std::shared_ptr<eng::AudioOutput> mixer) : mixer_(std::move(mixer)) {}

void SoundQueue::playMusic(const std::string& file, bool loop) { mixer_->playMusic(file, loop); }

void SoundQueue::stopMusic(bool release) { mixer_->stopMusic(release); }

int SoundQueue::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (played_.count(file)) return mixer_->playEffect(file, loop, pitch, pan, gain);
    waiting_.push_back({file, loop, pitch, pan, gain});
    return 0;
}

void SoundQueue::unloadEffect(const std::string& file) {
    std::erase_if(waiting_, [&](const Effect& e) { return e.file == file; });
    played_.erase(file);
    mixer_->unloadEffect(file);
}

void SoundQueue::play() {
    // Emptied before the loop, so a play queued meanwhile joins a fresh list and cannot upset the
    // iteration.
    std::vector<Effect> now = std::exchange(waiting_, {});
    for (const auto& e : now) {
        mixer_->playEffect(e.file, e.loop, e.pitch, e.pan, e.gain);
        played_.insert(e.file);
    }
}

}  // namespace platform
