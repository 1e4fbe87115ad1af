// Feed the animals' descriptor: how the game reaches it and what it loads.
#include "framework/AssetName.h"
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "games/find_food/QXFindFoodScene.h"

namespace {

using S = QXFindFoodScene;

void addFrames(std::vector<std::string>& out, const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i) + ".png");
}

// The top bar and the map play opens on first, so no walk or happy animation
// decodes a picture during play.
SceneAssets assets() {
    SceneAssets a;
    for (int b = 0; b < S::kStages; ++b) a.firstFrame.push_back(assetName(S::kBackground, b + 1));
    a.firstFrame.insert(a.firstFrame.end(), {S::kClockFrame, S::kColon, S::digitPicture(0), S::digitPicture(1),
                                             SharedAssets::kHomePicture, S::kTrack, S::kBar, S::kStarOff});
    for (int n = 0; n < 3; ++n) addFrames(a.rest, S::numbered(S::kIdlePrefix, n + 1), S::kIdleFrames);
    for (int n = 0; n < 3; ++n) addFrames(a.rest, S::numbered(S::kCarrierPrefix, n + 1), S::kCarrierFrames);
    for (int d = 2; d <= 9; ++d) a.rest.push_back(S::digitPicture(d));
    a.rest.insert(a.rest.end(), {SharedAssets::kHomePressed, S::kStarOn});
    for (int n = 0; n < 3; ++n) addFrames(a.rest, S::numbered(S::kHappyPrefix, n + 1), S::kHappyFrames);
    a.sounds = {SharedAssets::kButtonSound};
    return a;
}

const SceneDescriptor::Add registered(SceneDescriptor::of<QXFindFoodScene>({
    .route = "FindFood",
    .popUp = 2,
    .offeredBy = {"m_lh", "m_xm", "m_hz"},
    .touches = SceneDescriptor::Touches::All,
    .music = S::kMusic,
    .effects = {S::kAnimalSounds[0], S::kAnimalSounds[1], S::kAnimalSounds[2]},
    .assets = assets,
}));

}  // namespace
