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

int main(int argc, char** argv) {
    ZooApp app;
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    config.version = ZOO_VERSION;
    config.defaultAssetDirs = {ZOO_BUILD_ASSET_DIR, ZOO_INSTALL_ASSET_DIR};
    return platform::runMain(argc, argv, app, config);
}
