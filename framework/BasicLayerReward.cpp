// The reward screen of BasicLayer: opened by every game with wonderful(level),
// it awards one sticker of the level's pool, plays the stars in turn and then
// lets its full-screen background lead back to a new map.
#include <algorithm>

#include "engine/Director.h"
#include "framework/AssetName.h"
#include "framework/BasicLayer.h"
#include "framework/SharedAssets.h"
#include "framework/StandInButton.h"
#include "framework/TimeSeededPick.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

namespace {

constexpr int kRewardFrames = 9;
constexpr const char* kRewardBackground = "wonderful/w_bg1.png";
constexpr const char* kRewardPanel = "wonderful/w_bg2.png";
constexpr const char* kGlowPrefix = "wonderful/w_cg/w_cg";
constexpr const char* kTigerPrefix = "wonderful/w_lh/w_lh";
constexpr const char* kGiraffePrefix = "wonderful/w_cjl/w_cjl";
constexpr const char* kStarPrefixes[] = {"wonderful/w_star1/w_star1_", "wonderful/w_star2/w_star2_",
                                         "wonderful/w_star3/w_star3_"};
constexpr const char* kStickerPicture = "wonderful/w_pic%d_%d.png";
constexpr const char* kStickerWord = "wonderful/w_word%d_%d.png";
constexpr const char* kGoodSound = "music/zoo_good.mp3";
constexpr const char* kStarSound = "music/zoo_star.mp3";

struct Pool {
    int level;  // the level whose pictures show this pool
    int size;
    int offset;
};

Pool poolFor(int level) {
    if (level == 1) return {1, 3, 0};
    if (level == 2) return {2, 8, 3};
    return {3, 8, 11};
}

}  // namespace

void BasicLayer::wonderful(int level) {
    eng::Director::instance().audio().stopMusic(false);
    playEffect(kGoodSound);
    rewardLevel = level;
    inputEnabled = false;
    Pool pool = poolFor(level);
    int k = level < 1 ? 0 : TimeSeededPick::below(pool.size);
    const std::string picture = assetName(kStickerPicture, pool.level, k + 1);
    const std::string word = assetName(kStickerWord, pool.level, k + 1);
    // What the first frame shows decodes first, with every core; what
    // comes a second later waits for that frame, so as not to hold it up.
    preloadSoon(rewardOpening(level, picture, word));
    afterFirstFrame("rewardRest", [level] { preloadSoon(rewardLater(level)); });

    if (!addBtnAtCenterByTag(512, 384, 10, kRewardButtonTag, kRewardBackground, kRewardBackground, this, COORD_GL)) {
        // Without its picture the background is still the only way on, so it must exist.
        auto standIn = StandInButton::create(eng::Size(1024, 768), [this](eng::Node* b) { onBtn(b); });
        standIn->setPosition(512, 384);
        addChild(standIn, 10, kRewardButtonTag);
    }
    addPicAtCenter(512, 384, 12, kRewardPanelTag, kRewardPanel, this, COORD_GL);
    addAnimate(508, 345, 12, kRewardGlowTag, kGlowPrefix, kRewardFrames, 1.0f, 0, true, this, this, COORD_GL);
    if (level < 1) {
        rewardDone = true;
        return;
    }
    int sticker = pool.offset + k + 1;
    // One transaction, so a second copy of the game awarding at the same time
    // loses nothing; a store that cannot take it now keeps it in memory.
    dm_add(StoreKeys::stock(sticker), 1);

    // Levels above 3 draw from the third pool, so they show its pictures too.
    addPicAtCenter(508, 343, 12, kRewardStickerTag, picture, this, COORD_GL);
    addPicAtCenter(554, 176, 12, kRewardWordTag, word, this, COORD_GL);
    addAnimate(427, 582, 13, kRewardStar1Tag, kStarPrefixes[0], kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
}

std::string BasicLayer::firstOf(const char* framePrefix) { return framePrefix + std::string("1.png"); }

std::vector<std::string> BasicLayer::rewardFirstPictures() {
    return {kRewardBackground, kRewardPanel, firstOf(kGlowPrefix), firstOf(kStarPrefixes[0])};
}

namespace {

void addFrames(std::vector<std::string>& out, const char* prefix, int from) {
    for (int n = from; n <= kRewardFrames; ++n) out.push_back(prefix + std::to_string(n) + ".png");
}

}  // namespace

std::vector<std::string> BasicLayer::rewardOpening(int level, const std::string& sticker, const std::string& word) {
    // What the first frame shows, then the other frames of its two animations, which it names.
    std::vector<std::string> list{kRewardBackground, kRewardPanel, firstOf(kGlowPrefix)};
    if (level >= 1) list.insert(list.end(), {sticker, word, firstOf(kStarPrefixes[0])});
    addFrames(list, kGlowPrefix, 2);
    if (level >= 1) addFrames(list, kStarPrefixes[0], 2);
    return list;
}

std::vector<std::string> BasicLayer::rewardLater(int level) {
    // In the order they are shown: the other stars a second apart, the closing animations last.
    std::vector<std::string> list;
    if (level < 1) return list;
    for (int s = 1; s < std::min(level, 3); ++s) addFrames(list, kStarPrefixes[s], 1);
    addFrames(list, kTigerPrefix, 1);
    addFrames(list, kGiraffePrefix, 1);
    return list;
}

std::vector<std::string> BasicLayer::rewardAssetNames() {
    std::vector<std::string> out{kRewardBackground, kRewardPanel, kGoodSound, kStarSound, SharedAssets::kButtonSound};
    std::vector<const char*> prefixes{kGlowPrefix, kTigerPrefix, kGiraffePrefix};
    for (const char* star : kStarPrefixes) prefixes.push_back(star);
    for (const char* prefix : prefixes) {
        for (int n = 1; n <= kRewardFrames; ++n) out.push_back(prefix + std::to_string(n) + ".png");
    }
    for (int level = 1; level <= 3; ++level) {
        for (int k = 1; k <= poolFor(level).size; ++k) {
            out.push_back(assetName(kStickerPicture, level, k));
            out.push_back(assetName(kStickerWord, level, k));
        }
    }
    return out;
}

void BasicLayer::finishReward() {
    rewardDone = true;
    addAnimate(353, 562, 11, kRewardTigerTag, kTigerPrefix, kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
    addAnimate(679, 569, 11, kRewardGiraffeTag, kGiraffePrefix, kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
}

void BasicLayer::rewardMovieEnd(eng::Node* sender) {
    if (!sender) return;
    switch (sender->tag()) {
        case kRewardStar1Tag:
            playEffect(kStarSound);
            if (rewardLevel > 1) {
                addAnimate(515, 606, 13, kRewardStar2Tag, kStarPrefixes[1], kRewardFrames, 1.0f, 1, false, this, this,
                           COORD_GL);
            } else {
                finishReward();
            }
            break;
        case kRewardStar2Tag:
            playEffect(kStarSound);
            if (rewardLevel > 2) {
                addAnimate(608, 596, 13, kRewardStar3Tag, kStarPrefixes[2], kRewardFrames, 1.0f, 1, false, this, this,
                           COORD_GL);
            } else {
                finishReward();
            }
            break;
        case kRewardStar3Tag:
            playEffect(kStarSound);
            finishReward();
            break;
        default:
            break;
    }
}

void BasicLayer::onBtn(eng::Node* sender) {
    if (!sender) return;
    if (sender->tag() == kRewardButtonTag && rewardDone) goHome();
    if (sender->tag() == homeTag_ && (homeAlways_ || inputEnabled)) goHome();
}
