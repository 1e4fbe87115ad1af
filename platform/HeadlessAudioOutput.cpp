#include "platform/HeadlessAudioOutput.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {

namespace {

// Nothing is decoded here, so a file counts as a sound when it begins as
// one of the kinds the mixer reads does.
bool looksLikeSound(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    unsigned char h[12] = {};
    if (!f || std::fread(h, 1, sizeof h, f.get()) != sizeof h) return false;
    const bool mpegFrame = h[0] == 0xff && (h[1] & 0xe0) == 0xe0;
    return mpegFrame || std::memcmp(h, "ID3", 3) == 0 ||
           (std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0) || std::memcmp(h, "OggS", 4) == 0 ||
           std::memcmp(h, "fLaC", 4) == 0;
}

}  // namespace

void HeadlessAudioOutput::check(const std::string& file) {
    if (!seen_.insert(file).second) return;
    std::string path = eng::Files::fullPath(file);
    if (path.empty()) {
        eng::Log::write("sound not found :" + file);
    } else if (!looksLikeSound(path)) {
        eng::Log::write("sound unreadable :" + file + " (not a sound file)");
    }
}

void HeadlessAudioOutput::playMusic(const std::string& file, bool) { check(file); }

int HeadlessAudioOutput::playEffect(const std::string& file, bool, float, float, float) {
    check(file);
    return 0;
}

}  // namespace platform
