#include "framework/SceneRoutes.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"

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
    if (!scene) {
        eng::Log::print("no scene for route %s yet", name(route));
        return false;
    }
    eng::Director::instance().replaceScene(scene);
    return true;
}

void SceneRoutes::clear() { table().clear(); }

const char* SceneRoutes::name(Route route) {
    switch (route) {
        case Route::Map:
            return "Map";
        case Route::FindGoods:
            return "FindGoods";
        case Route::FindFood:
            return "FindFood";
        case Route::ClearShit:
            return "ClearShit";
        case Route::Bath:
            return "Bath";
        case Route::Digital:
            return "Digital";
        case Route::Stickers:
            return "Stickers";
    }
    return "unknown";
}
