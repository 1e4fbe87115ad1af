#pragma once

class BenchWorld;
class ResultTable;

// One frame (update and draw on the software renderer, 1024 x 768) of the map
// at rest and while dragging, against drawing the same visible pictures
// straight with the renderer in a loop.
class FrameBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
