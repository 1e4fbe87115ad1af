#include "TapSwitchBench.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "ResultTable.h"
#include "SceneFiles.h"
#include "ShownScreen.h"
#include "SideBySide.h"
#include "SpngDecoder.h"
#include "VirtualScreen.h"
#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "map/QXMainScene.h"
#include "platform/PngPictureDecoder.h"

// Last: X11 defines names (None, Status) that the game's headers use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// A frame of the new scene has come when this share of the screen changed;
// an animation of the old scene or a button pressed changes far less.
constexpr double kNewScene = 0.5;
// Every 8th pixel of every 8th row: 12,288 of them, read in well under a millisecond.
constexpr int kSampleStep = 8;
// How long a finger rests on the glass before it lifts.
constexpr double kPress = 0.04;
// Longest wait for a scene to be ready for its tap, and for the new frame after it.
constexpr double kReadyWait = 20, kFrameWait = 5;

std::string self() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct Ready {
    int sequence = 0;
    std::string where;
    int x = 0, y = 0;
};

// Waits for the game to write a tap newer than `after`.
bool waitReady(const std::string& file, int after, Ready& ready) {
    const double until = SideBySide::now() + kReadyWait;
    while (SideBySide::now() < until) {
        std::ifstream in(file);
        Ready r;
        if (in >> r.sequence >> r.where >> r.x >> r.y && r.sequence > after) {
            ready = r;
            return true;
        }
        sleepFor(0.02);
    }
    return false;
}

