// Prints one table: each figure measured side by side with its limit in this run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "FrameBench.h"
#include "HeadlessBench.h"
#include "MemoryBench.h"
#include "RestingApp.h"
#include "ResultTable.h"
#include "SceneEntryBench.h"
#include "StoreBench.h"
#include "SwitchingApp.h"
#include "UpdateBench.h"
#include "WindowBench.h"

namespace {

struct Options {
    int rounds = 15;
    int trips = 1000;
    bool quick = false;
};

// The table's parts, in its order.
struct Part {
    std::string name;
    std::function<void(ResultTable&, const Options&)> run;
};

std::vector<Part> parts() {
    auto inWorld = [](std::function<void(BenchWorld&, ResultTable&, const Options&)> run) {
        return [run](ResultTable& table, const Options& o) {
            BenchWorld world;
            run(world, table, o);
        };
    };
    std::vector<Part> all{
        {"entry",
         inWorld([](BenchWorld& w, ResultTable& t, const Options& o) { SceneEntryBench::run(w, t, o.rounds); })},
        {"frame", inWorld([](BenchWorld& w, ResultTable& t, const Options& o) { FrameBench::run(w, t, o.rounds); })},
        {"update", inWorld([](BenchWorld& w, ResultTable& t, const Options& o) { UpdateBench::run(w, t, o.rounds); })},
        {"memory", inWorld([](BenchWorld& w, ResultTable& t, const Options& o) { MemoryBench::run(w, t, o.trips); })},
        {"store", inWorld([](BenchWorld&, ResultTable& t, const Options& o) { StoreBench::run(t, o.rounds); })},
    };
    for (const auto& scene : BenchRegistry::entries()) {
        auto run = scene.run;
        all.push_back(
            {scene.name, inWorld([run](BenchWorld& w, ResultTable& t, const Options& o) { run(w, t, o.rounds); })});
    }
    all.push_back({"headless", [](ResultTable& t, const Options& o) { HeadlessBench::run(t, o.quick ? 3 : 5); }});
    return all;
}

void usage(const char* program) {
    std::printf(
        "usage: %s [--quick] [--round-trips N] [--only NAME]\n"
        "  --quick          fewer rounds and 100 round trips, for a first look\n"
        "  --round-trips N  map -> game -> map trips for the memory figure (default 1000)\n"
        "  --only NAME,...  some of:",
        program);
    for (const auto& p : parts()) std::printf(" %s", p.name.c_str());
    std::printf("\n");
}

// Runs one part in a process of its own, so that it starts from the same
// state whatever ran before it: a fresh heap, no worker threads, no pictures,
// the clock at its start. Its rows join the table; a part that fails to finish
// is a failing row of its own.
void runApart(const Part& part, const Options& o, ResultTable& table) {
    char tmpl[] = "/tmp/zoo-bench-part-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) {
        table.note("bench: no file for the part " + part.name);
        return;
    }
    close(fd);
    const std::string rows = tmpl, program = BenchWorld::program(), trips = std::to_string(o.trips);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<const char*> args{program.c_str(), "--part",        part.name.c_str(),
                                      rows.c_str(),    "--round-trips", trips.c_str()};
        if (o.quick) args.push_back("--quick");
        args.push_back(nullptr);
        execv(program.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    const bool exited = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exited || !table.load(rows)) {
        const std::string how = pid <= 0              ? "could not start"
                                : WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                                      : "exited with " + std::to_string(WEXITSTATUS(status));
        table.add(ResultTable::Row{"bench: the part " + part.name + " finished", how, "finished", 1, "== 0", false});
    }
    std::error_code ec;
    std::filesystem::remove(rows, ec);
}

}  // namespace

int main(int argc, char** argv) {
    // The window figure runs this program again as its floor.
    if (argc > 1 && !std::strcmp(argv[1], "--window-floor")) return WindowBench::floor(argc, argv);
    // And the game opened straight into one scene, to leave at rest.
    if (argc > 1 && !std::strcmp(argv[1], "--window-game")) return RestingApp::main(argc, argv);
    // And the game switching scenes at the tap benchmark's taps.
    if (argc > 1 && !std::strcmp(argv[1], "--window-switch")) return SwitchingApp::main(argc, argv);
    Options o;
    std::string only, part, rows;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            o.quick = true;
            o.rounds = 5;
            o.trips = 100;
        } else if (!std::strcmp(argv[i], "--round-trips") && i + 1 < argc) {
            o.trips = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--part") && i + 2 < argc) {
            // This program again, running one part for the table (runApart).
            part = argv[++i];
            rows = argv[++i];
        } else {
            usage(argv[0]);
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    // --quick's 100 trips unless the trips were given.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--round-trips") && i + 1 < argc) o.trips = std::atoi(argv[i + 1]);
    }
    if (!part.empty()) {
        ResultTable table;
        for (const auto& p : parts()) {
            if (p.name == part) p.run(table, o);
        }
        return table.save(rows) ? 0 : 1;
    }
    // One name, or several with commas between: those run, in the table's order.
    auto wanted = [&](const std::string& name) {
        return only.empty() || ("," + only + ",").find("," + name + ",") != std::string::npos;
    };

    ResultTable table;
    std::printf("zoo_bench: %d cores, asset pack %s\n", BenchWorld::cores(), BenchWorld::assetDir().c_str());
    for (const auto& p : parts()) {
        if (wanted(p.name)) runApart(p, o, table);
    }
    std::printf("\n");
    table.print();
    return table.allPass() ? 0 : 1;
}
