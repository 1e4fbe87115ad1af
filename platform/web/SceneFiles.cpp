#include "platform/web/SceneFiles.h"

#include <emscripten.h>

// A page without the fetcher (files.js) has every file from the start.
EM_JS(int, zoo_page_scene_files_ready, (const char* route),
      { return Module.zooSceneFilesReady ? (Module.zooSceneFilesReady(UTF8ToString(route)) ? 1 : 0) : 1; });

namespace platform::web {

namespace {
std::function<void()>& arrivedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

bool sceneFilesReady(const std::string& route) { return zoo_page_scene_files_ready(route.c_str()) != 0; }

void onSceneFilesArrived(std::function<void()> arrived) { arrivedHook() = std::move(arrived); }

}  // namespace platform::web

// Called by the page each time a pack of files is in.
extern "C" EMSCRIPTEN_KEEPALIVE void zoo_files_arrived() {
    if (platform::web::arrivedHook()) platform::web::arrivedHook()();
}
