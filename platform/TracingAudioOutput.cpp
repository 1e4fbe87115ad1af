/*
 * Writes a trace line for each sound call, then forwards the call with its arguments unchanged and
 * hands back any result.
 */
#include "platform/TracingAudioOutput.h"

namespace platform {

// A null inner becomes a silent output, so the methods use inner_ unchecked. The stream is not
// closed here and must stay open while calls come.
TracingAudioOutput::TracingAudioOutput(std::shared_ptr<eng::AudioOutput> inner, std::FILE* out)
    : inner_(inner ? std::move(inner) : std::make_shared<eng::SilentAudioOutput>()), out_(out) {}

void TracingAudioOutput::trace(std::FILE* out, const std::string& what) {
    std::fprintf(out, "trace %s\n", what.c_str());
    // Without the flush, lines to a pipe could sit in the buffer.
    std::fflush(out);
}

void TracingAudioOutput::playMusic(const std::string& file, bool loop) {
    trace(out_, "music " + file);
    inner_->playMusic(file, loop);
}

void TracingAudioOutput::stopMusic(bool release) {
    trace(out_, "music-stop");
    inner_->stopMusic(release);
}

int TracingAudioOutput::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    trace(out_, "effect " + file);
    return inner_->playEffect(file, loop, pitch, pan, gain);
}

void TracingAudioOutput::unloadEffect(const std::string& file) {
    trace(out_, "unload " + file);
    inner_->unloadEffect(file);
}

}  // namespace platform
