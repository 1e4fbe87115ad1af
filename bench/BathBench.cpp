/*
 * Times the bath in two ways: its entry against a plain loop decoding the same pictures, and a
 * frame with the water running against one with it hidden. Both parts drive the one shared
 * director and empty it through the world first. The entry runs first and leaves its decoder in
 * the picture cache, where the water part finds it.
 */
#include "BathBench.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "games/bath/QXBathScene.h"
#include "platform/OffscreenFrame.h"
#include "platform/SdlPictureDecoder.h"

using eng::Director;

namespace {

// The constructor adds the row during static initialisation, before main looks for benchmarks.
static BenchRegistry::Add registered("bath", &BathBench::run);

// The bath is looked for as the first child of the running scene; null when there is no scene, no
// child, or the child is of another type.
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
    auto& d = Director::instance();
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();
    // Clearing the world keeps the decoder, so each timed entry decodes with the very object the
    // serial loop calls.
    d.pictures().setDecoder(decoder);

    // Everything the entry leaves in the cache is what it decoded.
    world.clear();
    world.run(QXBathScene::scene());
    std::vector<std::string> paths;
    size_t frames = 0;
    auto animalFrames = QXBathScene::animalFrames();
    for (const auto& name : d.pictures().names()) {
        paths.push_back(eng::Files::fullPath(name));
        // Each cached name adds at most one, even if the animation lists that frame several times.
        frames += std::count(animalFrames.begin(), animalFrames.end(), name) ? 1 : 0;
    }

    // Keeps the decoded images alive, so that freeing them falls to fresh() and not to the serial
    // loop.
    std::vector<std::shared_ptr<eng::Image>> held;
    auto enter = [&] { world.run(QXBathScene::scene()); };
    auto serial = [&] {
        for (const auto& p : paths) held.push_back(decoder->decode(p));
    };
    auto fresh = [&] {
        world.clear();
        held.clear();
    };
    table.note("scene entry: the bath decodes " + std::to_string(paths.size()) + " pictures, " +
               std::to_string(frames) + " of them animal frames");

    const int saved = d.pictures().workers();
    for (int workers : {1, 4}) {
        // Pinned before the worker count changes, so helpers started by that change inherit the
        // cores.
        bool pinned = BenchWorld::pinToCores(workers);
        d.pictures().setWorkers(workers);
        auto r = SideBySide::compare(enter, serial, rounds, 1, fresh);
        BenchWorld::unpin();
        std::string figure = "scene entry: bath, " + std::to_string(workers) + (workers > 1 ? " workers" : " worker") +
                             " vs serial decode";
        // One worker may cost only the scene's own building; four must show the threads.
        table.atMost(figure, r.subject, r.limit, workers == 1 ? 1.10 : 0.5, pinned || workers == 1);
    }
    d.pictures().setWorkers(saved);
    fresh();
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
        // A menu's tag is the offset plus the number it offers, so the subtraction gives a value
        // to compare with the answer. The button inside carries the same tag as its menu.
        if (menu->tag() - QXBathScene::kChoiceTagOffset != game->answer) continue;
        if (auto b = std::dynamic_pointer_cast<eng::ImageButton>(menu->childByTag(menu->tag()))) b->activate();
    }
    if (!game->water) {
        table.note("frame: bath: the water did not start");
        return;
    }
    // Keep it running for the whole measurement, and let it fill first.
    game->unschedule("happy");
    // Sixty ticks of 1/60 second are one second of game time.
    BenchWorld::frames(60);
    auto water = game->water;

    // Both sides tick and render once and differ in the water's visibility alone, so the ratio
    // shows what drawing it adds to the frame.
    auto running = [&] {
        water->setVisible(true);
        BenchWorld::frame();
        frame->render();
    };
    auto hidden = [&] {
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
