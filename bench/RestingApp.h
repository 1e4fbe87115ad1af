#pragma once
#include <string>
#include <utility>

#include "app/ZooApp.h"
#include "framework/SceneRoutes.h"

// The game as it starts, but opening straight into one scene: the window
// benchmark leaves it there untouched to see what a scene at rest costs.
class RestingApp : public ZooApp {
public:
    explicit RestingApp(std::string route) : route_(std::move(route)) {}
    bool launched() override;
    // This benchmark's own main for --window-game ROUTE, then the game's options.
    static int main(int argc, char** argv);

private:
    std::string route_;
};
