#pragma once
#include <string>
#include <vector>

#include "engine/Application.h"

namespace platform {

struct RunnerConfig {
    std::string gameName = "zoo";  // data folder name
    std::string windowTitle = "My Game";
    std::string version;                        // what --version prints after the game's name
    std::vector<std::string> defaultAssetDirs;  // tried in order when --assets is not given
};

// Parses the command line, sets up files, decoder, audio, view/window (or headless), calls
// app.surfaceAttributes, then app.launched() (false → exit 1), runs the frame loop or the script,
// and returns the process exit status.
int runMain(int argc, char** argv, eng::Application& app, const RunnerConfig& config);

}  // namespace platform
