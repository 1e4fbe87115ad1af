#pragma once

class BenchWorld;
class ResultTable;

// Switches as a child meets them: in the game's own 1024 × 768 window under
// an X server of its own, a tap sent through XTest, and the time from the
// tap's release to the first frame of the new scene on the server's screen;
// against the files that switch opens decoded on 4 threads just before each
// tap, the ratio being the median of the rounds' own ratios.
class TapSwitchBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
