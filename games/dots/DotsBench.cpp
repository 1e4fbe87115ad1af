#include "DotsBench.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "EntryVsSerial.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "games/dots/QXDigitalScene.h"
#include "platform/OffscreenFrame.h"

using eng::Director;

namespace {

static BenchRegistry::Add registered("dots", &DotsBench::run);

QXDigitalScene* dotsIn(eng::Scene& scene) {
    for (const auto& child : scene.children()) {
        if (auto* game = dynamic_cast<QXDigitalScene*>(child.get())) return game;
    }
    return nullptr;
}

QXDigitalScene* runningDots() {
    auto* scene = Director::instance().runningScene();
    return scene ? dotsIn(*scene) : nullptr;
}

// One finger joining each picture's dots, four moves from one dot to the
// next, lifted once the picture is closed; then it waits for the next
// picture, and after the last one for nothing: the reward stays open.
std::function<void()> joinEveryPicture(eng::Scene& scene) {
    QXDigitalScene* game = dotsIn(scene);
    if (!game) return nullptr;
    struct Finger {
        bool down = false;
        int move = 0;
    };
    auto finger = std::make_shared<Finger>();
    return [game, finger] {
        auto& d = Director::instance();
        if (game->celebrating || !game->inputEnabled || game->points.empty()) return;
        if (!finger->down) {
            d.touchDown(game->pointAt(game->reached));
            finger->down = true;
            finger->move = 0;
            // Not on the dot it waits for yet: lifted, and tried again next frame.
            if (!game->tracing) {
                d.touchUp(game->pointAt(game->reached));
                finger->down = false;
            }
            return;
        }
        if (game->reached > QXDigitalScene::kDots) {
            d.touchUp(game->pointAt(game->reached));
            finger->down = false;
            return;
        }
        finger->move = finger->move % 4 + 1;
        eng::Vec2 from = game->pointAt(game->reached - 1), to = game->pointAt(game->reached);
        d.touchMove(from + (to - from) * (static_cast<float>(finger->move) / 4.0f));
    };
}

// Each picture holds its own animal's frames at rest, so each first picture is measured.
const WindowScene::Add window({
    .className = QXDigitalScene::typeName(),
    .figure = "the dots",
    .startOf =
        [](eng::Scene& scene) {
            for (const auto& child : scene.children()) {
                if (auto* game = dynamic_cast<QXDigitalScene*>(child.get())) return game->picture;
            }
            return -1;
        },
    .starts = {"the crocodile first", "the seal first", "the zebra first"},
    .player = joinEveryPicture,
});

eng::Vec2 dotOf(const QXDigitalScene& game, int k) {
    const auto& p = QXDigitalScene::kDotTable[game.picture][k - 1];
    return eng::Vec2(p.x, p.y);
}

}  // namespace

void DotsBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    entry(world, table, rounds);
    tracing(world, table, rounds);
}

void DotsBench::entry(BenchWorld& world, ResultTable& table, int rounds) {
    EntryVsSerial::run(world, table, rounds, "dots", &QXDigitalScene::scene);
}

void DotsBench::tracing(BenchWorld& world, ResultTable& table, int rounds) {
    auto frame = platform::OffscreenFrame::create(1024, 768);
    if (!frame) {
        table.note("frame: dots: no software renderer");
        return;
    }
    auto& d = Director::instance();
    world.clear();
    world.run(QXDigitalScene::scene());
    auto* game = runningDots();
    if (!game) return;

    // Half the picture joined, the finger held down beyond the last dot reached.
    d.touchDown(dotOf(*game, 1));
    for (int k = 2; k <= 10; ++k) {
        BenchWorld::frame();
        d.touchMove(dotOf(*game, k));
    }
    if (game->reached != 10) {
        table.note("frame: dots: tracing did not reach dot 10");
        d.touchUp(dotOf(*game, 10));
        world.clear();
        return;
    }
    // The finger wanders to and fro between dot 10 and dot 11 without reaching it.
    eng::Vec2 from = dotOf(*game, 10), to = dotOf(*game, 11);
    int step = 0;
    auto fingerAt = [&](int s) {
        float k = 0.2f + 0.5f * static_cast<float>(s % 30) / 30.0f;
        return from + (to - from) * k;
    };
    auto moving = [&] {
        d.touchMove(fingerAt(++step));
        BenchWorld::frame();
        frame->render();
    };
    auto still = [&] {
        BenchWorld::frame();
        frame->render();
    };
    auto r = SideBySide::compare(moving, still, rounds, 10);
    table.note("frame: dots while tracing: " + std::to_string(game->lineNode->segments().size()) +
               " lines and the guide line redrawn each frame");
    // The lines are a handful of segments over full-screen pictures; a moving finger may add little.
    table.atMost("frame: dots while tracing vs the same frame at rest", r.subject, r.limit, 1.3);
    d.touchUp(fingerAt(step));
    BenchWorld::frame();
    world.clear();
}
