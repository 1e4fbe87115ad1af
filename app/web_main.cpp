#include "app/ZooApp.h"
#include "platform/web/PageRunner.h"

#ifndef ZOO_VERSION
#define ZOO_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    // Lives on after main returns: the browser runs the frames.
    static ZooApp app;
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    config.version = ZOO_VERSION;
    return platform::web::runPage(argc, argv, app, config);
}
