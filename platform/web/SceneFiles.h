#pragma once
#include <functional>
#include <string>

namespace platform::web {

// The page fetches each scene's files after the start (files.js); these ask
// it whether a route's files are in, and hear when more have come.
bool sceneFilesReady(const std::string& route);
void onSceneFilesArrived(std::function<void()> arrived);

}  // namespace platform::web
