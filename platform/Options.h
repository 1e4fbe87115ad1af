#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    std::string assets;  // empty: the configured defaults
    std::string data;    // empty: the XDG data folder
    int width = 1024, height = 768;
    bool fullscreen = false;
    bool headless = false;
    std::optional<std::string> script;  // "-" is standard input
    std::optional<uint32_t> seed;
    std::optional<std::time_t> epoch;
    bool trace = false;
    // For parents: sound, picture shape and a guard against ending by accident.
    bool mute = false;        // no sound at all
    bool noMusic = false;     // effects and voices, no background tunes
    int volume = 100;         // 0 … 100; 100 is the game's full gain
    bool childLock = false;   // keys do not end the game; holding Escape for 3 s does
    bool keepAspect = false;  // letterbox instead of stretching to the window
    std::string language;     // "zh" or "en" to store before the first scene; empty: as stored
    bool reset = false;       // move the saved game aside and exit
};

// Fills `out` from argv; on an unknown or malformed option returns false
// with a message for the user in `error`.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
// The --help text; `dataFolder` is where the saved game goes by default.
std::string usageText(const std::string& program, const std::string& dataFolder);

}  // namespace platform