// A tap at (x, y); seconds from its release to the first frame of another
// scene on the screen, or a negative number if none came.
double tapToFrame(Display* x, const ShownScreen& screen, int px, int py) {
    XTestFakeMotionEvent(x, 0, px, py, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    sleepFor(kPress);
    // After the press, so that a button shown pressed is part of what was there.
    std::vector<uint32_t> before, now;
    screen.sample(kWidth, kHeight, kSampleStep, before);
    const double released = SideBySide::now();
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    while (SideBySide::now() - released < kFrameWait) {
        screen.sample(kWidth, kHeight, kSampleStep, now);
        if (ShownScreen::differing(before, now) >= kNewScene) return SideBySide::now() - released;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return -1;
}

// One way of one switch: the times from the tap, and its floor's in the same rounds.
struct Way {
    std::string figure;
    std::vector<std::string> files;
    std::vector<double> tapped, ours, spng;
    int missed = 0;
};

// Decodes the way's files on 4 threads with each decoder, the order swapping
// every round, while the game rests before the tap.
void floorRound(Way& way, int round) {
    platform::PngPictureDecoder ours;
    SpngDecoder spng;
    std::vector<std::shared_ptr<eng::Image>> held;
    auto timed = [&](eng::PictureDecoder& decoder, std::vector<double>& into) {
        double t0 = SideBySide::now();
        SceneFiles::decode(decoder, way.files, 4, held);
        into.push_back(SideBySide::now() - t0);
        held.clear();
    };
    if (round % 2) {
        timed(spng, way.spng);
        timed(ours, way.ours);
    } else {
        timed(ours, way.ours);
        timed(spng, way.spng);
    }
}

// One game process switching to and fro; `ways` by what the tap leaves for.
void measure(const std::string& route, const std::string& dir, std::vector<Way*> toGame, Way* toMap, int trips) {
    const std::string fb = dir + "/fb-" + route;
    std::filesystem::create_directories(fb);
    VirtualScreen server(kWidth, kHeight, fb);
    if (!server.ok()) return;
    const std::string tapFile = dir + "/tap-" + route;
    pid_t game = server.start({self(), "--window-switch", route, tapFile, "--data", dir + "/data-" + route, "--assets",
                               BenchWorld::assetDir(), "--seed", "1", "--window", "1024x768"});
    Display* x = XOpenDisplay(server.display().c_str());
    ShownScreen screen(fb);
    if (game > 0 && x && screen.ok()) {
        Ready ready;
        int gameRound = 0, mapRound = 0;
        while ((gameRound < trips || (toMap && mapRound < trips)) && waitReady(tapFile, ready.sequence, ready)) {
            Way* way = ready.where == "map" ? toMap : toGame.front();
            int& round = ready.where == "map" ? mapRound : gameRound;
            if (!way) break;
            floorRound(*way, round);
            double t = tapToFrame(x, screen, ready.x, ready.y);
            if (t < 0) {
                ++way->missed;
            } else {
                way->tapped.push_back(t);
            }
            ++round;
        }
    }
    if (x) XCloseDisplay(x);
    if (game > 0) {
        kill(game, SIGTERM);
        waitpid(game, nullptr, 0);
    }
}

}  // namespace

void TapSwitchBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) {
        table.note("tap: no Xvfb here, rows skipped");
        return;
    }
    char tmpl[] = "/tmp/zoo-bench-tap-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return;
    const std::string dir = made;
    const int trips = rounds >= 15 ? 7 : 3;
    auto playing = std::make_shared<platform::PngPictureDecoder>();
    auto& d = eng::Director::instance();
    const int saved = d.pictures().workers();
    d.pictures().setWorkers(4);

    const std::vector<std::string> mapFiles = SceneFiles::of(
        world, [] { return QXMainScene::scene(); }, playing);
    std::vector<std::unique_ptr<Way>> ways;
    auto way = [&](std::string figure, std::vector<std::string> files) {
        ways.push_back(std::make_unique<Way>());
        ways.back()->figure = std::move(figure);
        ways.back()->files = std::move(files);
        return ways.back().get();
    };
    for (const SceneDescriptor* described : SceneDescriptor::all()) {
        if (described->route == "Map" || !described->scene) continue;
        Way* there = way("tap: map to " + described->className, SceneFiles::of(world, described->scene, playing));
        Way* back = way("tap: " + described->className + " to map", mapFiles);
        measure(described->route, dir, {there}, back, trips);
    }
    // The reward over find the goods: the files it adds to the game's.
    world.clear();
    SceneFiles::of(world, SceneDescriptor::find("FindGoods")->scene, playing);
    world.run(SceneDescriptor::find("FindGoods")->scene());
    SceneFiles::complete();
    std::vector<std::string> rewardFiles = SceneFiles::during(
        [&] {
            for (const auto& child : d.runningScene()->children()) {
                if (auto* layer = dynamic_cast<BasicLayer*>(child.get())) layer->wonderful(3);
            }
            BenchWorld::frame();
            SceneFiles::complete();
        },
        playing);
    world.clear();
    Way* reward = way("tap: QXFindGoodsScene to its reward", rewardFiles);
    measure("Reward", dir, {reward}, nullptr, trips);
    d.pictures().setWorkers(saved);

    for (const auto& w : ways) {
        double floor = std::min(median(w->ours), median(w->spng));
        bool ran = !w->tapped.empty() && floor > 0;
        double ratio = ran ? median(w->tapped) / floor : 0;
        table.add(ResultTable::Row{w->figure + ", from the tap vs 4-thread decode",
                                   ran ? ResultTable::seconds(median(w->tapped)) : "-", ResultTable::seconds(floor),
                                   ratio, "<= 1.10", ran && w->missed == 0 && ratio <= 1.1});
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: %zu taps (%d with no new frame), %zu files; 4-thread decode %s ours, %s libspng",
                      w->figure.c_str(), w->tapped.size(), w->missed, w->files.size(),
                      ResultTable::seconds(median(w->ours)).c_str(), ResultTable::seconds(median(w->spng)).c_str());
        table.note(line);
    }
    std::error_code ec;
    if (!std::getenv("ZOO_BENCH_KEEP")) std::filesystem::remove_all(dir, ec);
}

static BenchRegistry::Add registered("tap", &TapSwitchBench::run);
