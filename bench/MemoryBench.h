#pragma once

class BenchWorld;
class ResultTable;

// Round trips map -> find the goods -> map: resident memory must stay flat,
// and after each switch the picture cache holds only the running scene's pictures.
class MemoryBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int trips);
};
