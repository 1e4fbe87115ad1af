#include "framework/SceneRoutes.h"

#include <map>

#include "engine/Director.h"

namespace {
std::map<Route, SceneRoutes::Factory>& table() {
    static std::map<Route, SceneRoutes::Factory> t;
    return t;
}
}  // namespace

void SceneRoutes::set(Route route, Factory factory) { table()[route] = std::move(factory); }

bool SceneRoutes::has(Route route) {
    auto it = table().find(route);
    return it != table().end() && it->second;
}

std::shared_ptr<eng::Scene> SceneRoutes::make(Route route) {
    if (!has(route)) return nullptr;
    return table()[route]();
}

bool SceneRoutes::go(Route route) {
    auto scene = make(route);
    if (!scene) return false;
    eng::Director::instance().replaceScene(scene);
    return true;
}

void SceneRoutes::clear() { table().clear(); }
