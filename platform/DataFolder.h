#pragma once
#include <string>

namespace platform {

// Where a game keeps its saved state: $XDG_DATA_HOME/<game>, else
// ~/.local/share/<game>. Empty when neither can be worked out.
std::string defaultDataFolder(const std::string& gameName);
// Makes the folder and its parents when missing; false with `error` set if that fails.
bool ensureFolder(const std::string& path, std::string& error);

}  // namespace platform
