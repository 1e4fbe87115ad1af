#pragma once
#include <string>
#include <vector>

#include "engine/Application.h"
#include "platform/Runner.h"

namespace platform::web {

// Runs the game in a browser page: the page passes its address parameters
// as "--name[=value]" arguments, has mounted the saved game's folder at
// kDataFolder and the asset pack at kAssetFolder, and draws into its canvas.
// Returns at once; the browser calls each frame after that.
int runPage(int argc, char** argv, eng::Application& app, const RunnerConfig& config);

inline constexpr const char* kDataFolder = "/data";
inline constexpr const char* kAssetFolder = "/assets";

}  // namespace platform::web
