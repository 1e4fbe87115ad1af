/*
 * Stands in for a sound device: each request is appended to one list in order of arrival, stamped
 * with virtual time, and the queries scan that list.
 */
#include "RecordingAudio.h"

#include "engine/Clock.h"

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    calls_.push_back({"music", file, eng::Clock::elapsed(), loop});
}

void RecordingAudio::stopMusic(bool) { calls_.push_back({"music-stop", "", eng::Clock::elapsed(), false}); }

int RecordingAudio::playEffect(const std::string& file, bool loop, float, float, float) {
    calls_.push_back({"effect", file, eng::Clock::elapsed(), loop});
    // The id is the list's length after the append: an effect following two earlier calls gets 3.
    // Ids start again once clear() empties the list.
    return static_cast<int>(calls_.size());
}

void RecordingAudio::unloadEffect(const std::string& file) {
    calls_.push_back({"unload", file, eng::Clock::elapsed(), false});
}

int RecordingAudio::count(const std::string& what, const std::string& file) const {
    int n = 0;
    // An empty file name counts calls for every file; lastTime() instead compares it literally.
    for (const auto& c : calls_) n += c.what == what && (file.empty() || c.file == file);
    return n;
}

std::vector<std::string> RecordingAudio::files(const std::string& what) const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        if (c.what == what) out.push_back(c.file);
    }
    return out;
}

double RecordingAudio::lastTime(const std::string& what, const std::string& file) const {
    // Scans from the newest call back, so the first match is the latest.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->what == what && it->file == file) return it->at;
    }
    return -1;
}
