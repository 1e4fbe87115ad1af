#pragma once

class BenchWorld;
class ResultTable;

// The connect-the-dots rows: its entry, which preloads all three animals'
// pictures and frames on the picture cache's workers, against a serial
// decode of the same files; and a frame while a finger traces, with the
// guide line and the joining lines redrawn, against the same frame at rest.
class DotsBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);

private:
    static void entry(BenchWorld& world, ResultTable& table, int rounds);
    static void tracing(BenchWorld& world, ResultTable& table, int rounds);
};
