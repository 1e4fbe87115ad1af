#include "MemoryBench.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "BenchWorld.h"
#include "ResultTable.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/ImageButton.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "platform/OffscreenFrame.h"

using eng::Director;

namespace {

constexpr double kGrowthLimit = 2.0 * 1024 * 1024;

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Bytes the program holds on the heap, in every arena.
double liveHeap() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The same moment of every trip: the map's pictures all decoded, what the
// last scene let go freed, and free memory given back to the system.
void settle() {
    BenchWorld::finishDecoding();
    Director::instance().pictures().waitForRelease();
    malloc_trim(0);
}

std::string topFolder(const std::string& file) { return file.substr(0, file.find('/')); }

// The top folders of every picture the running scene's nodes show.
void shownFolders(const eng::Node* n, std::set<std::string>& out) {
    for (const auto& c : n->children()) {
        std::string file;
        if (auto* s = dynamic_cast<const eng::Sprite*>(c.get())) file = s->file();
        if (auto* b = dynamic_cast<const eng::ImageButton*>(c.get())) file = b->normalFile();
        if (auto* p = dynamic_cast<const eng::ProgressBar*>(c.get())) file = p->file();
        if (!file.empty()) out.insert(topFolder(file));
        shownFolders(c.get(), out);
    }
}

// Cached pictures from a folder that nothing in the running scene shows from,
// and that the running scene does not declare (it preloads what it shows
// later): what an earlier scene left behind.
int leftBehind(std::string& example) {
    auto& d = Director::instance();
    std::set<std::string> folders, declared;
    if (auto* scene = d.runningScene()) {
        shownFolders(scene, folders);
        if (!scene->children().empty()) {
            if (auto* layer = dynamic_cast<const BasicLayer*>(scene->children().front().get())) {
                if (const SceneDescriptor* own = layer->descriptor()) {
                    for (const auto& n : own->assetNames()) declared.insert(n);
                }
            }
        }
    }
    int stale = 0;
    for (const auto& name : d.pictures().names()) {
        if (!folders.count(topFolder(name)) && !declared.count(name)) {
            if (stale++ == 0) example = name;
        }
    }
    return stale;
}

}  // namespace

void MemoryBench::run(BenchWorld& world, ResultTable& table, int trips) {
    auto& d = Director::instance();
    // The round trip goes to game 1, find the goods: its pictures are the biggest share of a game's.
    const auto games = SceneDescriptor::games();
    const auto home = WindowScene::home();
    if (!home || games.empty() || !SceneRoutes::has(games.front()->route)) {
        table.note("memory: no game scene to go to yet");
        return;
    }
    auto frame = platform::OffscreenFrame::create(1024, 768);
    world.clear();
    world.run(SceneRoutes::make(home->route()));

    int stale = 0, wrongScene = 0;
    size_t mostPictures = 0;
    std::string example;
    // A visit: its frames (the map's long enough for a pop-up), one drawn frame, then the check.
    auto visit = [&](const std::string& route, int frames, const char* scene) {
        SceneRoutes::go(route);
        BenchWorld::frames(frames);
        if (frame) frame->render();
        if (!d.runningScene() || d.runningScene()->className() != scene) ++wrongScene;
        stale += leftBehind(example);
        mostPictures = std::max(mostPictures, d.pictures().size());
    };
    auto trip = [&] {
        visit(games.front()->route, 30, games.front()->className.c_str());
        visit(home->route(), 70, home->className.c_str());
    };

    trip();
    settle();
    double before = residentBytes(), liveBefore = liveHeap();
    for (int i = 1; i < trips; ++i) trip();
    settle();
    double after = residentBytes(), liveAfter = liveHeap();
    double growth = after - before, liveGrowth = liveAfter - liveBefore;

    auto mb = [](double bytes) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f MB", bytes / (1024 * 1024));
        return std::string(buf);
    };
    const std::string over = " over " + std::to_string(trips) + " round trips";
    table.add(ResultTable::Row{"memory: heap held, growth" + over, mb(liveGrowth), mb(kGrowthLimit),
                               liveGrowth / kGrowthLimit, "< 1.00", liveGrowth < kGrowthLimit});
    table.add(ResultTable::Row{"memory: RSS growth" + over, mb(growth), mb(kGrowthLimit), growth / kGrowthLimit,
                               "< 1.00", growth < kGrowthLimit});
    table.add(ResultTable::Row{"memory: pictures left from the last scene", std::to_string(stale), "0",
                               static_cast<double>(stale), "== 0", stale == 0 && wrongScene == 0});
    char rss[64];
    std::snprintf(rss, sizeof rss, "%.1f MB after the first trip, %.1f MB", before / (1024 * 1024),
                  after / (1024 * 1024));
    table.note(std::string("memory: resident ") + rss + " at the end; at most " + std::to_string(mostPictures) +
               " pictures cached" + (stale ? "; e.g. left behind: " + example : "") +
               (wrongScene ? "; " + std::to_string(wrongScene) + " switches missed" : ""));
    world.clear();
}
