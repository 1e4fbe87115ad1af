#include "WindowBench.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "RecordingCanvas.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "engine/Chance.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ScreenChanges.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "map/QXMainScene.h"
#include "platform/OffscreenFrame.h"
#include "platform/PngPictureDecoder.h"

#ifndef ZOO_GAME_BINARY
#define ZOO_GAME_BINARY "zoo"
#endif

extern char** environ;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kSettle = 3;    // seconds for start-up before measuring
constexpr double kMeasure = 10;  // seconds measured

std::string self() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

pid_t spawn(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("SDL_VIDEODRIVER=", 0) != 0 && s.rfind("SDL_AUDIODRIVER=", 0) != 0)
            envs.push_back(s);
    }
    envs.push_back("DISPLAY=" + display);
    envs.push_back("SDL_AUDIODRIVER=dummy");  // the same sound device for every program
    std::vector<char*> env, argv;
    for (auto& e : envs) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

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

// Private memory the process has written to: what it allocated, without the
// pages of the libraries it maps, which the empty window maps differently.
double residentBytes(pid_t pid) {
    std::ifstream in(procFile(pid, "status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("RssAnon:", 0) == 0) return std::atof(line.c_str() + 8) * 1024;
    }
    return 0;
}

struct Measured {
    double cpuShare = -1;  // of one core, while measured
    double resident = 0;   // bytes, after settling
};

Measured measure(const std::vector<std::string>& args, const std::string& display) {
    Measured m;
    pid_t pid = spawn(args, display);
    if (pid < 0) return m;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
    double c0 = cpuSeconds(pid), t0 = SideBySide::now();
    m.resident = residentBytes(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasure));
    double c1 = cpuSeconds(pid), t1 = SideBySide::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (c0 >= 0 && c1 >= 0) m.cpuShare = (c1 - c0) / (t1 - t0);
    return m;
}

// An X server of our own, so that nothing else draws on it.
class Xvfb {
public:
    Xvfb() {
        for (int n = 77; n < 99 && pid_ < 0; ++n) {
            char socket[64], name[16];
            std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
            std::snprintf(name, sizeof name, ":%d", n);
            if (std::filesystem::exists(socket)) continue;
            display_ = name;
            std::vector<std::string> args{"/usr/bin/Xvfb", display_,    "-screen", "0",
                                          "1280x1024x24",  "-nolisten", "tcp"};
            pid_ = spawn(args, display_);
            for (int i = 0; i < 100 && pid_ > 0; ++i) {
                if (std::filesystem::exists(socket)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();
        }
    }
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
};

// Frames of the running scene after which something on screen changed.
int changesIn600Frames() {
    int changed = 0;
    eng::ScreenChanges::shown();
    for (int i = 0; i < 600; ++i) {
        BenchWorld::frame();
        changed += eng::ScreenChanges::pending() ? 1 : 0;
        eng::ScreenChanges::shown();
    }
    return changed;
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

}  // namespace

void WindowBench::run(BenchWorld& world, ResultTable& table, int) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) {
        table.note("window: no Xvfb here, rows skipped");
        return;
    }
    // In this process first: what the map draws at rest, how often that
    // changes, and the decoded size of what it holds.
    auto& d = eng::Director::instance();
    world.clear();
    // The same random picks as the game run below with "--seed 1", whatever
    // rows ran before: what the map shows decides the memory row's limit.
    eng::Chance::seed(1);
    world.run(QXMainScene::scene());
    BenchWorld::frames(180);
    auto frame = platform::OffscreenFrame::create(kWidth, kHeight);
    if (!frame) return;
    RecordingCanvas rec(frame->canvas());
    frame->canvas().beginFrame(d.designSize());
    d.draw(rec);
    frame->canvas().endFrame();
    char tmpl[] = "/tmp/zoo-bench-window-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return;
    std::string dir = made;
    std::string list = dir + "/pictures.txt";
    {
        std::ofstream out(list);
        for (const auto& p : rec.pictures()) {
            out << eng::Files::fullPath(p.texture->file()) << ' ' << p.src.origin.x << ' ' << p.src.origin.y << ' '
                << p.src.size.width << ' ' << p.src.size.height << ' ' << p.dst.minX() << ' ' << kHeight - p.dst.maxY()
                << ' ' << p.dst.size.width << ' ' << p.dst.size.height << ' ' << p.flipX << '\n';
        }
    }
    int changed = changesIn600Frames();
    double rate = std::max(1.0, changed / 10.0);  // changes a second
    double decoded = 0;
    for (const auto& name : d.pictures().names()) {
        if (auto t = d.pictures().load(name)) decoded += 4.0 * t->width() * t->height();
    }
    world.clear();

