// Prints one table: each figure measured side by side with its limit in this run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

void usage(const char* program) {
    std::printf(
        "usage: %s [--quick] [--round-trips N] [--only NAME]\n"
        "  --quick          fewer rounds and 100 round trips, for a first look\n"
        "  --round-trips N  map -> game -> map trips for the memory figure (default 1000)\n"
        "  --only NAME,...  some of: entry, frame, update, headless, memory, store",
        program);
    for (const auto& scene : BenchRegistry::entries()) std::printf(", %s", scene.name.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The window figure runs this program again as its floor.
    if (argc > 1 && !std::strcmp(argv[1], "--window-floor")) return WindowBench::floor(argc, argv);
    // And the game opened straight into one scene, to leave at rest.
    if (argc > 1 && !std::strcmp(argv[1], "--window-game")) return RestingApp::main(argc, argv);
    // And the game switching scenes at the tap benchmark's taps.
    if (argc > 1 && !std::strcmp(argv[1], "--window-switch")) return SwitchingApp::main(argc, argv);
    int rounds = 15;
    int trips = 1000;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            rounds = 5;
            trips = 100;
        } else if (!std::strcmp(argv[i], "--round-trips") && i + 1 < argc) {
            trips = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else {
            usage(argv[0]);
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    // One name, or several with commas between: those run, in the table's order.
    auto wanted = [&](const char* name) {
        return only.empty() || ("," + only + ",").find(std::string(",") + name + ",") != std::string::npos;
    };

    ResultTable table;
    {
        BenchWorld world;
        std::printf("zoo_bench: %d cores, asset pack %s\n", BenchWorld::cores(), BenchWorld::assetDir().c_str());
        std::fflush(stdout);
        if (wanted("entry")) SceneEntryBench::run(world, table, rounds);
        if (wanted("frame")) FrameBench::run(world, table, rounds);
        if (wanted("update")) UpdateBench::run(world, table, rounds);
        if (wanted("memory")) MemoryBench::run(world, table, trips);
        if (wanted("store")) StoreBench::run(table, rounds);
        for (const auto& scene : BenchRegistry::entries()) {
            if (wanted(scene.name.c_str())) scene.run(world, table, rounds);
        }
    }
    if (wanted("headless")) HeadlessBench::run(table, rounds < 15 ? 3 : 5);
    std::printf("\n");
    table.print();
    return table.allPass() ? 0 : 1;
}
