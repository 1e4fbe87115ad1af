// The bath's descriptor: how the game reaches it and what it loads.
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "games/bath/QXBathScene.h"

namespace {

using S = QXBathScene;

SceneAssets assets() {
    SceneAssets a;
    a.firstFrame = {S::kBackground, SharedAssets::kHomePicture, SharedAssets::kHomePressed, S::kBoard};
    for (int d = 0; d <= S::kPlaceholderPicture; ++d)
        a.firstFrame.push_back(S::kSumDigits + std::to_string(d) + ".png");
    for (const char* p : {S::kShower, S::kTub, S::kTubFront, S::kChoiceButton, S::kChoicePressed}) {
        a.firstFrame.emplace_back(p);
    }
    for (int d = 0; d <= 9; ++d) a.firstFrame.push_back(S::kChoiceDigits + std::to_string(d) + ".png");
    // The scene decodes each animal's frames before it comes, and lets them go after.
    a.onDemand = S::animalFrames();
    a.sounds = {SharedAssets::kButtonSound};
    a.particles = {S::kWater};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXBathScene>({
    .route = "Bath",
    .popUp = 4,
    .offeredBy = {"m_dx", "m_hm", "m_m"},
    .touches = SceneDescriptor::Touches::All,
    .music = S::kMusic,
    .effects = {S::kBathSound, S::kWrongSound, S::kAnimalCalls[0], S::kAnimalCalls[1], S::kAnimalCalls[2]},
    .assets = assets,
}));

}  // namespace
