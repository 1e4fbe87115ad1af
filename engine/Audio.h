/*
 * Fronts a shared sound output with default arguments, so that a caller can name just a file.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/AudioOutput.h"

namespace eng {

// The game's sound calls: looping music and one-shot effects.
class Audio {
public:
    Audio();
    void setOutput(std::shared_ptr<AudioOutput> output);
    // The reference holds until setOutput replaces the output, unless someone else still shares
    // it.
    AudioOutput& output() { return *output_; }

    void playMusic(const std::string& file, bool loop = true);
    void stopMusic(bool release = false);
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void unloadEffect(const std::string& file);

private:
    std::shared_ptr<AudioOutput> output_;
};

}  // namespace eng
