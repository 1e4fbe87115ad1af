#pragma once

class BenchWorld;
class ResultTable;

// Feed the animals: entering the scene against decoding its pictures one by
// one, and a frame while a carrier walks against drawing that frame alone.
class FindFoodBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
