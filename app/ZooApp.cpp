#include "app/ZooApp.h"

#include "app/RouteTable.h"
#include "engine/Director.h"
#include "framework/SceneRoutes.h"
#include "store/Store.h"

void ZooApp::surfaceAttributes(eng::SurfaceAttributes& a) { a = eng::SurfaceAttributes{8, 8, 8, 8, 24, 8}; }

bool ZooApp::launched() {
    dm_init();
    RouteTable::install();
    auto& d = eng::Director::instance();
    if (!d.view()) d.setView(eng::View::create("My Game"));
    d.setShowStats(false);
    d.setFrameInterval(1.0 / 60);
    d.view()->setDesignResolution(eng::Size(1024, 768), eng::View::Fit::Stretch);
    d.runFirstScene(SceneRoutes::make(Route::Map));
    return true;
}

// Sound keeps playing in the background; only the frames stop.
void ZooApp::enteredBackground() { eng::Director::instance().stopFrames(); }
void ZooApp::enteredForeground() { eng::Director::instance().startFrames(); }
