/*
 * Runs the app so that a benchmark outside it can tap from scene to scene. Each scene made here
 * schedules a callback that writes to the tap file where to tap and what that tap opens. At launch
 * the routes are tied to these makers, so a scene reached by a tap announces the next one: the hub
 * and a game lead to each other, while a reward scene leads back to itself.
 */
#include "SwitchingApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"
#include "framework/StandInButton.h"
#include "platform/Runner.h"

namespace {

constexpr float kWidth = 1024, kHeight = 768;
// Seconds after a scene's entry before it takes its tap: its pictures have
// decoded, and a game's intro has let go of the home button.
constexpr float kMapPop = 0.5f, kMapReady = 1.5f, kGameReady = 3.0f, kRewardShown = 1.5f;

// Looks at direct children only and gives the first that is a BasicLayer, or null.
BasicLayer* layerOf(eng::Scene* scene) {
    for (const auto& child : scene->children()) {
        if (auto* layer = dynamic_cast<BasicLayer*>(child.get())) return layer;
    }
    return nullptr;
}

}  // namespace

void SwitchingApp::ready(const char* where, float x, float y) {
    // Written whole, then renamed, so that the benchmark never reads half a line.
    const std::string part = tapFile_ + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
        // Scene y counts up from the bottom and the file's y down from the top, so y = 100 is
        // written as 668. The rising number tells a new tap from the last, even at the same place.
        std::fprintf(f, "%d %s %.0f %.0f\n", ++sequence_, where, x, kHeight - y);
        std::fclose(f);
        std::error_code ec;
        std::filesystem::rename(part, tapFile_, ec);
    }
}

std::shared_ptr<eng::Scene> SwitchingApp::map() {
    auto scene = hub_->make(picksAt_);
    if (!scene) return nullptr;
    eng::Scene* s = scene.get();
    // Before the map's own first pop-up: the way into the scene measured.
    scene->scheduleOnce(
        "pop",
        [this, s](float) {
            // When no way in is found, tapAt_ keeps its value, so a place found on an earlier map
            // is still used.
            if (auto at = hub_->wayIn(*s, *target_)) tapAt_ = at;
        },
        kMapPop);
    scene->scheduleOnce(
        "tap",
        [this](float) {
            // Runs a second after the look-up, at 1.5 s against 0.5 s. If no place was ever found,
            // nothing is written.
            if (tapAt_) ready("game", tapAt_->x, tapAt_->y);
        },
        kMapReady);
    return scene;
}

std::shared_ptr<eng::Scene> SwitchingApp::game() {
    auto scene = target_->make(picksAt_);
    if (!scene) return nullptr;
    // The way back is at a fixed place, so unlike the map this needs no look-up.
    scene->scheduleOnce(
        "tap", [this](float) { ready("map", SharedAssets::kHomeX, SharedAssets::kHomeY); }, kGameReady);
    return scene;
}

std::shared_ptr<eng::Scene> SwitchingApp::reward() {
    auto scene = target_->make(picksAt_);
    if (!scene) return nullptr;
    eng::Scene* s = scene.get();
    scene->scheduleOnce(
        "tap",
        [this, s](float) {
            auto* layer = layerOf(s);
            if (!layer) return;
            // In front of the game: a tap anywhere opens the reward, as the game's last find does.
            auto catcher = StandInButton::create(eng::Size(kWidth, kHeight), [this, layer](eng::Node* b) {
                b->removeFromParent(true);
                layer->wonderful(3);
                // The route leads to reward() again, so going there makes a new scene and the
                // cycle repeats. The pause leaves the reward on screen for 1.5 s first.
                layer->scheduleOnce(
                    "again", [route = target_->route()](float) { SceneRoutes::go(route); }, kRewardShown);
            });
            catcher->setPosition(kWidth / 2, kHeight / 2);
            layer->addChild(catcher, 100, -1);
            // Written only once the catcher is in place, as the tap may come as soon as the line
            // is read.
            ready("reward", kWidth / 2, kHeight / 2);
        },
        kGameReady);
    return scene;
}

bool SwitchingApp::launched() {
    if (!ZooApp::launched()) return false;
    target_ = WindowScene::find(name_);
    hub_ = WindowScene::home();
    if (!target_ || !hub_) return false;
    if (target_->reward) {
        // The hub is not visited in this case: the first scene and the route both come from
        // reward().
        SceneRoutes::set(target_->route(), [this] { return reward(); });
        eng::Director::instance().runFirstScene(reward());
        return true;
    }
    // Both routes are set before the first scene runs, as its tap already needs the game's. They
    // replace plain making, so that each new scene schedules its own line.
    SceneRoutes::set(hub_->route(), [this] { return map(); });
    SceneRoutes::set(target_->route(), [this] { return game(); });
    eng::Director::instance().runFirstScene(map());
    return true;
}

int SwitchingApp::main(int argc, char** argv) {
    if (argc < 4) return 2;
    int first = 4;
    std::optional<long> picksAt;
    // The count makes sure that a value follows the flag. A flag without one is passed on to the
    // runner like any other argument.
    if (argc > 5 && !std::strcmp(argv[4], "--picks-at")) {
        picksAt = std::atol(argv[5]);
        first = 6;
    }
    SwitchingApp app(argv[2], argv[3], picksAt);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    std::vector<char*> args{argv[0]};
    for (int i = first; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // The closing null is not counted: a program name and one remaining argument make three
    // entries and a count of 2.
    return platform::runMain(static_cast<int>(args.size()) - 1, args.data(), app, config);
}
