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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "PeakMemory.h"
#include "ResultTable.h"
#include "SceneFiles.h"
#include "ShownScreen.h"
#include "SideBySide.h"
#include "SpngDecoder.h"
#include "VirtualScreen.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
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

// One way of one switch: the times from the tap (negative: no new frame
// came), and its floors', round by round.
struct Way {
    std::string figure;
    std::vector<std::string> files;
    std::vector<double> tapped, ours, spng;
    int missed = 0;
    // The game process's private memory at its peak over all its switches
    // (set on the way out of the map, or to the reward; 0 if not read).
    double peak = 0;
    bool andBack = false;  // that process also tapped its way back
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
void measure(const std::string& name, const std::string& dir, std::vector<Way*> toGame, Way* toMap, int trips) {
    const std::string fb = dir + "/fb-" + name;
    std::filesystem::create_directories(fb);
    VirtualScreen server(kWidth, kHeight, fb);
    if (!server.ok()) return;
    const std::string tapFile = dir + "/tap-" + name;
    pid_t game = server.start({BenchWorld::program(), "--window-switch", name, tapFile, "--picks-at",
                               std::to_string(WindowScene::kPicksAt), "--data", dir + "/data-" + name, "--assets",
                               BenchWorld::assetDir(), "--seed", "1", "--window", "1024x768"});
    PeakMemory memory(game);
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
            way->tapped.push_back(t);
            if (t < 0) ++way->missed;
            ++round;
        }
    }
    if (x) XCloseDisplay(x);
    toGame.front()->peak = memory.stop();
    toGame.front()->andBack = toMap != nullptr;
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
    // A switch takes 10-50 ms against a floor of 5-35 ms that the load moves
    // by 2 x between runs: each tap is judged against its own round's floor.
    const int trips = rounds >= 15 ? 9 : 5;
    auto playing = std::make_shared<platform::PngPictureDecoder>();
    auto& d = eng::Director::instance();
    const int saved = d.pictures().workers();
    d.pictures().setWorkers(4);

    const std::optional<WindowScene> hub = WindowScene::home();
    if (!hub) {
        d.pictures().setWorkers(saved);
        return;
    }
    auto maker = [](const WindowScene& s) { return [s] { return s.make(WindowScene::kPicksAt); }; };
    const std::vector<std::string> mapFiles = SceneFiles::of(world, maker(*hub), playing);
    std::vector<std::unique_ptr<Way>> ways;
    auto way = [&](std::string figure, std::vector<std::string> files) {
        ways.push_back(std::make_unique<Way>());
        ways.back()->figure = std::move(figure);
        ways.back()->files = std::move(files);
        return ways.back().get();
    };
    for (const WindowScene& s : WindowScene::all()) {
        if (s.hub()) continue;
        if (s.reward) {
            // The reward over its game: the files it adds to the game's.
            SceneFiles::of(world, maker(s), playing);
            world.run(s.make(WindowScene::kPicksAt));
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
            measure(s.name(), dir, {way("tap: " + s.className + " to its reward", rewardFiles)}, nullptr, trips);
            continue;
        }
        if (!s.mapButton && !s.descriptor()->popUp) {
            table.note("tap: " + s.className + " has no way in from the map, not measured");
            continue;
        }
        Way* there = way("tap: map to " + s.className, SceneFiles::of(world, maker(s), playing));
        Way* back = way("tap: " + s.className + " to map", mapFiles);
        measure(s.name(), dir, {there}, back, trips);
    }
    d.pictures().setWorkers(saved);

    // What an empty window holds, under the same kind of server, for the memory rows.
    double empty = 0;
    {
        VirtualScreen server(kWidth, kHeight);
        pid_t floor =
            server.ok() ? server.start({BenchWorld::program(), "--window-floor", "present", "-", "60", "10"}) : -1;
        if (floor > 0) {
            sleepFor(5);
            empty = PeakMemory::privateBytes(floor);
            kill(floor, SIGTERM);
            waitpid(floor, nullptr, 0);
        }
    }
    // What a phone gives a page, little more: the peak of a switch's process
    // (both scenes, and what one holds while the other enters) within it.
    constexpr double kSceneMemory = 64.0 * 1024 * 1024;
    auto mebibytes = [](double bytes) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024.0));
        return std::string(buf);
    };

    for (const auto& w : ways) {
        // The faster decoder is the floor, and the ratio the median of each
        // round's tap against that decoder's time in the same round.
        const std::vector<double>& floors = median(w->ours) <= median(w->spng) ? w->ours : w->spng;
        std::vector<double> times, ratios;
        for (size_t i = 0; i < w->tapped.size() && i < floors.size(); ++i) {
            if (w->tapped[i] < 0 || floors[i] <= 0) continue;
            times.push_back(w->tapped[i]);
            ratios.push_back(w->tapped[i] / floors[i]);
        }
        const bool ran = !ratios.empty();
        const double ratio = ran ? median(ratios) : 0;
        table.add(ResultTable::Row{
            w->figure + ", from the tap vs 4-thread decode", ran ? ResultTable::seconds(median(times)) : "-",
            ResultTable::seconds(median(floors)), ratio, "<= 1.10", ran && w->missed == 0 && ratio <= 1.1});
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: %zu taps (%d with no new frame), %zu files; 4-thread decode %s ours, %s libspng",
                      w->figure.c_str(), w->tapped.size() - static_cast<size_t>(w->missed), w->missed, w->files.size(),
                      ResultTable::seconds(median(w->ours)).c_str(), ResultTable::seconds(median(w->spng)).c_str());
        table.note(line);
        if (w->peak <= 0) continue;
        const bool read = empty > 0;
        const double held = w->peak - empty;
        table.add(
            ResultTable::Row{w->figure + (w->andBack ? " and back" : "") + ", memory at its peak above an empty window",
                             read ? mebibytes(held) : "-", mebibytes(kSceneMemory), read ? held / kSceneMemory : 0,
                             "<= 1.00", read && held <= kSceneMemory});
    }
    std::error_code ec;
    if (!std::getenv("ZOO_BENCH_KEEP")) std::filesystem::remove_all(dir, ec);
}

static BenchRegistry::Add registered("tap", &TapSwitchBench::run);
