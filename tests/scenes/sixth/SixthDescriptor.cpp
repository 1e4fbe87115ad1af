// The sixth game's descriptor: pop-up 6, offered by the lion cub ("m_sz"), which offers nothing else.
#include "QXSixthScene.h"
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"

namespace {

SceneAssets assets() {
    SceneAssets a;
    a.firstFrame = {QXSixthScene::kPicture, SharedAssets::kHomePicture, SharedAssets::kHomePressed};
    a.sounds = {SharedAssets::kButtonSound};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXSixthScene>({
    .route = "Sixth",
    .popUp = 6,
    .offeredBy = {"m_sz"},
    .assets = assets,
}));

}  // namespace
