#include "HeadlessBench.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"

#ifndef ZOO_GAME_BINARY
#define ZOO_GAME_BINARY "zoo"
#endif

extern char** environ;

namespace {

constexpr double kSessionSeconds = 600;
constexpr double kGoal = 200;  // times faster than real time

// Ten-second blocks: a drag out and back (the map ends where it began), taps
// on animals that offer no built game, then waiting while pop-ups come and go.
std::string writeScript(const std::string& dir) {
    std::string path = dir + "/session.txt";
    std::ofstream out(path);
    const char* frame = "wait 0.0166667\n";
    const int taps[3][2] = {{525, 575}, {574, 406}, {196, 242}};
    for (int block = 0; block < static_cast<int>(kSessionSeconds / 10); ++block) {
        out << "down 600 300\n";
        for (int i = 1; i <= 30; ++i) out << "move " << 600 - 10 * i << ' ' << 300 + 8 * i << '\n' << frame;
        for (int i = 29; i >= 0; --i) out << "move " << 600 - 10 * i << ' ' << 300 + 8 * i << '\n' << frame;
        out << "up 600 300\n";
        // 60 frames of dragging so far: one second.
        const auto& t = taps[block % 3];
        out << "tap " << t[0] << ' ' << t[1] << "\nwait 3\n";
        out << "tap 900 100\nwait 6\n";
    }
    out << "quit\n";
    return path;
}

// The environment for the game: without a sound driver named (a headless run
// then opens no device), or with the dummy driver asked for, which opens one
// as every headless run used to.
std::vector<char*> environment(bool soundDevice, std::string& extra) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(*e);
    }
    extra = "SDL_AUDIODRIVER=dummy";
    if (soundDevice) env.push_back(extra.data());
    env.push_back(nullptr);
    return env;
}

// Seconds the whole process took, or a negative number if it failed.
double runGame(const std::string& script, const std::string& data, bool soundDevice = false) {
    std::vector<std::string> args = {ZOO_GAME_BINARY, "--headless", "--seed", "1",  "--epoch",  "1800000000",
                                     "--script",      script,       "--data", data, "--assets", BenchWorld::assetDir()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    double start = SideBySide::now();
    pid_t pid = 0;
    std::string extra;
    std::vector<char*> env = environment(soundDevice, extra);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double took = SideBySide::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

}  // namespace

void HeadlessBench::run(ResultTable& table, int runs) {
    char tmpl[] = "/tmp/zoo-bench-run-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return;
    std::string dir = made;
    std::string script = writeScript(dir);
    bool failed = false;
    double took = SideBySide::time(
        [&] {
            if (runGame(script, dir + "/data") < 0) failed = true;
        },
        runs);
    if (failed) {
        table.note("headless: " ZOO_GAME_BINARY " failed on the session script");
    }
    table.atMost("headless: 10-minute session vs 3 s (200x)", took, kSessionSeconds / kGoal, failed ? 0 : 1.0);
    table.note("headless: the session ran " + std::to_string(kSessionSeconds / took).substr(0, 6) +
               " times faster than real time");

    // What opening a sound device costs every headless run: a process that
    // quits at once, and the session, against the same with the dummy device.
    std::string quit = dir + "/quit.txt";
    std::ofstream(quit) << "quit\n";
    auto against = [&](const std::string& file, const std::string& figure, double goal, int rounds) {
        bool bad = false;
        auto r = SideBySide::compare([&] { bad |= runGame(file, dir + "/data") < 0; },
                                     [&] { bad |= runGame(file, dir + "/data", true) < 0; }, rounds);
        table.atMost(figure, r.subject, r.limit, bad ? 0 : goal);
    };
    against(quit, "headless: quit at once vs with a sound device", 0.65, std::max(runs, 15));
    against(script, "headless: 10-minute session vs with a sound device", 1.0, runs);
    std::error_code ec;
    if (!std::getenv("ZOO_BENCH_KEEP")) std::filesystem::remove_all(dir, ec);
}
