#include "WindowBench.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "PeakMemory.h"
#include "RecordingCanvas.h"
#include "RestingApp.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "VirtualScreen.h"
#include "WindowScene.h"
#include "engine/Chance.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ScreenChanges.h"
#include "engine/Sprite.h"
#include "platform/OffscreenFrame.h"
#include "platform/PngPictureDecoder.h"

#ifndef ZOO_GAME_BINARY
#define ZOO_GAME_BINARY "zoo"
#endif

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// A scene left untouched: seconds for its entry (and the reward's stars, and
// the droppings' animal walking off) before measuring, then seconds measured.
constexpr double kSettle = 10, kMeasure = 20;
// A frame drawn anew every tick: seconds for start-up, then seconds measured.
constexpr double kFrameSettle = 4, kFrameMeasure = 6;
// A scene's start that no second of the picks searched gave.
constexpr size_t kNotFound = static_cast<size_t>(-1);

std::string procFile(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), name);
    return path;
}

// User and system processor seconds of a process so far, from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream in(procFile(pid, "stat"));
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    // After the name: state, then ten fields, then user and system ticks.
    unsigned long user = 0, system = 0;
    if (std::sscanf(all.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
        2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", 100 * share);
    return buf;
}

std::string mebibytes(double bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return buf;
}

struct Measured {
    double cpuShare = -1;  // of one core, while measured
    double resident = 0;   // bytes, at the end
    double peak = 0;       // bytes, the most read from its start to the end
};

// Waits `seconds`, reading each process's private memory every 50 ms into its peak.
void watch(const std::vector<pid_t>& pids, std::vector<Measured>& out, double seconds) {
    const double end = SideBySide::now() + seconds;
    for (double now = SideBySide::now(); now < end; now = SideBySide::now()) {
        for (size_t i = 0; i < pids.size(); ++i) {
            if (pids[i] > 0) out[i].peak = std::max(out[i].peak, PeakMemory::privateBytes(pids[i]));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(0.05, end - now)));
    }
}

// Runs the programs at once, each in a window on an X server of its own, so
// that each sees the machine as the others do: processor time over `measure`
// seconds after `settle`, and private memory at the end and at its peak.
std::vector<Measured> together(const std::vector<std::vector<std::string>>& programs, double settle, double measure) {
    std::vector<std::unique_ptr<VirtualScreen>> servers;
    std::vector<pid_t> pids;
    for (const auto& args : programs) {
        servers.push_back(std::make_unique<VirtualScreen>());
        pids.push_back(servers.back()->start(args));
    }
    std::vector<Measured> out(programs.size());
    watch(pids, out, settle);
    std::vector<double> c0;
    for (pid_t pid : pids) c0.push_back(pid > 0 ? cpuSeconds(pid) : -1);
    double t0 = SideBySide::now();
    watch(pids, out, measure);
    double t1 = SideBySide::now();
    for (size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] <= 0) continue;
        double c1 = cpuSeconds(pids[i]);
        out[i].resident = PeakMemory::privateBytes(pids[i]);
        out[i].peak = std::max(out[i].peak, out[i].resident);
        if (c0[i] >= 0 && c1 >= 0) out[i].cpuShare = (c1 - c0[i]) / (t1 - t0);
    }
    for (pid_t pid : pids) {
        if (pid > 0) kill(pid, SIGTERM);
    }
    for (pid_t pid : pids) {
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A run measured in every round; its medians.
struct Series {
    std::vector<double> cpu, resident, peaks;
    void add(const Measured& m) {
        if (m.cpuShare < 0) return;
        cpu.push_back(m.cpuShare);
        resident.push_back(m.resident);
        peaks.push_back(m.peak);
    }
    double share() const { return median(cpu); }
    double memory() const { return median(resident); }
    double peak() const { return median(peaks); }
    bool ran() const { return !cpu.empty(); }
};

// What a scene shows after resting, to draw again straight in the floor program.
std::string writePictures(const std::string& file, const std::vector<RecordingCanvas::Picture>& pictures) {
    std::ofstream out(file);
    for (const auto& p : pictures) {
        out << eng::Files::fullPath(p.texture->file()) << ' ' << p.src.origin.x << ' ' << p.src.origin.y << ' '
            << p.src.size.width << ' ' << p.src.size.height << ' ' << p.dst.minX() << ' ' << kHeight - p.dst.maxY()
            << ' ' << p.dst.size.width << ' ' << p.dst.size.height << ' ' << p.flipX << '\n';
    }
    return file;
}

// A scene left untouched, as the window benchmark leaves the game.
struct Resting {
    explicit Resting(WindowScene s) : scene(std::move(s)), name(scene.name()), figure(scene.figure) {}
    WindowScene scene;
    std::string name;    // for --window-game
    std::string figure;  // for the table
    // The second of the picks for each of its starts that holds other
    // pictures (one of them kPicksAt's); the programs resting in them.
    std::vector<long> startPicks;
    std::vector<size_t> startAt;
    // The programs playing it through from each start (from kPicksAt's alone
    // for a scene of one start); none for a scene with no player.
    std::vector<size_t> playAt;
    // What in-process measuring finds after settling.
    std::string pictures;  // file listing them
    int drawn = 0;         // frames of kMeasure seconds a window draws
    int marked = 0;        // frames after which a node said it changed
    int offScreenActions = 0;
    double decoded = 0;  // bytes of the pictures it holds, those decoded ahead included
    double ahead = 0;    // bytes of those decoded ahead
};

// Sprites that run actions while wholly off screen or hidden.
int offScreenActions(const eng::Node* n, bool shown) {
    int count = 0;
    for (const auto& c : n->children()) {
        bool seen = shown && c->visible();
        if (c->children().empty() && dynamic_cast<const eng::Sprite*>(c.get()) && c->actionCount() > 0) {
            eng::Rect box = c->toWorld().apply(eng::Rect(0, 0, c->contentSize().width, c->contentSize().height));
            if (!seen || !box.overlaps(eng::Rect(0, 0, kWidth, kHeight))) ++count;
        }
        count += offScreenActions(c.get(), seen);
    }
    return count;
}

}  // namespace

void WindowBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) {
        table.note("window: no Xvfb here, rows skipped");
        return;
    }
    char tmpl[] = "/tmp/zoo-bench-window-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return;
    const std::string dir = made;
    auto frame = platform::OffscreenFrame::create(kWidth, kHeight);
    if (!frame) return;
    auto& d = eng::Director::instance();

    std::vector<Resting> scenes;
    for (const WindowScene& s : WindowScene::all()) scenes.emplace_back(s);
    if (scenes.empty() || !scenes.front().scene.hub()) return;
    // A scene that may start in ways holding other pictures: a second of the
    // picks for each way, searched among the seconds after kPicksAt.
    for (auto& s : scenes) {
        const size_t n = s.scene.starts.size();
        if (!s.scene.startOf || n < 2) continue;
        s.startPicks.assign(n, -1);
        size_t found = 0;
        for (long at = WindowScene::kPicksAt; found < n && at < WindowScene::kPicksAt + 200; ++at) {
            world.clear();
            auto entered = s.scene.make(at);
            if (!entered) break;
            world.run(entered);
            const int start = s.scene.startOf(*entered);
            if (start < 0 || static_cast<size_t>(start) >= n || s.startPicks[static_cast<size_t>(start)] >= 0) continue;
            s.startPicks[static_cast<size_t>(start)] = at;
            ++found;
        }
    }
    // In this process first, on the virtual clock: what each scene draws at
    // rest, how many frames a window draws of it, and what it holds.
    for (auto& s : scenes) {
        world.clear();
        // The same random picks as the game runs below with "--seed 1" and "--picks-at".
        eng::Chance::seed(1);
        auto scene = RestingApp::make(s.name, false, WindowScene::kPicksAt);
        if (!scene) continue;
        world.run(scene);
        BenchWorld::frames(static_cast<int>(kSettle * 60));
        RecordingCanvas rec(frame->canvas());
        frame->canvas().beginFrame(d.designSize());
        d.draw(rec);
        frame->canvas().endFrame();
        s.pictures = writePictures(dir + "/" + s.name + ".txt", rec.pictures());
        d.frameDiffers(true);
        for (int i = 0; i < kMeasure * 60; ++i) {
            BenchWorld::frame();
            s.marked += eng::ScreenChanges::pending() ? 1 : 0;
            s.drawn += d.frameDiffers(false) ? 1 : 0;
        }
        if (d.runningScene()) s.offScreenActions = offScreenActions(d.runningScene(), true);
        for (const auto& name : BenchWorld::picturesAskedFor()) {
            if (auto t = d.pictures().load(name)) s.decoded += 4.0 * t->width() * t->height();
        }
        // At rest the window also decodes ahead the first pictures of where a
        // tap may lead, up to the cache's budget: those are held too.
        const double until = SideBySide::now() + 10;
        while (d.pictures().decodeAhead() && SideBySide::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            BenchWorld::frame();
        }
        const double held = static_cast<double>(d.pictures().heldBytes());
        s.ahead = held - s.decoded;
        s.decoded = held;
    }
    world.clear();

    const std::string seconds = std::to_string(kSettle + kMeasure + 5);
    const std::vector<std::string> options{"--data", dir + "/data", "--assets", BenchWorld::assetDir(),
                                           "--seed", "1",           "--window", "1024x768"};
    auto game = [&](const std::string& name, std::vector<std::string> extra, long at = WindowScene::kPicksAt) {
        std::vector<std::string> args{BenchWorld::program(), "--window-game", name, "--picks-at", std::to_string(at)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), options.begin(), options.end());
        return args;
    };
    const Resting& map = scenes[0];
    const double mapRate = std::max(1.0, map.drawn / kMeasure);

    // Every scene at rest, the map muted as well for its memory, the empty
    // window presenting at 60 Hz, and the floors drawing what the map and find
    // the goods show as often as they change: all at once, round after round.
    std::vector<std::vector<std::string>> programs;
    for (const auto& s : scenes) programs.push_back(game(s.name, {}));
    // A scene's other starts, for its memory; the one above is kPicksAt's.
    for (size_t i = 0; i < scenes.size(); ++i) {
        for (long at : scenes[i].startPicks) {
            if (at == WindowScene::kPicksAt) {
                scenes[i].startAt.push_back(i);
            } else if (at < 0) {
                scenes[i].startAt.push_back(kNotFound);
            } else {
                scenes[i].startAt.push_back(programs.size());
                programs.push_back(game(scenes[i].name, {}, at));
            }
        }
    }
    // And played through to its reward, from each start.
    for (auto& s : scenes) {
        if (!s.scene.player) continue;
        const std::vector<long> from = s.startPicks.empty() ? std::vector<long>{WindowScene::kPicksAt} : s.startPicks;
        for (long at : from) {
            s.playAt.push_back(at < 0 ? kNotFound : programs.size());
            if (at >= 0) programs.push_back(game(s.name, {"--play"}, at));
        }
    }
    const size_t mutedAt = programs.size();
    programs.push_back(game(map.name, {"--mute"}));
    const size_t presentAt = programs.size();
    programs.push_back({BenchWorld::program(), "--window-floor", "present", "-", "60", seconds});
    std::vector<size_t> drawAt(scenes.size(), 0);
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].scene.drawFloor || scenes[i].pictures.empty()) continue;
        drawAt[i] = programs.size();
        double rate = std::max(1.0, scenes[i].drawn / kMeasure);
        programs.push_back(
            {BenchWorld::program(), "--window-floor", "draw", scenes[i].pictures, std::to_string(rate), seconds});
    }
    std::vector<Series> series(programs.size());
    const int restRounds = rounds >= 15 ? 3 : 2;
    for (int r = 0; r < restRounds; ++r) {
        auto got = together(programs, kSettle, kMeasure);
        for (size_t i = 0; i < got.size(); ++i) series[i].add(got[i]);
    }
    const Series& presented = series[presentAt];

    // A frame at rest, drawn anew every tick through the game's window, and the
    // same pictures drawn straight at 60 Hz by a plain program: a frame's cost.
    const std::string frameSeconds = std::to_string(kFrameSettle + kFrameMeasure + 5);
    const std::vector<std::vector<std::string>> framePrograms{
        game(map.name, {"--every-frame", "--mute"}),
        {BenchWorld::program(), "--window-floor", "draw", map.pictures, "60", frameSeconds}};
    Series everyFrame, drawnStraight;
    const int frameRounds = rounds >= 15 ? 5 : 3;
    for (int r = 0; r < frameRounds; ++r) {
        auto got = together(framePrograms, kFrameSettle, kFrameMeasure);
        everyFrame.add(got[0]);
        drawnStraight.add(got[1]);
    }

    auto ratio = [](const Series& a, const Series& b) { return a.ran() && b.ran() ? a.share() / b.share() : 0; };
    auto both = [](const Series& a, const Series& b) { return a.ran() && b.ran(); };
    double frameRatio = ratio(everyFrame, drawnStraight);
    table.add(ResultTable::Row{"window: map at rest, every frame drawn anew, CPU vs the same pictures drawn straight",
                               percent(everyFrame.share()), percent(drawnStraight.share()), frameRatio, "<= 1.20",
                               both(everyFrame, drawnStraight) && frameRatio <= 1.2});
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Resting& s = scenes[i];
        const Series& rest = series[i];
        double vsPresent = ratio(rest, presented);
        table.add(ResultTable::Row{std::string("window: ") + s.figure + ", 20 s untouched, CPU vs presenting at 60 Hz",
                                   percent(rest.share()), percent(presented.share()), vsPresent, "<= 2.00",
                                   both(rest, presented) && vsPresent <= 2.0});
        if (drawAt[i]) {
            const Series& drawn = series[drawAt[i]];
            double vsDrawn = ratio(rest, drawn);
            char rate[32];
            std::snprintf(rate, sizeof rate, "%.0f Hz", std::max(1.0, s.drawn / kMeasure));
            table.add(ResultTable::Row{std::string("window: ") + s.figure + ", CPU vs its pictures drawn at " + rate,
                                       percent(rest.share()), percent(drawn.share()), vsDrawn, "<= 2.00",
                                       both(rest, drawn) && vsDrawn <= 2.0});
        }
    }
    for (const auto& s : scenes) {
        // Under the reward's full-screen cover the game may still move: marked, never drawn.
        const bool covered = s.scene.reward;
        int idle = s.marked - s.drawn;
        table.add(ResultTable::Row{std::string("window: ") + s.figure + ", frames marked with nothing new in sight",
                                   std::to_string(idle) + " of " + std::to_string(s.marked), "0",
                                   static_cast<double>(idle), covered ? "(cover)" : "== 0", covered || idle == 0,
                                   !covered});
    }
    for (const auto& s : scenes) {
        if (!s.scene.offScreenRow) continue;
        table.add(ResultTable::Row{std::string("window: ") + s.figure + ", sprites animating off screen or hidden",
                                   std::to_string(s.offScreenActions), "0", static_cast<double>(s.offScreenActions),
                                   "== 0", s.offScreenActions == 0});
    }
    const Series& muted = series[mutedAt];
    double above = muted.memory() - presented.memory();
    table.add(ResultTable::Row{"window: memory at the map above an empty window", mebibytes(above),
                               mebibytes(map.decoded), map.decoded > 0 ? above / map.decoded : 0, "<= 1.20",
                               both(muted, presented) && above <= 1.2 * map.decoded});
    // What a phone gives a page, little more: every scene within it at its
    // peak, from its start through its entry, its rest and what it decodes
    // ahead; a scene that starts in several ways in the one that holds the most.
    constexpr double kSceneMemory = 64.0 * 1024 * 1024;
    auto worstOf = [&](const std::vector<size_t>& programsOf, const std::vector<std::string>& names, size_t first,
                       std::string& each, bool& ran) {
        size_t worst = first;
        ran = first == kNotFound || both(series[first], presented);
        for (size_t k = 0; k < programsOf.size(); ++k) {
            const size_t at = programsOf[k];
            const bool measured = at != kNotFound && both(series[at], presented);
            ran = ran && measured;
            if (k < names.size())
                each += (each.empty() ? "" : ", ") + names[k] + " " +
                        (measured ? mebibytes(series[at].peak() - presented.memory()) + " (" +
                                        mebibytes(series[at].memory() - presented.memory()) + " at the end)"
                                  : std::string("not measured"));
            if (measured && (worst == kNotFound || series[at].peak() > series[worst].peak())) worst = at;
        }
        return worst;
    };
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Resting& s = scenes[i];
        std::string each;
        bool ran = false;
        const size_t worst = worstOf(s.startAt, s.scene.starts, i, each, ran);
        const double held = series[worst].peak() - presented.memory();
        const double rest = series[i].memory() - presented.memory();
        table.add(ResultTable::Row{std::string("window: ") + s.figure + ", memory at its peak above an empty window",
                                   mebibytes(held), mebibytes(kSceneMemory), held / kSceneMemory, "<= 1.00",
                                   ran && held <= kSceneMemory});
        table.note("window: " + s.figure + ", memory above an empty window at the end of its rest " + mebibytes(rest) +
                   (each.empty() ? "" : "; at its peak by its start: " + each));
    }
    // Played through by its player, to its end and its reward.
    for (const auto& s : scenes) {
        if (s.playAt.empty()) continue;
        std::string each;
        bool ran = false;
        const size_t worst =
            worstOf(s.playAt, s.playAt.size() > 1 ? s.scene.starts : std::vector<std::string>{}, kNotFound, each, ran);
        const bool measured = worst != kNotFound && ran;
        const double held = measured ? series[worst].peak() - presented.memory() : 0;
        table.add(ResultTable::Row{
            std::string("window: ") + s.figure + ", played to its reward, memory at its peak above an empty window",
            mebibytes(held), mebibytes(kSceneMemory), held / kSceneMemory, "<= 1.00",
            measured && held <= kSceneMemory});
        if (!each.empty()) table.note("window: " + s.figure + ", played to its reward, by its start: " + each);
    }
    for (const auto& s : scenes) {
        table.note(std::string("window: ") + s.figure + " draws " + std::to_string(s.drawn) + " of " +
                   std::to_string(static_cast<int>(kMeasure * 60)) + " frames after " +
                   std::to_string(static_cast<int>(kSettle)) + " s; " + std::to_string(s.offScreenActions) +
                   " sprites animate off screen or hidden, marking nothing");
    }
    table.note("window: private memory " + mebibytes(muted.memory()) + " at the map muted, " +
               mebibytes(series[0].memory()) + " with sound, " + mebibytes(presented.memory()) +
               " for an empty window; the map's pictures " + mebibytes(map.decoded) + " decoded, " +
               mebibytes(map.ahead) + " of them ahead");
    table.note("window: " + std::to_string(restRounds) + " rounds of all resting scenes at once, " +
               std::to_string(frameRounds) + " of the frame drawn anew; the map changes at " +
               std::to_string(static_cast<int>(mapRate)) + " Hz");
    std::error_code ec;
    if (!std::getenv("ZOO_BENCH_KEEP")) std::filesystem::remove_all(dir, ec);
}

