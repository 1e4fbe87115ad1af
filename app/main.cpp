#include <filesystem>
#include <string>

#include "app/ZooApp.h"
#include "platform/Runner.h"

#ifndef ZOO_BUILD_ASSET_DIR
#define ZOO_BUILD_ASSET_DIR ""
#endif
#ifndef ZOO_INSTALL_ASSET_DIR
#define ZOO_INSTALL_ASSET_DIR ""
#endif
#ifndef ZOO_ASSETS_FROM_PROGRAM
#define ZOO_ASSETS_FROM_PROGRAM "../share/games/zoo/assets"
#endif
#ifndef ZOO_VERSION
#define ZOO_VERSION "unknown"
#endif

namespace {

// Where an installed copy keeps its pack, wherever the prefix was chosen at install time.
std::string besideTheProgram() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (exe.parent_path() / ZOO_ASSETS_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    ZooApp app;
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    config.version = ZOO_VERSION;
    config.defaultAssetDirs = {besideTheProgram(), ZOO_BUILD_ASSET_DIR, ZOO_INSTALL_ASSET_DIR};
    // The desktop entry's StartupWMClass and the icon's name are this same id.
    config.windowClass = "local.zoo.Zoo";
    config.windowIcon = "icons/zoo-128.png";
    config.chooseLanguage = [&app](const std::string& language) { app.chooseLanguage(language == "zh"); };
    config.reset = &ZooApp::resetSavedGame;
    return platform::runMain(argc, argv, app, config);
}
