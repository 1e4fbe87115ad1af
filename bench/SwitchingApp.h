#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "WindowScene.h"
#include "app/ZooApp.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

// The game as it starts, set up for the tap benchmark to switch scenes with
// real taps: each map puts the way into one scene in sight (its pop-up on an
// animal, or its button), and each time a scene is ready for its tap the app
// writes "SEQUENCE WHERE X Y" (window pixels) to a file. WHERE is "game" (the
// tap leaves the map), "map" (the home button), or "reward" (a tap anywhere
// opens a game's reward at three stars, and the game then starts afresh).
// Every scene is made with its picks as at one second, as the benchmark's
// own copy of it made them.
class SwitchingApp : public ZooApp {
public:
    SwitchingApp(std::string name, std::string tapFile, std::optional<long> picksAt)
        : name_(std::move(name)), tapFile_(std::move(tapFile)), picksAt_(picksAt) {}
    bool launched() override;
    // This benchmark's own main for --window-switch NAME TAPFILE [--picks-at
    // SECOND], then the game's options; NAME as WindowScene names it.
    static int main(int argc, char** argv);

private:
    std::shared_ptr<eng::Scene> map();
    std::shared_ptr<eng::Scene> game();
    std::shared_ptr<eng::Scene> reward();
    void ready(const char* where, float x, float y);

    std::string name_;
    std::string tapFile_;
    std::optional<long> picksAt_;
    std::optional<WindowScene> target_, hub_;
    int sequence_ = 0;
    // Where the way in stands on the map, in design points.
    std::optional<eng::Vec2> tapAt_;
};
