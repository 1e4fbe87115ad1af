#pragma once
#include <string>
#include <vector>

class BenchWorld;
class ResultTable;

// Making the map and running its entry into an emptied picture cache,
// against decoding the same files in a plain serial loop with the same decoder;
// the decoder against SDL_image and against copying its pixels; and every
// scene switch to its first frame against a 4-thread decode of its files.
class SceneEntryBench {
public:
    static void run(BenchWorld& world, ResultTable& table, int rounds);

private:
    static void decoders(const std::vector<std::string>& files, ResultTable& table, int rounds);
    static void switches(BenchWorld& world, ResultTable& table, int rounds);
};
