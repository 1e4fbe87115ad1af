// Clear the droppings' descriptor: how the game reaches it and what it loads.
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "games/clear_droppings/QXClearShitScene.h"

namespace {

using S = QXClearShitScene;

void addFrames(std::vector<std::string>& out, const std::string& prefix, int frames) {
    for (int n = 1; n <= frames; ++n) out.push_back(prefix + std::to_string(n) + ".png");
}

SceneAssets assets() {
    SceneAssets a;
    a.firstFrame = {S::kBackground, SharedAssets::kHomePicture, SharedAssets::kHomePressed};
    // Each stage's animal has its frames decoded as it comes, and let go as the next comes.
    for (int animal = 0; animal < S::kAnimals; ++animal) {
        auto frames = S::animalFrames(animal);
        a.onDemand.insert(a.onDemand.end(), frames.begin(), frames.end());
    }
    addFrames(a.rest, S::kHandPrefix, S::kHandFrames);
    a.sounds = {SharedAssets::kButtonSound};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXClearShitScene>({
    .route = "ClearShit",
    .popUp = 3,
    .offeredBy = {"m_ds", "m_hz", "m_m"},
    .touches = SceneDescriptor::Touches::BeganEnded,
    .music = S::kMusic,
    .assets = assets,
}));

}  // namespace
