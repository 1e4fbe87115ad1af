#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"

// Scene switches by route name ("Map", "Stickers", ...). install() takes every
// route from the registered scene descriptors; set() lets a test put a
// stand-in in a route's place. A route without a scene logs a line and
// starts nothing.
class SceneRoutes {
public:
    using Factory = std::function<std::shared_ptr<eng::Scene>()>;
    // Every registered descriptor's route, and nothing else.
    static void install();
    static void set(const std::string& route, Factory factory);
    static bool has(const std::string& route);
    static std::shared_ptr<eng::Scene> make(const std::string& route);
    // Replaces the running scene at the next frame; false if the route has no scene.
    static bool go(const std::string& route);
    static void clear();

    // Where a scene's files come after the start (the browser fetches them per
    // scene), the platform says whether a route's files are in. A switch to one
    // whose files are not waits, the running scene playing on, until
    // filesArrived() finds them in; a later switch takes its place.
    using FilesReady = std::function<bool(const std::string& route)>;
    static void setFilesReady(FilesReady ready);
    static void filesArrived();
    // The route a switch waits for, or empty.
    static const std::string& waiting();
};
