#include "SceneEntryBench.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "BenchWorld.h"
#include "ResultTable.h"
#include "SceneFiles.h"
#include "SideBySide.h"
#include "SpngDecoder.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/SceneDescriptor.h"
#include "platform/OffscreenFrame.h"
#include "platform/PngPictureDecoder.h"
#include "platform/SdlPictureDecoder.h"

using eng::Director;

namespace {

// A new hub, its picks at entry made as at the one second every row uses.
std::shared_ptr<eng::Scene> hub() {
    auto home = WindowScene::home();
    return home ? home->make(WindowScene::kPicksAt) : nullptr;
}

// The same for another scene.
std::function<std::shared_ptr<eng::Scene>()> madeAtOneSecond(const SceneDescriptor& d) {
    WindowScene s;
    s.className = d.className;
    return [s] { return s.make(WindowScene::kPicksAt); };
}

// The decoded bytes copied: what no decoder can beat. It holds the images it
// copies from, which the decoding it is timed against lets go of.
class CopiedPixels {
public:
    explicit CopiedPixels(const std::vector<std::shared_ptr<eng::Image>>& images) : images_(images) {
        for (const auto& img : images_) {
            if (!img) continue;
            size_t n = static_cast<size_t>(img->pitch()) * static_cast<size_t>(img->height());
            sources_.emplace_back(img->pixels(), n);
            bytes_ += n;
        }
    }
    void copy(std::vector<std::vector<uint8_t>>& into) const {
        into.resize(sources_.size());
        for (size_t i = 0; i < sources_.size(); ++i) {
            into[i].resize(sources_[i].second);
            std::memcpy(into[i].data(), sources_[i].first, sources_[i].second);
        }
    }
    size_t bytes() const { return bytes_; }

private:
    std::vector<std::shared_ptr<eng::Image>> images_;
    std::vector<std::pair<const uint8_t*, size_t>> sources_;
    size_t bytes_ = 0;
};

}  // namespace

void SceneEntryBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    if (!WindowScene::home()) {
        table.note("scene entry: no hub scene declared");
        return;
    }
    auto& d = Director::instance();
    auto decoder = std::make_shared<platform::PngPictureDecoder>();

    // Which files the map's entry decodes.
    world.clear();
    std::vector<std::string> files = SceneFiles::during([&] { world.run(hub()); }, decoder);

    std::vector<std::shared_ptr<eng::Image>> held;
    // The entry and every picture it asked for decoded.
    auto entry = [&] {
        world.run(hub());
        SceneFiles::complete();
    };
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
        // With workers, what the cores given can do just now, in the same
        // rounds: the same files decoded on as many plain threads.
        auto plain = [&] { SceneFiles::decode(*decoder, files, workers, held); };
        SideBySide::Result r, f;
        if (workers == 1) {
            r = SideBySide::compare(entry, serial, rounds, 1, fresh);
        } else {
            std::tie(r, f) = SideBySide::compareWithFloor(entry, serial, plain, rounds, 1, fresh);
        }
        BenchWorld::unpin();
        double goal = workers == 1 ? 1.10 : workers == 2 ? 1.0 : 0.5;
        const std::string cores =
            std::to_string(pinned ? workers : BenchWorld::cores()) + (workers > 1 ? " cores" : " core");
        std::string figure =
            "scene entry: map, " + std::to_string(workers) + " worker" + (workers > 1 ? "s" : "") + " on " + cores;
        // With fewer cores than workers the goal cannot be shown here; the row still prints.
        table.atMost(figure, r.subject, r.limit, goal, pinned || workers == 1);
        if (workers > 1)
            table.floor("scene entry: map, its files on " + std::to_string(workers) + " plain threads on " + cores +
                            " vs serial",
                        f.subject, f.limit);
    }
    d.pictures().setWorkers(eng::PictureCache::defaultWorkers());
    const int workers = d.pictures().workers();
    auto [r, f] = SideBySide::compareWithFloor(
        entry, serial, [&] { SceneFiles::decode(*decoder, files, workers, held); }, rounds, 1, fresh);
    table.atMost("scene entry: map, default " + std::to_string(workers) + " workers, all cores", r.subject, r.limit,
                 BenchWorld::cores() >= 4 ? 0.5 : 1.0);
    table.floor("scene entry: map, its files on " + std::to_string(workers) + " plain threads, all cores vs serial",
                f.subject, f.limit);
    d.pictures().setWorkers(saved);
    fresh();

    decoders(files, table, rounds);
    switches(world, table, rounds);
}

