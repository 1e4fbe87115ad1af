#pragma once

class BenchWorld;
class ResultTable;

// One update (a tick without drawing) of the idle map, and of a busy scene
// of 2,000 sprites with actions, against fixed budgets.
class UpdateBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
