#pragma once
#include <functional>
#include <memory>

#include "engine/Scene.h"

// Every scene the game can switch to. The app fills in the factories from its
// scene table; a route without one logs a line and starts nothing, so scenes
// can arrive one at a time.
enum class Route { Map, FindGoods, FindFood, ClearShit, Bath, Digital, Stickers };

class SceneRoutes {
public:
    using Factory = std::function<std::shared_ptr<eng::Scene>()>;
    static void set(Route route, Factory factory);
    static bool has(Route route);
    static std::shared_ptr<eng::Scene> make(Route route);
    // Replaces the running scene at the next frame; false if the route has no scene yet.
    static bool go(Route route);
    static void clear();
    // The route's name for log lines, such as "FindFood".
    static const char* name(Route route);
};
