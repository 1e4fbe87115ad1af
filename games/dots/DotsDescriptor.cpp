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
    // The scene decodes one picture at a time, its dots before they are due,
    // its drawing and background while the child joins them and its animal
    // a few frames ahead, and lets each go after: all three animals at once
    // would hold twice the memory. Any of the three dots may open it.
    for (int p = 0; p < S::kPictures; ++p) {
        a.opensOnOneOf.push_back(assetName(S::kDotsPicture, p + 1));
        a.onDemand.push_back(assetName(S::kDotsPicture, p + 1));
        for (const auto& f : S::stageFiles(p)) a.onDemand.push_back(f);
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
