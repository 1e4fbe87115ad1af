// The map's descriptor: the first scene and the hub.
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "map/QXMainScene.h"

namespace {

SceneAssets assets() {
    SceneAssets a;
    // One list, decoded while the map is built; its first frame's pictures together first.
    a.firstFrame = QXMainScene::firstPictures();
    a.onDemand = QXMainScene::laterPictures();
    a.sounds = {SharedAssets::kButtonSound};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXMainScene>({
    .route = "Map",
    .touches = SceneDescriptor::Touches::BeganEnded,
    .music = QXMainScene::kMusic,
    .effects = QXMainScene::voices(),
    .assets = assets,
}));

}  // namespace
