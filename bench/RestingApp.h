#pragma once
#include <memory>
#include <string>
#include <utility>

#include "app/ZooApp.h"
#include "engine/Scene.h"

// The game as it starts, but opening straight into one scene: the window
// benchmark leaves it there untouched to see what a scene at rest costs.
class RestingApp : public ZooApp {
public:
    RestingApp(std::string name, bool everyFrame) : name_(std::move(name)), everyFrame_(everyFrame) {}
    bool launched() override;
    // This benchmark's own main for --window-game NAME [--every-frame], then the game's options.
    static int main(int argc, char** argv);
    // The scene to rest in: NAME is a route's name (an unknown one rests on the
    // map), or "Reward" for find the
    // goods with its reward screen opened at three stars after half a second.
    // everyFrame: the window draws every frame anew, as if it lost its picture
    // each time.
    static std::shared_ptr<eng::Scene> make(const std::string& name, bool everyFrame);

private:
    std::string name_;
    bool everyFrame_;
};
