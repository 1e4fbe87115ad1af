#include "EntryVsSerial.h"

#include <algorithm>

#include "BenchWorld.h"
#include "PicksClock.h"
#include "ResultTable.h"
#include "SceneFiles.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "platform/SdlPictureDecoder.h"

namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> EntryVsSerial::run(BenchWorld& world, ResultTable& table, int rounds, const std::string& what,
                                            const std::function<std::shared_ptr<eng::Scene>()>& scene) {
    auto& d = eng::Director::instance();
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();
    d.pictures().setDecoder(decoder);
    // The game picks its pictures from the clock's second at entry, and the
    // clock moves with every frame this process has run: without one second
    // for every entry, a row run after others times other files than its floor.
    auto made = [&] { return PicksClock::at(scene(), WindowScene::kPicksAt); };

    // Everything the entry leaves in the cache is what it decoded, but the
    // pictures it listed for later (a long animation's frames).
    world.clear();
    world.run(made());
    std::vector<std::string> names = BenchWorld::picturesAskedFor();
    const std::vector<std::string> expected = sorted(names);
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back(eng::Files::fullPath(name));

    std::vector<std::shared_ptr<eng::Image>> held;
    // With workers the entry returns at its first frame and the rest decode
    // behind it: timed until every picture it asked for is decoded, as the serial loop's are.
    auto enter = [&] {
        world.run(made());
        SceneFiles::complete();
    };
    auto serial = [&] {
        for (const auto& p : paths) held.push_back(decoder->decode(p));
    };
    // Untimed, after every batch: an entry that cached other files than the serial loop decodes is counted.
    int otherFiles = 0, entries = 0;
    auto fresh = [&] {
        if (d.pictures().size() > 0) {
            ++entries;
            if (sorted(BenchWorld::picturesAskedFor()) != expected) ++otherFiles;
        }
        world.clear();
        held.clear();
    };
    table.note("scene entry: " + what + " decodes " + std::to_string(paths.size()) + " pictures");

    const int saved = d.pictures().workers();
    for (int workers : {1, 4}) {
        bool pinned = BenchWorld::pinToCores(workers);
        d.pictures().setWorkers(workers);
        std::string figure = "scene entry: " + what + ", " + std::to_string(workers) +
                             (workers > 1 ? " workers" : " worker") + " vs serial decode";
        if (workers == 1) {
            // One worker against the serial decode is within a tenth of it, the
            // machine's noise here: twice the rounds, each judged on its own.
            auto r = SideBySide::compare(enter, serial, 2 * rounds, 1, fresh);
            BenchWorld::unpin();
            table.atMostPerRound(figure, r.subject, r.limit, r.perRound, 1.10);
            continue;
        }
        // What the cores given can do just now, in the same rounds: the same
        // files decoded on as many plain threads, nothing else done.
        auto plain = [&] { SceneFiles::decode(*decoder, paths, workers, held); };
        auto [r, f] = SideBySide::compareWithFloor(enter, serial, plain, rounds, 1, fresh);
        BenchWorld::unpin();
        table.atMostPerRound(figure, r.subject, r.limit, r.perRound, 0.5, pinned);
        table.floor(
            "scene entry: " + what + ", its files on " + std::to_string(workers) + " plain threads vs serial decode",
            f.subject, f.limit);
    }
    d.pictures().setWorkers(saved);
    fresh();
    table.add(ResultTable::Row{"scene entry: " + what + ", entries that cached other files than the serial loop",
                               std::to_string(otherFiles), "of " + std::to_string(entries),
                               static_cast<double>(otherFiles), "== 0", otherFiles == 0});
    return names;
}
