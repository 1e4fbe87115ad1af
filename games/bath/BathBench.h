#pragma once

class BenchWorld;
class ResultTable;

// The bath scene's rows: its entry, which preloads the 160 animal frames on
// the picture cache's workers, against a serial decode of the same files;
// and a frame with the water running against the same frame without it.
class BathBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);

private:
    static void entry(BenchWorld& world, ResultTable& table, int rounds);
    static void water(BenchWorld& world, ResultTable& table, int rounds);
};
