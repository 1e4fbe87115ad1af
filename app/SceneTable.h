#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "framework/SceneRoutes.h"

// The one place where scenes are registered: a scene is its folder plus one
// line of this table. The route table, the asset-name test and the tests of
// routing all read it.
struct SceneEntry {
    Route route;
    std::shared_ptr<eng::Scene> (*scene)();    // the class's scene factory
    std::vector<std::string> (*assetNames)();  // every picture and sound it can ask for
    const char* className;                     // what className() returns, and `tree` prints
};

class SceneTable {
public:
    static const std::vector<SceneEntry>& entries();
    // The entry of the route, or null when its scene is not built yet.
    static const SceneEntry* find(Route route);
};
