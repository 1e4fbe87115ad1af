// Connect the dots' descriptor: how the game reaches it and what it loads.
#include "framework/AssetName.h"
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "games/dots/QXDigitalScene.h"

namespace {

using S = QXDigitalScene;

SceneAssets assets() {
    SceneAssets a;
    a.firstFrame = {SharedAssets::kHomePicture, SharedAssets::kHomePressed};
    for (int p = 0; p < S::kPictures; ++p) a.firstFrame.push_back(assetName(S::kDotsPicture, p + 1));
    for (int p = 0; p < S::kPictures; ++p) {
        a.rest.push_back(assetName(S::kFinishedPicture, p + 1));
        a.rest.push_back(assetName(S::kBackgroundPicture, p + 1));
        for (int f = 1; f <= S::kAnimals[p].frames; ++f) a.rest.push_back(S::animalFrame(p, f));
    }
    a.sounds = {SharedAssets::kPassSound, SharedAssets::kButtonSound};
    a.particles = {SharedAssets::kStarBurst};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXDigitalScene>({
    .route = "Digital",
    .popUp = 5,
    .offeredBy = {"m_ey", "m_hs", "m_bm"},
    .touches = SceneDescriptor::Touches::All,
    .music = S::kMusic,
    .effects = {S::kAnimals[0].sound, S::kAnimals[1].sound, S::kAnimals[2].sound},
    .assets = assets,
}));

}  // namespace
