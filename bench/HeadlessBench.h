#pragma once

class ResultTable;

// A scripted ten-minute map session run through the game's own headless
// runner, timed as a whole process, against 1/200 of real time.
class HeadlessBench {
public:
    static void run(ResultTable& table, int runs);
};
