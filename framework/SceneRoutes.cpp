/*
 * Maps route names to scene factories and performs the switch between scenes. A switch whose files
 * are not ready is remembered as the one waiting route, and filesArrived retries it through go.
 * The table, the readiness check and the waiting route are shared by the whole program.
 */
#include "framework/SceneRoutes.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/SceneDescriptor.h"

namespace {
std::map<std::string, SceneRoutes::Factory>& table() {
    static std::map<std::string, SceneRoutes::Factory> t;
    return t;
}

SceneRoutes::FilesReady& filesReady() {
    static SceneRoutes::FilesReady ready;
    return ready;
}

std::string& waitingRoute() {
    static std::string route;
    return route;
}
}  // namespace

void SceneRoutes::install() {
    clear();
    for (const SceneDescriptor* d : SceneDescriptor::all()) set(d->route, d->scene);
}

void SceneRoutes::set(const std::string& route, Factory factory) { table()[route] = std::move(factory); }

// An entry can hold an empty factory, for instance from a descriptor whose scene pointer is null;
// that counts as having no route, and make relies on this to avoid calling it.
bool SceneRoutes::has(const std::string& route) {
    auto it = table().find(route);
    return it != table().end() && it->second;
}

std::shared_ptr<eng::Scene> SceneRoutes::make(const std::string& route) {
    if (!has(route)) return nullptr;
    return table()[route]();
}

bool SceneRoutes::go(const std::string& route) {
    // Asked before the scene is made: making it loads its pictures.
    if (has(route) && filesReady() && !filesReady()(route)) {
        if (waitingRoute() != route) eng::Log::print("waiting for the files of %s", route.c_str());
        // The true returned here means the switch was accepted, not that it has happened. A newer
        // waiting route overwrites the older one.
        waitingRoute() = route;
        return true;
    }
    waitingRoute().clear();
    auto scene = make(route);
    if (!scene) {
        eng::Log::print("no scene for route %s yet", route.c_str());
        return false;
    }
    eng::Director::instance().replaceScene(scene);
    return true;
}

void SceneRoutes::setFilesReady(FilesReady ready) {
    filesReady() = std::move(ready);
    waitingRoute().clear();
}

void SceneRoutes::filesArrived() {
    if (waitingRoute().empty() || (filesReady() && !filesReady()(waitingRoute()))) return;
    // A copy is needed: go clears the waiting route, which would empty its own argument if it were
    // passed by reference.
    std::string route = waitingRoute();
    go(route);
}

const std::string& SceneRoutes::waiting() { return waitingRoute(); }

void SceneRoutes::clear() { table().clear(); }
