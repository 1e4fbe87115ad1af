#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"

namespace platform {

struct RunnerConfig {
    std::string gameName = "zoo";  // data folder name
    std::string windowTitle = "My Game";
    std::string windowClass;  // the window's class (X11) or application id (Wayland); empty: SDL's own
    std::string windowIcon;   // asset path of the window's icon; empty: the system's default
    std::string version;      // what --version prints after the game's name
    std::vector<std::string> defaultAssetDirs;  // tried in order when --assets is not given
    // --language: told the choice ("zh" or "en") before app.launched().
    std::function<void(const std::string& language)> chooseLanguage;
    // --reset: given the data folder; its result is the exit status, and the game does not start.
    std::function<int(const std::string& dataFolder)> reset;
};

// Parses the command line, sets up files, decoder, audio, view/window (or headless), calls
// app.surfaceAttributes, then app.launched() (false → exit 1), runs the frame loop or the script,
// and returns the process exit status.
int runMain(int argc, char** argv, eng::Application& app, const RunnerConfig& config);

}  // namespace platform
