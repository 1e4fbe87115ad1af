#include "app/ZooApp.h"
#include "framework/SceneRoutes.h"
#include "platform/web/PageRunner.h"
#include "platform/web/SceneFiles.h"

#ifndef ZOO_VERSION
#define ZOO_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    // Lives on after main returns: the browser runs the frames.
    static ZooApp app;
    // Scenes wait for their files, which the page fetches after the map is shown.
    SceneRoutes::setFilesReady(platform::web::sceneFilesReady);
    platform::web::onSceneFilesArrived(SceneRoutes::filesArrived);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    config.version = ZOO_VERSION;
    return platform::web::runPage(argc, argv, app, config);
}
