/*
 * Times the clear-the-droppings scene in two steps, and registers the benchmark and a window of
 * the scene at static initialisation. The entry step hands the scene's factory to EntryVsSerial.
 * The frame step plays one stage through the real scene, records the pictures it draws, then times
 * whole game frames against a bare replay of that recording on the same offscreen canvas. A
 * missing renderer or an unfinished stage leaves a note in the table instead of a timing.
 */
#include "ClearDroppingsBench.h"

#include <memory>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "EntryVsSerial.h"
#include "RecordingCanvas.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "games/clear_droppings/QXClearShitScene.h"
#include "platform/OffscreenFrame.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

using eng::Director;

namespace {

static BenchRegistry::Add registered("clear", &ClearDroppingsBench::run);

// At rest its animal has walked off the screen: nothing of it may go on moving there.
const WindowScene::Add window({.className = QXClearShitScene::typeName(),
                               .figure = "clear the droppings, its animal walked off",
                               .offScreenRow = true});

}  // namespace

void ClearDroppingsBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    entry(world, table, rounds);
    twenty(world, table, rounds);
}

void ClearDroppingsBench::entry(BenchWorld& world, ResultTable& table, int rounds) {
    EntryVsSerial::run(world, table, rounds, "clear the droppings", &QXClearShitScene::scene);
}

void ClearDroppingsBench::twenty(BenchWorld& world, ResultTable& table, int rounds) {
    auto frame = platform::OffscreenFrame::create(1024, 768);
    // Checked before the world is cleared or the store is written, so this exit has nothing to
    // undo.
    if (!frame) {
        table.note("frame: clear the droppings: no software renderer");
        return;
    }
    world.clear();
    // No hand: the guided start is done.
    dm_write(StoreKeys::kClearShit, 1);
    auto scene = QXClearShitScene::scene();
    auto* game = scene->children().empty() ? nullptr : dynamic_cast<QXClearShitScene*>(scene->children().front().get());
    if (!game) return;
    world.run(scene);
    // The last stage's twenty droppings, left by the animal as in play, until touches open.
    game->dropCount = QXClearShitScene::kLastStageDroppings;
    // The scene compares dropCount with dropped as each dropping's animation ends, so raising it
    // from 3 to 20 before the first one lands is enough. Touches open once the animal has left;
    // the bound of 7200 frames ends the wait if that never happens.
    for (int i = 0; i < 120 * 60 && !game->touchListener->enabled(); ++i) BenchWorld::frame();
    if (game->droppings.size() != static_cast<size_t>(QXClearShitScene::kLastStageDroppings)) {
        table.note("frame: clear the droppings: the stage of twenty did not finish");
        world.clear();
        return;
    }
    // The limit: the same pictures drawn straight on the same canvas, with no scene walked or updated.
    RecordingCanvas recorder(frame->canvas());
    frame->canvas().beginFrame(Director::instance().designSize());
    Director::instance().draw(recorder);
    frame->canvas().endFrame();
    const auto pictures = recorder.pictures();
    // Nobody taps during the timing, so the droppings stay on the field and the recorded pictures
    // still stand for the frame.
    auto gameFrame = [&] {
        BenchWorld::frame();
        frame->render();
    };
    auto replay = [&] {
        frame->canvas().beginFrame(Director::instance().designSize());
        for (const auto& p : pictures) frame->canvas().drawPicture(*p.texture, p.src, p.dst, p.flipX, eng::Color(), 0);
        frame->canvas().endFrame();
    };
    auto r = SideBySide::compare(gameFrame, replay, rounds, 10);
    table.note("frame: clear the droppings: " + std::to_string(game->droppings.size()) + " droppings, " +
               std::to_string(pictures.size()) + " pictures drawn, " + ResultTable::seconds(r.subject) + " a frame");
    // A replay of 2 ms, for example, allows a game frame of 2.4 ms.
    table.atMost("frame: clear the droppings, 20 droppings vs drawing its pictures straight", r.subject, r.limit, 1.2);
    world.clear();
}
