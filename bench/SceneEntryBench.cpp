#include "SceneEntryBench.h"

#include <mutex>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "engine/Director.h"
#include "map/QXMainScene.h"
#include "platform/SdlPictureDecoder.h"

using eng::Director;

namespace {

// Passes decoding on and notes every file it was asked for.
class NotingDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& path) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths.push_back(path);
        }
        return inner_.decode(path);
    }
    std::vector<std::string> paths;

private:
    std::mutex mutex_;
    platform::SdlPictureDecoder inner_;
};

}  // namespace

void SceneEntryBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    auto& d = Director::instance();
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();

    // Which files the map's entry decodes.
    auto noting = std::make_shared<NotingDecoder>();
    d.pictures().setDecoder(noting);
    world.clear();
    world.run(QXMainScene::scene());
    std::vector<std::string> files = noting->paths;
    d.pictures().setDecoder(decoder);

    std::vector<std::shared_ptr<eng::Image>> held;
    auto entry = [&] { world.run(QXMainScene::scene()); };
    auto serial = [&] {
        for (const auto& f : files) held.push_back(decoder->decode(f));
    };
    // Untimed: the last map leaves and its pictures go, as the serial loop's do.
    auto fresh = [&] {
        world.clear();
        held.clear();
    };

    table.note("scene entry: the map decodes " + std::to_string(files.size()) + " pictures; " +
               std::to_string(BenchWorld::cores()) + " cores here");
    const int saved = d.pictures().workers();
    for (int workers : {1, 2, 4}) {
        bool pinned = BenchWorld::pinToCores(workers);
        d.pictures().setWorkers(workers);
        auto r = SideBySide::compare(entry, serial, rounds, 1, fresh);
        BenchWorld::unpin();
        double goal = workers == 1 ? 1.10 : workers == 2 ? 1.0 : 0.5;
        std::string figure = "scene entry: map, " + std::to_string(workers) + " worker" + (workers > 1 ? "s" : "") +
                             " on " + std::to_string(pinned ? workers : BenchWorld::cores()) +
                             (workers > 1 ? " cores" : " core");
        // With fewer cores than workers the goal cannot be shown here; the row still prints.
        table.atMost(figure, r.subject, r.limit, goal, pinned || workers == 1);
    }
    d.pictures().setWorkers(eng::PictureCache::defaultWorkers());
    auto r = SideBySide::compare(entry, serial, rounds, 1, fresh);
    table.atMost("scene entry: map, default " + std::to_string(d.pictures().workers()) + " workers, all cores",
                 r.subject, r.limit, BenchWorld::cores() >= 4 ? 0.5 : 1.0);
    d.pictures().setWorkers(saved);
    fresh();
}
