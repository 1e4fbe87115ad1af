#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// What the command line asked for.
struct Options {
    bool help = false;
    std::string assets;  // empty: the configured defaults
    std::string data;    // empty: the XDG data folder
    int width = 1024, height = 768;
    bool fullscreen = false;
    bool headless = false;
    std::optional<std::string> script;  // "-" is standard input
    std::optional<uint32_t> seed;
    std::optional<std::time_t> epoch;
    bool trace = false;
};

// Fills `out` from argv; on an unknown or malformed option returns false
// with a message for the user in `error`.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usageText(const std::string& program);

}  // namespace platform
