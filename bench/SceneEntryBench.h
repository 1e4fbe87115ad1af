#pragma once

class BenchWorld;
class ResultTable;

// Making the map and running its entry into an emptied picture cache,
// against decoding the same files in a plain serial loop with the same decoder.
class SceneEntryBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