int WindowBench::floor(int argc, char** argv) {
    if (argc < 6) return 2;
    const bool draw = std::strcmp(argv[2], "draw") == 0;
    const double rate = std::atof(argv[4]), seconds = std::atof(argv[5]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        bool flip;
    };
    std::vector<Draw> draws;
    std::map<std::string, SDL_Texture*> textures;
    bool covered = false;
    if (draw) {
        platform::PngPictureDecoder decoder;
        std::ifstream in(argv[3]);
        std::string file;
        float v[8];
        int flip = 0;
        while (in >> file >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> flip) {
            SDL_Texture*& t = textures[file];
            if (!t) {
                auto img = decoder.decode(file);  // freed at the end of this block, once uploaded
                if (!img) continue;
                t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width(), img->height());
                SDL_UpdateTexture(t, nullptr, img->pixels(), img->pitch());
                SDL_SetTextureBlendMode(t, img->opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                if (draws.empty() && img->opaque()) covered = true;
            }
            draws.push_back(
                Draw{t,
                     {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])},
                     {v[4], v[5], v[6], v[7]},
                     flip != 0});
        }
    }
    const double start = SideBySide::now();
    double nextDraw = start;
    bool quit = false;
    while (!quit && SideBySide::now() - start < seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
        double t = SideBySide::now();
        if (t >= nextDraw) {
            if (!covered) {
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
            }
            for (const auto& dr : draws)
                SDL_RenderCopyExF(r, dr.texture, &dr.src, &dr.dst, 0, nullptr,
                                  dr.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_RenderPresent(r);
            nextDraw = std::max(nextDraw + 1.0 / rate, t);
        }
        // Awake at 60 Hz, as a game's frame loop is, whether or not it draws.
        double wake = std::min(nextDraw, t + 1.0 / 60);
        SDL_Delay(static_cast<Uint32>(std::max(0.0, wake - SideBySide::now()) * 1000));
    }
    for (auto& [k, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

static BenchRegistry::Add registered("window", &WindowBench::run);
