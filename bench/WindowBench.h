#pragma once

class BenchWorld;
class ResultTable;

// The game in a real window under Xvfb, at rest on the map: the processor
// time it uses against programs that draw the same pictures only as often as
// they change, or only present; the same for find the goods and the sticker
// book left untouched; and its memory above an empty window against the
// decoded size of its pictures. The floor programs are this benchmark run
// with --window-floor, the resting scenes with --window-game.
class WindowBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
    // The floor program's own main: --window-floor present|draw LIST RATE SECONDS.
    static int floor(int argc, char** argv);
};
