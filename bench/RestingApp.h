#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ZooApp.h"
#include "engine/Scene.h"

// The game as it starts, but opening straight into one scene: the window
// benchmark leaves it there untouched to see what a scene at rest costs.
class RestingApp : public ZooApp {
public:
    RestingApp(std::string name, bool everyFrame, std::optional<long> picksAt, bool play)
        : name_(std::move(name)), everyFrame_(everyFrame), picksAt_(picksAt), play_(play) {}
    bool launched() override;
    // This benchmark's own main for --window-game NAME [--every-frame]
    // [--picks-at SECOND] [--play], then the game's options.
    static int main(int argc, char** argv);
    // The scene to rest in, by its name in WindowScene (an unknown one rests
    // on the hub); a reward opens at three stars over its scene after half a
    // second. everyFrame: the window draws every frame anew, as if it lost
    // its picture each time. picksAt: the scene's picks made as at that second.
    // play: the scene's player (WindowScene) plays it through, a step each
    // frame; it rests untouched without one.
    static std::shared_ptr<eng::Scene> make(const std::string& name, bool everyFrame, std::optional<long> picksAt,
                                            bool play = false);

private:
    std::string name_;
    bool everyFrame_;
    std::optional<long> picksAt_;
    bool play_;
};
