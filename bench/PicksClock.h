#pragma once
#include <ctime>

#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"

// A node the benchmarks add to a scene they make, so that the game's
// time-seeded picks at its entry (which picture, which animal) are made as
// at one second, the same in every process and round. It sets the game's
// clock to that second as the scene enters and gives the clock back once
// the scene has built; only those picks read it.
class PicksClock : public eng::Node {
public:
    explicit PicksClock(std::time_t second) : second_(second) {}
    // The scene, its picks to be made as at `second` when it enters.
    static std::shared_ptr<eng::Scene> at(std::shared_ptr<eng::Scene> scene, std::time_t second);
    void onEnter() override;
    void onEntryDone() override;

private:
    std::time_t second_;
    bool wasReal_ = false;
    std::time_t before_ = 0;
};