    Xvfb x;
    if (!x.ok()) {
        table.note("window: Xvfb did not start, rows skipped");
        return;
    }
    const std::string seconds = std::to_string(kSettle + kMeasure + 5);
    const std::vector<std::string> gameArgs{
        ZOO_GAME_BINARY, "--data", dir + "/data", "--assets", BenchWorld::assetDir(),
        "--seed",        "1",      "--window",    "1024x768"};
    Measured game = measure(gameArgs, x.display());
    // Without sound for the memory row: the voices decoded for playing are not pictures.
    std::vector<std::string> muted = gameArgs;
    muted.push_back("--mute");
    Measured quiet = measure(muted, x.display());
    Measured drawn = measure({self(), "--window-floor", "draw", list, std::to_string(rate), seconds}, x.display());
    Measured presented = measure({self(), "--window-floor", "present", "-", "60", seconds}, x.display());
    bool ran = game.cpuShare >= 0 && drawn.cpuShare > 0 && presented.cpuShare > 0;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.0f Hz", rate);
    table.add(ResultTable::Row{"window: idle map CPU vs its pictures drawn at " + std::string(rateText),
                               percent(game.cpuShare), percent(drawn.cpuShare),
                               ran ? game.cpuShare / drawn.cpuShare : 0, "<= 2.00",
                               ran && game.cpuShare <= 2 * drawn.cpuShare});
    table.add(ResultTable::Row{"window: idle map CPU vs presenting at 60 Hz", percent(game.cpuShare),
                               percent(presented.cpuShare), ran ? game.cpuShare / presented.cpuShare : 0, "(floor)",
                               true, false});
    // Scenes left without a touch: game 1, find the goods, shows a hint every 10 s and
    // is otherwise still; nothing in the sticker book moves at all.
    const struct {
        std::string route;
        const char* figure;
    } resting[] = {{SceneDescriptor::games().front()->route,
                    "window: find the goods, no touch (a hint each 10 s), CPU vs presenting at 60 Hz"},
                   {"Stickers", "window: sticker book, nothing changing, CPU vs presenting at 60 Hz"}};
    for (const auto& [route, figure] : resting) {
        // How often its screen changes once settled, measured here as for the map.
        world.clear();
        world.run(SceneRoutes::make(route));
        BenchWorld::frames(180);
        table.note(std::string("window: ") + route + " changes " + std::to_string(changesIn600Frames()) +
                   " of 600 frames after 3 s");
        world.clear();
        std::vector<std::string> args{self(), "--window-game", route};
        args.insert(args.end(), gameArgs.begin() + 1, gameArgs.end());
        Measured rest = measure(args, x.display());
        bool restRan = rest.cpuShare >= 0 && presented.cpuShare > 0;
        table.add(ResultTable::Row{figure, percent(rest.cpuShare), percent(presented.cpuShare),
                                   restRan ? rest.cpuShare / presented.cpuShare : 0, "<= 2.00",
                                   restRan && rest.cpuShare <= 2 * presented.cpuShare});
    }
    double above = quiet.resident - presented.resident;
    table.add(ResultTable::Row{"window: memory at the map above an empty window", mebibytes(above), mebibytes(decoded),
                               decoded > 0 ? above / decoded : 0, "<= 1.20",
                               quiet.resident > 0 && above <= 1.2 * decoded});
    table.note("window: the map at rest changes " + std::to_string(changed) + " of 600 frames");
    table.note("window: private memory " + mebibytes(quiet.resident) + " muted, " + mebibytes(game.resident) +
               " with sound, " + mebibytes(presented.resident) + " for an empty window; pictures " +
               mebibytes(decoded) + " decoded");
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
