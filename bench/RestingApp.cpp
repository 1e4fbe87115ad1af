/*
 * Starts the game on one scene chosen by name. main() splits the command line into its own options
 * and the game's, then hands the app to the platform's runner. launched() lets ZooApp start up
 * first and gives the Director the scene from make(), which schedules on it whatever was asked
 * for: a reward, a redraw each frame or a player's steps.
 */
#include "RestingApp.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WindowScene.h"
#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "platform/Runner.h"

namespace {

// Tells the game's window that it lost its picture, as an uncovered window is told.
void exposeWindow() {
    // Searched for once and kept: the lowest id from 1 to 63 that SDL knows a window by. While
    // there is none, each call searches again.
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

std::shared_ptr<eng::Scene> RestingApp::make(const std::string& name, bool everyFrame, std::optional<long> picksAt,
                                             bool play) {
    std::optional<WindowScene> shown = WindowScene::find(name);
    if (!shown) shown = WindowScene::home();
    std::shared_ptr<eng::Scene> scene = shown ? shown->make(picksAt) : nullptr;
    if (!scene) return nullptr;
    eng::Scene* s = scene.get();
    if (shown->reward) {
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
    if (play && shown->player) {
        if (auto step = shown->player(*scene)) scene->scheduleEveryFrame("play", [step](float) { step(); });
    }
    return scene;
}

bool RestingApp::launched() {
    if (!ZooApp::launched()) return false;
    auto scene = make(name_, everyFrame_, picksAt_, play_);
    if (!scene) return false;
    eng::Director::instance().runFirstScene(scene);
    return true;
}

int RestingApp::main(int argc, char** argv) {
    // argv[1] is the switch that chose this mode and argv[2] the scene's name, so options start at
    // 3.
    if (argc < 3) return 2;
    int first = 3;
    bool everyFrame = false, play = false;
    std::optional<long> picksAt;
    for (; first < argc; ++first) {
        if (!std::strcmp(argv[first], "--every-frame")) {
            everyFrame = true;
        } else if (!std::strcmp(argv[first], "--picks-at") && first + 1 < argc) {
            picksAt = std::atol(argv[++first]);
        } else if (!std::strcmp(argv[first], "--play")) {
            play = true;
        } else {
            // The first word not known here, or a --picks-at with no value after it, ends the
            // parsing; it and the rest go to the game.
            break;
        }
    }
    RestingApp app(argv[2], everyFrame, picksAt, play);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    // The program's name, then the game's own options after the scene.
    std::vector<char*> args{argv[0]};
    for (int i = first; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // The closing null is not counted. With "zoo --window-game map --play --seed 1", first stops
    // at 4 and the runner gets three arguments: zoo, --seed and 1.
    return platform::runMain(static_cast<int>(args.size()) - 1, args.data(), app, config);
}
