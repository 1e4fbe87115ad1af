#pragma once
#include <string>

namespace eng {

// Where sound goes: the speakers in play, nowhere or a recorder in tests.
// Files are asset names; the output resolves them.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic(bool release) = 0;
    virtual int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
};

class SilentAudioOutput : public AudioOutput {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void unloadEffect(const std::string&) override {}
};

}  // namespace eng
