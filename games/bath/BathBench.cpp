/*
 * Measures the bath scene in two parts: its entry against a serial decode, and a rendered frame
 * with the water visible against one with it hidden. The static registrations hook run and the
 * window figure into the bench program. The water part plays the real scene, pressing the right
 * choice to start the particles.
 */
#include "BathBench.h"

#include <algorithm>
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
#include "engine/ImageButton.h"
#include "games/bath/QXBathScene.h"
#include "platform/OffscreenFrame.h"

using eng::Director;

namespace {

static BenchRegistry::Add registered("bath", &BathBench::run);

// Its animal animates at rest: also against its pictures drawn straight at that rate.
const WindowScene::Add window({.className = QXBathScene::typeName(), .figure = "the bath", .drawFloor = true});

// Relies on the layer being the scene's first child, as SceneFactory's scene adds it. The pointer
// is not owning: it is good only while that scene lives.
QXBathScene* runningBath() {
    auto* scene = Director::instance().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<QXBathScene*>(scene->children().front().get());
}

}  // namespace

void BathBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    entry(world, table, rounds);
    water(world, table, rounds);
}

void BathBench::entry(BenchWorld& world, ResultTable& table, int rounds) {
    auto names = EntryVsSerial::run(world, table, rounds, "bath", &QXBathScene::scene);
    auto animalFrames = QXBathScene::animalFrames();
    size_t frames = 0;
    // A name counts once however often it occurs among the animal frames.
    for (const auto& name : names) frames += std::count(animalFrames.begin(), animalFrames.end(), name) ? 1 : 0;
    table.note("scene entry: the bath's preload holds " + std::to_string(frames) + " animal frames");
}

void BathBench::water(BenchWorld& world, ResultTable& table, int rounds) {
    auto frame = platform::OffscreenFrame::create(1024, 768);
    if (!frame) {
        table.note("frame: bath: no software renderer");
        return;
    }
    world.clear();
    world.run(QXBathScene::scene());
    auto* game = runningBath();
    if (!game) return;
    // The right answer, pressed as the child would, starts the water.
    for (const auto& menu : game->choiceMenus) {
        // A menu's tag is its value plus the offset, and its button carries the same tag, so the
        // tag both finds the right choice and reaches the button inside.
        if (menu->tag() - QXBathScene::kChoiceTagOffset != game->answer) continue;
        if (auto b = std::dynamic_pointer_cast<eng::ImageButton>(menu->childByTag(menu->tag()))) b->activate();
    }
    if (!game->water) {
        table.note("frame: bath: the water did not start");
        return;
    }
    // Keep it running for the whole measurement, and let it fill first.
    game->unschedule("happy");
    BenchWorld::frames(60);
    auto water = game->water;

    auto running = [&] {
        water->setVisible(true);
        BenchWorld::frame();
        frame->render();
    };
    auto hidden = [&] {
        // Both sides step the world and render alike, so visibility is the one thing that differs
        // between them.
        water->setVisible(false);
        BenchWorld::frame();
        frame->render();
    };
    auto r = SideBySide::compare(running, hidden, rounds, 10);
    table.note("frame: bath water: " + std::to_string(water->alive()) + " drops alive");
    // Some 200 drops may cost at most as much as the rest of the frame.
    table.atMost("frame: bath with the water running vs water hidden", r.subject, r.limit, 2.0);
    world.clear();
}
