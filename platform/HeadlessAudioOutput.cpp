#include "platform/HeadlessAudioOutput.h"

#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {

void HeadlessAudioOutput::check(const std::string& file) {
    if (!seen_.insert(file).second) return;
    if (eng::Files::fullPath(file).empty()) eng::Log::write("sound not found :" + file);
}

void HeadlessAudioOutput::playMusic(const std::string& file, bool) { check(file); }

int HeadlessAudioOutput::playEffect(const std::string& file, bool, float, float, float) {
    check(file);
    return 0;
}

}  // namespace platform
