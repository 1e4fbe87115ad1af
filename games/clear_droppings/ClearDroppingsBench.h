#pragma once

class BenchWorld;
class ResultTable;

// The clear-the-droppings rows: its entry, which preloads the animals' frames
// and the reward's pictures on the picture cache's workers, against a serial
// decode of the same files; and a frame of the last stage with all twenty
// droppings on the field against drawing the same pictures straight.
class ClearDroppingsBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);

private:
    static void entry(BenchWorld& world, ResultTable& table, int rounds);
    static void twenty(BenchWorld& world, ResultTable& table, int rounds);
};
