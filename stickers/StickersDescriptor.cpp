// The sticker book's descriptor: how the game reaches it and what it loads.
#include "framework/AssetName.h"
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "stickers/QXStickerScene.h"

namespace {

using S = QXStickerScene;

SceneAssets assets() {
    SceneAssets a;
    a.firstFrame = {S::kPage1Picture, S::kBackdropPicture, S::kRightArrow, SharedAssets::kHomePicture};
    // This assignment replaces the whole list, so it has to come before the loops below that
    // append to it.
    a.rest = {S::kPage2Picture,  S::kLeftArrow,     S::kRightArrowPressed,     S::kLeftArrowPressed,
              S::kDeletePicture, S::kDeletePressed, SharedAssets::kHomePressed};
    // Kinds are numbered from 1 up to and including kKinds, and each adds three names.
    for (int n = 1; n <= S::kKinds; ++n) {
        a.rest.push_back(assetName(S::kOwnedPicture, n));
        a.rest.push_back(assetName(S::kNotOwnedPicture, n));
        a.rest.push_back(assetName(S::kPlacedPicture, n));
    }
    a.rest.emplace_back(S::kSignPicture);
    // d is the character, not the number: the ten passes hand assetName '0' to '9', never 0 to 9.
    for (char d = '0'; d <= '9'; ++d) a.rest.push_back(assetName(S::kDigitPicture, d));
    a.sounds = {SharedAssets::kButtonSound};
    return a;
}

// Initialising this constant does the registering, with no call from elsewhere in the file; it
// hands over the function assets itself, not a finished list.
const SceneDescriptor::Add registered(SceneDescriptor::of<QXStickerScene>({
    .route = "Stickers",
    .touches = SceneDescriptor::Touches::All,
    .music = S::kMusic,
    .assets = assets,
}));

}  // namespace
