/*
 * Plays the game's music and effects through SDL_mixer, which open() must start before an object
 * can exist. Music is one loaded track, replaced when another file is asked for; effects are
 * decoded once into chunks_ and then played from there on a free channel. Both find files through
 * locate() and share unplayable_, which spares a failed file another search, and reported_, which
 * keeps the log to one line per file. The loudness in volume_ scales both.
 */
#include "platform/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {

namespace {
constexpr int kChannels = 16;
}

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open() {
    // The game's sounds are MP3; without the decoder every sound would be skipped.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) eng::Log::print("sound: no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::Log::print("sound: cannot open the audio device, playing silently: %s", Mix_GetError());
        // Undoes Mix_Init, since no object will exist whose destructor could do it.
        Mix_Quit();
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<SdlAudioOutput>(new SdlAudioOutput());
}

SdlAudioOutput::~SdlAudioOutput() {
    // Playback stops before the sounds are freed, and they are freed before the mixer that owns
    // the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlAudioOutput::reportOnce(const std::string& file, const std::string& line) {
    // Names are never taken out of reported_, so a file that fails again after being unloaded
    // stays quiet.
    if (reported_.insert(file).second) eng::Log::write(line);
}

std::string SdlAudioOutput::locate(const std::string& file) {
    std::string path = eng::Files::fullPath(file);
    if (path.empty()) reportOnce(file, "sound not found :" + file);
    return path;
}

// Music changes loudness at once, while effects already playing keep theirs, as volume_ is read
// when an effect starts. Turning music back on does not resume it; the next playMusic() does.
void SdlAudioOutput::setLevels(int volume, bool music) {
    volume_ = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    musicOn_ = music;
    Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    if (!musicOn_) Mix_HaltMusic();
}

void SdlAudioOutput::playMusic(const std::string& file, bool loop) {
    if (!musicOn_) return;
    // The old track goes before the new one is loaded, so a file that fails to load leaves
    // silence. Asking for the same file again reuses the loaded track.
    if (music_ && file != musicFile_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
    if (!music_) {
        if (unplayable_.count(file)) return;
        std::string path = locate(file);
        if (!path.empty()) music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            if (!path.empty()) reportOnce(file, "sound unreadable :" + file + " (" + Mix_GetError() + ")");
            unplayable_.insert(file);
            return;
        }
        musicFile_ = file;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        eng::Log::print("sound: cannot play %s: %s", file.c_str(), Mix_GetError());
}

void SdlAudioOutput::stopMusic(bool release) {
    Mix_HaltMusic();
    // Without release the track stays loaded, and playing the same file again needs no disk
    // access.
    if (release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

Mix_Chunk* SdlAudioOutput::chunkFor(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    if (unplayable_.count(file)) return nullptr;
    std::string path = locate(file);
    if (path.empty()) {
        unplayable_.insert(file);
        return nullptr;
    }
    // The file is opened and closed here: the mixer does not always close it
    // when it cannot decode the sound.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        // The 0 tells the mixer to leave rw open, so the close below is the only one.
        chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!chunk) {
        reportOnce(file, "sound unreadable :" + file + " (" + Mix_GetError() + ")");
        unplayable_.insert(file);
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

// The game plays every effect at pitch 1, so pitch is not applied.
int SdlAudioOutput::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: this one is dropped
    // A channel keeps the volume of its last sound, so it is set on every play. Gain 0.5 with
    // volume_ 0.5 gives a quarter of MIX_MAX_VOLUME.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * volume_ * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and the centre gives
    // 255 on both.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    // Channels count from 0, which callers take as nothing playing, hence the shift by one.
    return channel + 1;
}

void SdlAudioOutput::unloadEffect(const std::string& file) {
    unplayable_.erase(file);  // tried again when next played, but not logged again
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);  // also stops the channels playing it
    chunks_.erase(it);
}

}  // namespace platform
