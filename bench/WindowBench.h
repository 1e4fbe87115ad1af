#pragma once

class BenchWorld;
class ResultTable;

// The game in real windows under Xvfb: a frame of the map at rest drawn anew
// every tick against a plain program drawing the same pictures; every scene
// left untouched against an empty window presenting at 60 Hz (the map and
// find the goods also against their pictures drawn as often as they change);
// and the map's memory above an empty window against the decoded size of its
// pictures. Each program runs at the same time as its floor, under an X
// server of its own, round after round. The floor programs are this
// benchmark run with --window-floor, the resting scenes with --window-game.
class WindowBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
    // The floor program's own main: --window-floor present|draw LIST RATE SECONDS.
    static int floor(int argc, char** argv);
};