void SceneEntryBench::decoders(const std::vector<std::string>& files, ResultTable& table, int rounds) {
    platform::PngPictureDecoder adopted;
    platform::SdlPictureDecoder sdl;
    SpngDecoder spng;
    std::vector<std::shared_ptr<eng::Image>> held;
    auto serial = [&](eng::PictureDecoder& dec) {
        return [&] {
            held.clear();
            for (const auto& f : files) held.push_back(dec.decode(f));
        };
    };
    auto r = SideBySide::compare(serial(adopted), serial(sdl), rounds);
    table.atMost("decode: map serially, libdeflate (adopted) vs SDL_image", r.subject, r.limit, 0.75);
    r = SideBySide::compare(serial(adopted), serial(spng), rounds);
    table.atMost("decode: map serially, libdeflate (adopted) vs libspng", r.subject, r.limit, 1.1);

    // Same pixels from both, or the adopted decoder would change what a child sees.
    size_t differ = 0;
    for (const auto& f : files) {
        auto a = adopted.decode(f), b = sdl.decode(f);
        bool same = a && b && a->width() == b->width() && a->height() == b->height();
        for (int y = 0; same && y < a->height(); ++y)
            same = std::memcmp(a->pixels() + static_cast<ptrdiff_t>(y) * a->pitch(),
                               b->pixels() + static_cast<ptrdiff_t>(y) * b->pitch(),
                               static_cast<size_t>(a->width()) * 4) == 0;
        differ += same ? 0 : 1;
    }
    table.add(ResultTable::Row{"decode: pictures whose pixels differ from SDL_image", std::to_string(differ),
                               std::to_string(files.size()) + " files", static_cast<double>(differ), "== 0",
                               differ == 0});

    serial(adopted)();
    CopiedPixels pixels(held);
    std::vector<std::vector<uint8_t>> copies;
    r = SideBySide::compare(
        serial(adopted), [&] { pixels.copy(copies); }, rounds);
    table.floor("decode: map serially, libdeflate vs copying its pixels", r.subject, r.limit);
    table.note("decode: the map's pictures are " + std::to_string(pixels.bytes() / 1024 / 1024) + " MiB decoded");
    held.clear();
}

void SceneEntryBench::switches(BenchWorld& world, ResultTable& table, int rounds) {
    auto& d = Director::instance();
    auto frame = platform::OffscreenFrame::create(1024, 768);
    if (!frame) return;
    platform::PngPictureDecoder decoder;
    std::vector<std::shared_ptr<eng::Image>> held;
    const int saved = d.pictures().workers();
    d.pictures().setWorkers(4);
    auto playing = std::make_shared<platform::PngPictureDecoder>();
    const std::vector<std::string> mapFiles = SceneFiles::of(world, &hub, playing);
    const std::string hubClass = WindowScene::home()->className;
    for (const SceneDescriptor* described : SceneDescriptor::all()) {
        const SceneDescriptor& entry = *described;
        if (!entry.scene || entry.className == hubClass) continue;
        const auto scene = madeAtOneSecond(entry);
        std::vector<std::string> files = SceneFiles::of(world, scene, playing);
        // Leave the map, enter the scene, draw its first frame.
        auto there = [&] {
            d.replaceScene(scene());
            BenchWorld::frame();
            frame->render();
        };
        auto fromMap = [&] {
            world.clear();
            world.run(hub());
            SceneFiles::complete();
            held.clear();
        };
        // A switch and its floor take a few milliseconds, within the noise of
        // a busy machine: twice the rounds, each judged on its own.
        auto r = SideBySide::compare(
            there, [&] { SceneFiles::decode(decoder, files, 4, held); }, 2 * rounds, 1, fromMap);
        table.atMostPerRound(std::string("switch: map to ") + entry.className + " vs 4-thread decode", r.subject,
                             r.limit, r.perRound, 1.1);
        table.note(std::string("switch: ") + entry.className + " decodes " + std::to_string(files.size()) +
                   " pictures at entry");
        // And back: leave the scene, enter a new map, draw its first frame.
        auto back = [&] {
            d.replaceScene(hub());
            BenchWorld::frame();
            frame->render();
        };
        auto fromScene = [&] {
            world.clear();
            world.run(scene());
            SceneFiles::complete();
            held.clear();
        };
        r = SideBySide::compare(
            back, [&] { SceneFiles::decode(decoder, mapFiles, 4, held); }, 2 * rounds, 1, fromScene);
        table.atMostPerRound(std::string("switch: ") + entry.className + " to map vs 4-thread decode", r.subject,
                             r.limit, r.perRound, 1.1);
    }
    // The map as the first scene: its first frame drawn, its other pictures still decoding.
    auto first = [&] {
        world.run(hub());
        frame->render();
    };
    world.run(hub());
    SceneFiles::complete();
    const std::vector<std::string> mapNames = d.pictures().names();
    world.clear();
    // The same first frame after every picture was preloaded on 4 workers, as before.
    auto afterFullPreload = [&] {
        d.pictures().preload(mapNames);
        world.run(hub());
        frame->render();
    };
    auto again = [&] {
        world.clear();
        held.clear();
    };
    auto r = SideBySide::compare(first, afterFullPreload, rounds, 1, again);
    table.atMost("switch: the map's first frame vs the same after its full preload", r.subject, r.limit, 0.6);
    r = SideBySide::compare(
        first, [&] { SceneFiles::decode(decoder, mapFiles, 4, held); }, rounds, 1, again);
    table.floor("switch: the map's first frame vs 4-thread decode of all its files", r.subject, r.limit);
    d.pictures().setWorkers(saved);
    world.clear();
}
