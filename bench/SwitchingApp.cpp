#include "SwitchingApp.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"
#include "framework/StandInButton.h"
#include "map/QXMainScene.h"
#include "platform/Runner.h"

namespace {

constexpr float kHeight = 768;
// Seconds after a scene's entry before it takes its tap: its pictures have
// decoded, and a game's intro has let go of the home button.
constexpr float kMapPop = 0.5f, kMapReady = 1.5f, kGameReady = 3.0f, kRewardShown = 1.5f;
// Where the map's sticker-book button stands.
constexpr float kStickerX = 80, kStickerY = 709;

template <class T>
T* layerOf(eng::Scene* scene) {
    for (const auto& child : scene->children()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    }
    return nullptr;
}

}  // namespace

void SwitchingApp::ready(const char* where, float x, float y) {
    // Written whole, then renamed, so that the benchmark never reads half a line.
    const std::string part = tapFile_ + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
        std::fprintf(f, "%d %s %.0f %.0f\n", ++sequence_, where, x, kHeight - y);
        std::fclose(f);
        std::error_code ec;
        std::filesystem::rename(part, tapFile_, ec);
    }
}

std::shared_ptr<eng::Scene> SwitchingApp::map() {
    auto scene = QXMainScene::scene();
    eng::Scene* s = scene.get();
    // Before the map's own first pop-up: the game's instead, on the first free animal in sight.
    scene->scheduleOnce(
        "pop",
        [this, s](float) {
            auto* m = layerOf<QXMainScene>(s);
            const SceneDescriptor* game = SceneDescriptor::find(route_);
            if (!m || !game || !game->popUp || !m->pops.empty()) return;
            m->unschedule("addGame");
            for (size_t i = 0; i < m->animals.size(); ++i) {
                auto animal = m->animals[i];
                eng::Rect box =
                    animal->toWorld().apply(eng::Rect(0, 0, animal->contentSize().width, animal->contentSize().height));
                eng::Vec2 c(box.midX(), box.midY());
                if (c.x < 80 || c.x > 944 || c.y < 80 || c.y > kHeight - 80) continue;
                m->popAnimal = animal;
                m->animals.erase(m->animals.begin() + static_cast<long>(i));
                m->createPop(game->popUp, animal);
                tapAt_ = c;
                return;
            }
        },
        kMapPop);
    scene->scheduleOnce(
        "tap",
        [this](float) {
            if (route_ == "Stickers") {
                ready("game", kStickerX, kStickerY);
            } else if (tapAt_) {
                ready("game", tapAt_->x, tapAt_->y);
            }
        },
        kMapReady);
    return scene;
}

std::shared_ptr<eng::Scene> SwitchingApp::game() {
    const SceneDescriptor* described = SceneDescriptor::find(route_);
    auto scene = described && described->scene ? described->scene() : nullptr;
    if (!scene) return nullptr;
    scene->scheduleOnce(
        "tap", [this](float) { ready("map", SharedAssets::kHomeX, SharedAssets::kHomeY); }, kGameReady);
    return scene;
}

std::shared_ptr<eng::Scene> SwitchingApp::reward() {
    const SceneDescriptor* described = SceneDescriptor::find("FindGoods");
    auto scene = described && described->scene ? described->scene() : nullptr;
    if (!scene) return nullptr;
    eng::Scene* s = scene.get();
    scene->scheduleOnce(
        "tap",
        [this, s](float) {
            auto* layer = layerOf<BasicLayer>(s);
            if (!layer) return;
            // In front of the game: a tap anywhere opens the reward, as the game's last find does.
            auto catcher = StandInButton::create(eng::Size(1024, kHeight), [layer](eng::Node* b) {
                b->removeFromParent(true);
                layer->wonderful(3);
                layer->scheduleOnce(
                    "again", [](float) { SceneRoutes::go("FindGoods"); }, kRewardShown);
            });
            catcher->setPosition(512, kHeight / 2);
            layer->addChild(catcher, 100, -1);
            ready("reward", 512, kHeight / 2);
        },
        kGameReady);
    return scene;
}

bool SwitchingApp::launched() {
    if (!ZooApp::launched()) return false;
    if (route_ == "Reward") {
        SceneRoutes::set("FindGoods", [this] { return reward(); });
        eng::Director::instance().runFirstScene(reward());
        return true;
    }
    const SceneDescriptor* described = SceneDescriptor::find(route_);
    if (!described || !described->scene) return false;
    SceneRoutes::set("Map", [this] { return map(); });
    SceneRoutes::set(route_, [this] { return game(); });
    eng::Director::instance().runFirstScene(map());
    return true;
}

int SwitchingApp::main(int argc, char** argv) {
    if (argc < 4) return 2;
    SwitchingApp app(argv[2], argv[3]);
    platform::RunnerConfig config;
    config.gameName = "zoo";
    config.windowTitle = "My Game";
    std::vector<char*> args{argv[0]};
    for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return platform::runMain(static_cast<int>(args.size()) - 1, args.data(), app, config);
}
