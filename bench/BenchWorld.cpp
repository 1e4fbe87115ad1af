#include "BenchWorld.h"

#include <SDL_image.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Chance.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Heap.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "framework/SceneRoutes.h"
#include "platform/PngPictureDecoder.h"
#include "store/Store.h"

#ifndef ZOO_ASSET_DIR
#define ZOO_ASSET_DIR "assets"
#endif

using eng::Director;

BenchWorld::BenchWorld() {
    char tmpl[] = "/tmp/zoo-bench-XXXXXX";
    char* made = mkdtemp(tmpl);
    dataDir_ = made ? made : "/tmp";
    eng::Files::setWritableDir(dataDir_);
    eng::Files::setAssetRoots({assetDir()});
    eng::Clock::useVirtual(1'800'000'000);
    eng::Chance::seed(1);
    // As the runner does: the decoder's formats are set up before any worker decodes.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // As the game's window does: pictures get mappings of their own. Left to
    // the C library, the heap keeps the freed pixels of every earlier row, and
    // a row's two sides then meet a heap the rows before it shaped: a game's
    // entry, which gives freed memory back, came 10-15 % slower than the same
    // decodes after the map's switch rows, and not when run alone.
    eng::Heap::keepLargeBlocksOut();
    eng::Log::setSink([](const std::string&) {});
    auto& d = Director::instance();
    d.reset();
    d.pictures().setDecoder(std::make_shared<platform::PngPictureDecoder>());
    d.pictures().setWorkers(eng::PictureCache::defaultWorkers());
    dm_init();
    SceneRoutes::install();
    clear();
}

BenchWorld::~BenchWorld() {
    Director::instance().reset();
    dm_exit();
    eng::Log::setSink(nullptr);
    eng::Clock::useReal();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void BenchWorld::clear() {
    auto& d = Director::instance();
    d.reset();
    d.setView(eng::View::create("bench"));
    d.view()->setDesignResolution(eng::Size(1024, 768), eng::View::Fit::Stretch);
    // The last scene's pixels are freed before anything is timed.
    d.pictures().waitForRelease();
}

void BenchWorld::run(std::shared_ptr<eng::Scene> scene) {
    Director::instance().runFirstScene(std::move(scene));
    frame();
}

void BenchWorld::frame() { Director::instance().tick(1.0 / 60); }

void BenchWorld::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

std::vector<std::string> BenchWorld::picturesAskedFor() {
    auto& pictures = Director::instance().pictures();
    std::vector<std::string> out;
    for (const auto& name : pictures.names()) {
        if (!pictures.sleeping(name)) out.push_back(name);
    }
    return out;
}

void BenchWorld::finishDecoding() {
    auto& pictures = Director::instance().pictures();
    std::vector<std::shared_ptr<eng::Texture>> held;
    std::vector<eng::Texture*> decoding;
    for (const auto& name : picturesAskedFor()) {
        auto t = pictures.load(name);
        if (t && t->pending()) decoding.push_back(t.get());
        held.push_back(std::move(t));
    }
    pictures.finish(decoding);
    pictures.collect();
}

std::string BenchWorld::program() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string BenchWorld::assetDir() {
    if (const char* env = std::getenv("ZOO_BENCH_ASSETS")) return env;
    return ZOO_ASSET_DIR;
}

namespace {
cpu_set_t& allowedCores() {
    static cpu_set_t set = [] {
        cpu_set_t s;
        CPU_ZERO(&s);
        sched_getaffinity(0, sizeof s, &s);
        return s;
    }();
    return set;
}

// Every thread of the process, so that threads already started (the picture
// cache keeps its helpers) are held to the same cores.
bool pinAll(const cpu_set_t& set) {
    bool ok = true;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        pid_t tid = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
        ok = sched_setaffinity(tid, sizeof set, &set) == 0 && ok;
    }
    return ok && !ec;
}

// Idle time of every core so far, from /proc/stat, in clock ticks.
std::map<int, double> idleTicks() {
    std::map<int, double> idle;
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        int cpu = -1;
        unsigned long long user, nice, system, idleT, iowait;
        if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu", &cpu, &user, &nice, &system, &idleT, &iowait) ==
            6)
            idle[cpu] = static_cast<double>(idleT + iowait);
    }
    return idle;
}

}  // namespace

bool BenchWorld::pinToCores(int n) {
    cpu_set_t& all = allowedCores();
    if (CPU_COUNT(&all) < n) return false;
    // The cores the rest of the machine leaves idlest just now: on a machine
    // shared with other work the first cores may be the busiest.
    auto before = idleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto after = idleTicks();
    std::vector<std::pair<double, int>> order;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &all)) order.emplace_back(-(after[c] - before[c]), c);
    }
    std::stable_sort(order.begin(), order.end());
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int i = 0; i < n; ++i) CPU_SET(order[static_cast<size_t>(i)].second, &some);
    return pinAll(some);
}

void BenchWorld::unpin() { pinAll(allowedCores()); }

int BenchWorld::cores() {
    cpu_set_t set;
    set = allowedCores();
    if (CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
