#include "EntryVsSerial.h"

#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "platform/SdlPictureDecoder.h"

std::vector<std::string> EntryVsSerial::run(BenchWorld& world, ResultTable& table, int rounds, const std::string& what,
                                            const std::function<std::shared_ptr<eng::Scene>()>& scene) {
    auto& d = eng::Director::instance();
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();
    d.pictures().setDecoder(decoder);

    // Everything the entry leaves in the cache is what it decoded.
    world.clear();
    world.run(scene());
    std::vector<std::string> names = d.pictures().names();
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back(eng::Files::fullPath(name));

    std::vector<std::shared_ptr<eng::Image>> held;
    auto enter = [&] { world.run(scene()); };
    auto serial = [&] {
        for (const auto& p : paths) held.push_back(decoder->decode(p));
    };
    auto fresh = [&] {
        world.clear();
        held.clear();
    };
    table.note("scene entry: " + what + " decodes " + std::to_string(paths.size()) + " pictures");

    const int saved = d.pictures().workers();
    for (int workers : {1, 4}) {
        bool pinned = BenchWorld::pinToCores(workers);
        d.pictures().setWorkers(workers);
        // One worker against the serial decode is within a tenth of it, the
        // machine's noise here: twice the rounds, each judged on its own.
        auto r = SideBySide::compare(enter, serial, workers == 1 ? 2 * rounds : rounds, 1, fresh);
        BenchWorld::unpin();
        std::string figure = "scene entry: " + what + ", " + std::to_string(workers) +
                             (workers > 1 ? " workers" : " worker") + " vs serial decode";
        table.atMostPerRound(figure, r.subject, r.limit, r.perRound, workers == 1 ? 1.10 : 0.5, pinned || workers == 1);
    }
    d.pictures().setWorkers(saved);
    fresh();
    return names;
}
