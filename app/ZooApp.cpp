/*
 * Brings the game up on the shared director, stops and restarts its frames around the background,
 * and can move a saved game aside. Start-up has a fixed order: the store is opened before the
 * language is written, and the routes are installed before the map is made by name. The reset
 * touches just the file and needs none of that.
 */
#include "app/ZooApp.h"

#include <cstdio>
#include <ctime>

#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/SceneRoutes.h"
#include "store/Store.h"
#include "store/StoreCheck.h"
#include "store/StoreKeys.h"

void ZooApp::surfaceAttributes(eng::SurfaceAttributes& a) { a = eng::SurfaceAttributes{8, 8, 8, 8, 24, 8}; }

bool ZooApp::launched() {
    dm_init();
    // Without a choice nothing is written, so a stored language survives.
    if (language_) dm_write(StoreKeys::kLanguage, *language_ ? 1 : 0);
    SceneRoutes::install();
    auto& d = eng::Director::instance();
    // A view set up beforehand is kept.
    if (!d.view()) d.setView(eng::View::create("My Game"));
    d.setShowStats(false);
    d.setFrameInterval(1.0 / 60);
    d.view()->setDesignResolution(eng::Size(1024, 768), eng::View::Fit::Stretch);
    d.runFirstScene(SceneRoutes::make("Map"));
    return true;
}

// Sound keeps playing in the background; only the frames stop.
void ZooApp::enteredBackground() { eng::Director::instance().stopFrames(); }
void ZooApp::enteredForeground() { eng::Director::instance().startFrames(); }

int ZooApp::resetSavedGame(const std::string& folder) {
    std::string path = folder + "/dataset.dat";
    if (!eng::Files::exists(path)) {
        std::printf("zoo: there is no saved game in %s; nothing to reset\n", folder.c_str());
        return 0;
    }
    std::string aside = StoreCheck::brokenName(path, std::time(nullptr), "reset");
    std::printf(
        "zoo: moving the saved game %s aside to %s (it is kept, not deleted);\n"
        "     the next start is a first start: English, no stickers\n",
        path.c_str(), aside.c_str());
    // Buffered output is pushed out first, so an error on stderr cannot appear ahead of this
    // message.
    std::fflush(stdout);
    std::string why;
    if (!StoreCheck::moveAside(path, aside, why)) {
        std::fprintf(stderr, "zoo: cannot move %s aside: %s; nothing was changed\n", path.c_str(), why.c_str());
        return 1;
    }
    std::printf("zoo: done\n");
    return 0;
}
