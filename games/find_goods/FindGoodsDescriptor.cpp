// Find the goods' descriptor: how the game reaches it and what it loads.
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "games/find_goods/QXFindGoodsScene.h"

namespace {

using S = QXFindGoodsScene;

// The picture chosen at entry is one of the three: their first pictures first.
SceneAssets assets() {
    SceneAssets a;
    for (int level = 0; level < S::kLevels; ++level) {
        auto pictures = S::levelPictures(level);
        a.firstFrame.push_back(pictures.front());
        a.rest.insert(a.rest.end(), pictures.begin() + 1, pictures.end());
    }
    a.sounds = {SharedAssets::kPassSound, SharedAssets::kButtonSound};
    a.particles = {SharedAssets::kStarBurst};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXFindGoodsScene>({
    .route = "FindGoods",
    .popUp = 1,
    .offeredBy = {"m_lh", "m_xm", "m_hz"},
    .music = S::kMusic,
    .assets = assets,
}));

}  // namespace
