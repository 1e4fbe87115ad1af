#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ZooApp.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

// The game as it starts, set up for the tap benchmark to switch scenes with
// real taps: each map shows the pop-up of one game on an animal in sight (or
// waits for a tap on the sticker-book button), and each time a scene is
// ready for its tap the app writes "SEQUENCE WHERE X Y" (window pixels) to a
// file. WHERE is "game" (the tap leaves the map), "map" (the home button),
// or "reward" (a tap anywhere opens the reward at three stars, in find the
// goods, which then starts afresh on its own).
class SwitchingApp : public ZooApp {
public:
    SwitchingApp(std::string route, std::string tapFile) : route_(std::move(route)), tapFile_(std::move(tapFile)) {}
    bool launched() override;
    // This benchmark's own main for --window-switch ROUTE TAPFILE, then the game's options.
    static int main(int argc, char** argv);

private:
    std::shared_ptr<eng::Scene> map();
    std::shared_ptr<eng::Scene> game();
    std::shared_ptr<eng::Scene> reward();
    void ready(const char* where, float x, float y);

    std::string route_;
    std::string tapFile_;
    int sequence_ = 0;
    // Where the map's pop-up stands, in design points.
    std::optional<eng::Vec2> tapAt_;
};
