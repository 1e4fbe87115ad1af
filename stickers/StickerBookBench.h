#pragma once

class BenchWorld;
class ResultTable;

// The sticker book opened on a store holding 100 placed stickers: its entry
// against decoding its pictures and doing its reads by hand, and its restore
// against the same reads through a statement prepared once.
class StickerBookBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);
};
