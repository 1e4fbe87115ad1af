/*
 * Forwards each sound call to one replaceable output, a silent one until another is set.
 */
#include "engine/Audio.h"

namespace eng {

Audio::Audio() : output_(std::make_shared<SilentAudioOutput>()) {}

void Audio::setOutput(std::shared_ptr<AudioOutput> output) {
    // Null means silence; this keeps output_ non-null, which the calls below rely on as they do
    // not check it.
    output_ = output ? std::move(output) : std::make_shared<SilentAudioOutput>();
}

void Audio::playMusic(const std::string& file, bool loop) { output_->playMusic(file, loop); }
void Audio::stopMusic(bool release) { output_->stopMusic(release); }
int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    return output_->playEffect(file, loop, pitch, pan, gain);
}
void Audio::unloadEffect(const std::string& file) { output_->unloadEffect(file); }

}  // namespace eng
