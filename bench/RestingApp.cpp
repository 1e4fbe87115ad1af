#include "RestingApp.h"

#include <string>
#include <vector>

#include "engine/Director.h"
#include "framework/SceneDescriptor.h"
#include "platform/Runner.h"

bool RestingApp::launched() {
    if (!ZooApp::launched()) return false;
    eng::Director::instance().runFirstScene(SceneRoutes::make(route_));
    return true;
}

int RestingApp::main(int argc, char** argv) {
    if (argc < 3) return 2;
    // An unknown route rests on the map.
    std::string route = SceneDescriptor::find(argv[2]) ? argv[2] : "Map";
    RestingApp app(route);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    // The program's name, then the game's own options after the route.
    std::vector<char*> args{argv[0]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return platform::runMain(static_cast<int>(args.size()) - 1, args.data(), app, config);
}
