// How the window and tap benchmarks meet find the goods: left at rest with
// its hints, and under its reward, which they open over it at three stars
// (a tap anywhere stands in for the last find).
#include "WindowScene.h"
#include "games/find_goods/QXFindGoodsScene.h"

namespace {

// A hint every 10 s redraws the scene: also against its pictures drawn straight that often.
const WindowScene::Add window({
    .className = QXFindGoodsScene::typeName(),
    .figure = "find the goods (a hint each 10 s)",
    .drawFloor = true,
});

const WindowScene::Add reward({
    .className = QXFindGoodsScene::typeName(),
    .figure = "the reward after its stars",
    .reward = true,
});

}  // namespace
