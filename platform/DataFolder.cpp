/*
 * Picks a per-game folder from the environment and creates it on request; the lookup never touches
 * the disk, so its result need not exist until ensureFolder succeeds.
 */
#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string defaultDataFolder(const std::string& gameName) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + gameName;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/" + gameName;
    return {};
}

bool ensureFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    // Sets ec afresh, so an error from the check above, such as a missing folder, does not count.
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path)) {
        error = ec ? ec.message() : "not a folder";
        return false;
    }
    return true;
}

}  // namespace platform
