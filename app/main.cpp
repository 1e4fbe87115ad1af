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
#ifndef ZOO_VERSION
#define ZOO_VERSION "unknown"
#endif

namespace {

// Where an installed copy keeps its pack, wherever the prefix was chosen at install time.
std::string besideTheProgram() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (exe.parent_path().parent_path() / "share" / "zoo" / "assets").string();
}

}  // namespace

int main(int argc, char** argv) {
    ZooApp app;
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    config.version = ZOO_VERSION;
    config.defaultAssetDirs = {besideTheProgram(), ZOO_BUILD_ASSET_DIR, ZOO_INSTALL_ASSET_DIR};
    return platform::runMain(argc, argv, app, config);
}
