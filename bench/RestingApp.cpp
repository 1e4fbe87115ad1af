#include "RestingApp.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "platform/Runner.h"

namespace {

// Tells the game's window that it lost its picture, as an uncovered window is told.
void exposeWindow() {
    static Uint32 id = 0;
    for (Uint32 n = 1; !id && n < 64; ++n) {
        if (SDL_GetWindowFromID(n)) id = n;
    }
    if (!id) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
}

}  // namespace

std::shared_ptr<eng::Scene> RestingApp::make(const std::string& name, bool everyFrame) {
    const bool reward = name == "Reward";
    std::string route = reward ? "FindGoods" : SceneDescriptor::find(name) ? name : "Map";
    std::shared_ptr<eng::Scene> scene = SceneRoutes::make(route);
    if (!scene) return nullptr;
    eng::Scene* s = scene.get();
    if (reward) {
        scene->scheduleOnce(
            "reward",
            [s](float) {
                for (const auto& child : s->children()) {
                    if (auto* layer = dynamic_cast<BasicLayer*>(child.get())) layer->wonderful(3);
                }
            },
            0.5f);
    }
    if (everyFrame) scene->scheduleEveryFrame("expose", [](float) { exposeWindow(); });
    return scene;
}

bool RestingApp::launched() {
    if (!ZooApp::launched()) return false;
    auto scene = make(name_, everyFrame_);
    if (!scene) return false;
    eng::Director::instance().runFirstScene(scene);
    return true;
}

int RestingApp::main(int argc, char** argv) {
    if (argc < 3) return 2;
    int first = 3;
    const bool everyFrame = argc > 3 && !std::strcmp(argv[3], "--every-frame");
    if (everyFrame) ++first;
    RestingApp app(argv[2], everyFrame);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    // The program's name, then the game's own options after the scene.
    std::vector<char*> args{argv[0]};
    for (int i = first; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return platform::runMain(static_cast<int>(args.size()) - 1, args.data(), app, config);
}
