#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

class BenchWorld;
class ResultTable;

// A scene's entry into an emptied picture cache, timed side by side with
// decoding, one after another, every picture that entry left in the cache:
// one row with one worker (the scene may cost only its building on top) and
// one with four (the threads must show).
class EntryVsSerial {
public:
    // `what` names the scene in the rows ("bath"); returns the asset names the entry decoded.
    static std::vector<std::string> run(BenchWorld& world, ResultTable& table, int rounds, const std::string& what,
                                        const std::function<std::shared_ptr<eng::Scene>()>& scene);
};
