/*
 * Shows a scrolling map of animals and runs two loops over them. In one, a tapped animal moves
 * from animals to selectedAnimals, gets a frame and then a name card, and goes back in
 * removeZpAndKuang, with touches off meanwhile. In the other, addGame takes a random animal out as
 * popAnimal, createPop hangs a game's pop-up over it, and nextGame returns it and starts the next
 * round. on_movie_end moves both loops on, telling frames from pop-ups by tag. Taking an animal
 * out of the list keeps the loops from using the same one at once.
 */
#include "map/QXMainScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/Chance.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "framework/AssetName.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"
#include "framework/StandInButton.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

using eng::Director;

namespace {

constexpr float kMapWidth = 2046;
constexpr float kMapHeight = 1536;
constexpr float kScreenWidth = 1024;
constexpr float kScreenHeight = 768;

constexpr int kAnimalCount = 16;

// Every picture and sound the map names, so the asset list below is made from the same names.
constexpr const char* kTile = "mainRes/m_bg%d.png";
constexpr const char* kLoosePictures[] = {"mainRes/m_tz1.png", "mainRes/m_tz2.png", "mainRes/m_yl.png",
                                          "mainRes/m_pen.png", "mainRes/m_pd.png",  "mainRes/m_shu.png"};
constexpr const char* kChineseButton = "mainRes/m_ch_btn.png";
constexpr const char* kEnglishButton = "mainRes/m_en_btn.png";
constexpr const char* kFramePrefix = "mainRes/m_zp/m_kuang";
constexpr const char* kChineseCard = "mainRes/m_zp/m_ch%d.png";
constexpr const char* kEnglishCard = "mainRes/m_zp/m_en%d.png";
constexpr const char* kChineseVoice = "music/mu_ch%d.mp3";
constexpr const char* kEnglishVoice = "music/mu_en%d.mp3";
constexpr const char* kPopPrefix = "mainRes/m_pop/m_pop%d_";
constexpr int kTiles = 4;
constexpr int kAnimalFrames = 7;
constexpr int kFrameFrames = 8;
constexpr int kPopFrames = 8;

// Entry j shares its index with kAnimalPoints and with the tag kFirstAnimalTag + j, from which
// addGame finds the key again. Reordering this list alone would put animals on each other's spots.
const char* const kAnimalKeys[kAnimalCount] = {"m_lh", "m_sz", "m_dx", "m_x",  "m_cjl", "m_ds", "m_xm", "m_tn",
                                               "m_ey", "m_qe", "m_hm", "m_hs", "m_hz",  "m_bm", "m_m",  "m_ml"};

// Measured from the map's top left corner with y downwards; createBg flips y, so 208 becomes 1536
// - 208 = 1328.
const eng::Vec2 kAnimalPoints[kAnimalCount] = {
    {192, 208}, {525, 193},  {574, 362},  {196, 526},  {1333, 190}, {1445, 380}, {1856, 172},  {1863, 443},
    {277, 963}, {647, 1095}, {209, 1341}, {854, 1376}, {1695, 856}, {1516, 982}, {1867, 1058}, {1233, 1289}};

// Key m_lh and n = 3 give mainRes/m_lh/m_lh3.png. createBg passes the same path without number and
// ending, so both must change together.
std::string animalFrame(const std::string& key, int n) {
    return "mainRes/" + key + "/" + key + std::to_string(n) + ".png";
}

}  // namespace

// Both languages are listed because the child can switch between them while the map is up: 2 * 16
// = 32 files.
std::vector<std::string> QXMainScene::voices() {
    std::vector<std::string> out;
    for (int i = 1; i <= kAnimalCount; ++i) {
        out.push_back(assetName(kChineseVoice, i));
        out.push_back(assetName(kEnglishVoice, i));
    }
    return out;
}

std::vector<std::string> QXMainScene::firstPictures() {
    std::vector<std::string> out;
    for (int i = 1; i <= kTiles; ++i) out.push_back(assetName(kTile, i));
    for (const char* pic : kLoosePictures) out.push_back(pic);
    for (const char* key : kAnimalKeys) {
        for (int n = 1; n <= kAnimalFrames; ++n) out.push_back(animalFrame(key, n));
    }
    return out;
}

std::vector<std::string> QXMainScene::laterPictures() {
    std::vector<std::string> out{kChineseButton, kEnglishButton};
    for (int n = 1; n <= kFrameFrames; ++n) out.push_back(kFramePrefix + std::to_string(n) + ".png");
    for (int i = 1; i <= kAnimalCount; ++i) {
        out.push_back(assetName(kChineseCard, i));
        out.push_back(assetName(kEnglishCard, i));
    }
    // The pop-up frames follow the registered games: pop-up number 1 adds m_pop1_1.png to
    // m_pop1_8.png.
    for (const SceneDescriptor* game : SceneDescriptor::games()) {
        for (int n = 1; n <= kPopFrames; ++n) {
            out.push_back(assetName(kPopPrefix, game->popUp) + std::to_string(n) + ".png");
        }
    }
    return out;
}

// The order counts: createScrollView ends in createBg, which reads the keys and points that the
// two calls before it fill in.
void QXMainScene::build() {
    loadingPic();
    addPoint();
    createScrollView();
}

void QXMainScene::release() {
    Director::instance().events().removeAll();
    if (auto* content = mapContent()) content->removeAllChildren(true);
}

eng::Node* QXMainScene::mapContent() const { return scrollView ? scrollView->content() : nullptr; }

// Turns a screen point into a map point. With the starting offset (0, -768), a touch at (100, 700)
// lies at (100, 1468) on the map.
eng::Vec2 QXMainScene::mapPoint(const eng::Touch& touch) const {
    return scrollView ? touch.location - scrollView->offset() : touch.location;
}

void QXMainScene::loadingPic() {
    for (const char* key : kAnimalKeys) animalKeys.push_back(key);
}

void QXMainScene::addPoint() {
    animalPoints.clear();
    animalPoints.reserve(20);
    for (const auto& p : kAnimalPoints) animalPoints.push_back(p);
}

void QXMainScene::createScrollView() {
    auto content = eng::Layer::create();
    content->setContentSize(eng::Size(kMapWidth, kMapHeight));

    scrollView = eng::ScrollView::create(eng::Size(kScreenWidth, kScreenHeight));
    scrollView->setOffset(eng::Vec2(0, 0), false);
    scrollView->setTouchEnabled(true);
    scrollView->setDelegate(this);
    scrollView->setDirection(eng::ScrollView::Direction::Both);
    scrollView->setInnerSize(eng::Size(kMapWidth, kMapHeight));
    scrollView->setVisible(true);
    scrollView->setContent(content);
    scrollView->updateInsets();

    addChild(scrollView, 0, 0);
    // Start on the top-left quarter of the map.
    scrollView->setOffset(eng::Vec2(0, -(kMapHeight - kScreenHeight)), false);
    createBg();
}

void QXMainScene::createBg() {
    eng::Node* content = mapContent();
    // Tiles run left to right from the top row: 1 and 2 at y 1152, 3 and 4 at y 384.
    for (int i = 0; i < 2; ++i) {
        for (int c = 0; c < 2; ++c) {
            int n = 2 * i + c + 1;
            addPicAtCenter(1024.0f * static_cast<float>(c) + 512, 1152.0f - 768.0f * static_cast<float>(i), 0, n,
                           assetName(kTile, n), content, COORD_GL);
        }
    }

    for (size_t j = 0; j < animalPoints.size() && j < animalKeys.size(); ++j) {
        const auto& key = animalKeys[j];
        eng::Vec2 p = animalPoints[j];
        int tag = kFirstAnimalTag + static_cast<int>(j);
        auto animal = addAnimate(p.x, kMapHeight - p.y, 2, tag, "mainRes/" + key + "/" + key, kAnimalFrames, 1.0f, 0,
                                 true, content, this, COORD_GL);
        if (!animal) continue;
        // The crocodile stands in front of the trees and the pen.
        if (j == 5) animal->setZOrder(5);
        animals.push_back(animal);
    }

    // Depths on the map: tiles 0, m_pd 1, animals 2, m_yl and m_pen 3, m_shu and the name frame 4,
    // crocodile and name card 5, pop-up 6.
    addPicAtCenter(328.5f, 1365.5f, 3, 30, "mainRes/m_yl.png", content, COORD_GL);
    addPicAtCenter(1342, 1363, 1, 32, "mainRes/m_pd.png", content, COORD_GL);
    addPicAtCenter(1342, 1297, 3, 33, "mainRes/m_pen.png", content, COORD_GL);
    addPicAtCenter(1544.5f, 1224, 4, 31, "mainRes/m_shu.png", content, COORD_GL);

    if (!addBtnAtCenterByTag(80, 709, 5, kStickerButton, "mainRes/m_tz1.png", "mainRes/m_tz2.png", this, COORD_GL)) {
        // Without its picture the way into the book must still be there.
        auto standIn = StandInButton::create(eng::Size(120, 104), [this](eng::Node* b) { onBtn(b); });
        standIn->setPosition(80, 709);
        addChild(standIn, 5, kStickerButton);
    }
    addLanguageButton(dm_readint(StoreKeys::kLanguage) != 0);

    scheduleOnce(
        "addGame", [this](float dt) { addGame(dt); }, 1.0f);
}

void QXMainScene::addLanguageButton(bool chinese) {
    const char* pic = chinese ? kChineseButton : kEnglishButton;
    addBtnAtCenterByTag(970, 709, 5, kLanguageButton, pic, pic, this, COORD_GL);
}

// Holds the offset within -1022 to 0 across and -768 to 0 up and down, so the screen stays filled
// with map. A value on the limit passes the tests, which ends the repeated notices.
void QXMainScene::scrolled(eng::ScrollView* view) {
    if (!view) return;
    // Each set notifies again, so this repeats until the offset lies inside the map.
    eng::Vec2 o = view->offset();
    const float minX = -(kMapWidth - kScreenWidth);
    const float minY = -(kMapHeight - kScreenHeight);
    if (o.x > 0) {
        view->setOffset(eng::Vec2(0, o.y), false);
    } else if (o.x < minX) {
        view->setOffset(eng::Vec2(minX, o.y), false);
    }
    // Read again because the x step may have moved the view; the old o would put the bad x back.
    o = view->offset();
    if (o.y > 0) {
        view->setOffset(eng::Vec2(o.x, 0), false);
    } else if (o.y < minY) {
        view->setOffset(eng::Vec2(o.x, minY), false);
    }
}

void QXMainScene::zoomed(eng::ScrollView*) {}

void QXMainScene::onBtn(eng::Node* sender) {
    if (!sender) return;
    // The stored language, 0 for English and otherwise Chinese, is read afresh in createZipai, so
    // a switch counts from the next card on.
    if (sender->tag() == kLanguageButton) {
        playEffect(SharedAssets::kButtonSound);
        // The old button stays underneath; the new one on top takes the touches.
        if (dm_readint(StoreKeys::kLanguage) != 0) {
            addLanguageButton(false);
            dm_write(StoreKeys::kLanguage, 0);
        } else {
            addLanguageButton(true);
            dm_write(StoreKeys::kLanguage, 1);
        }
    } else if (sender->tag() == kStickerButton) {
        playEffect(SharedAssets::kButtonSound);
        SceneRoutes::go("Stickers");
    }
}

// Remembers what the finger went down on; touchEnded acts if it lifts over the same thing. The
// pop-up and its animal are tried first and return early, so at most one of the two pointers is
// set. popAnimal needs its own test because it is no longer in animals.
bool QXMainScene::touchBegan(const eng::Touch& touch) {
    eng::Vec2 p = mapPoint(touch);
    touchedAnimal = nullptr;
    touchedPop = nullptr;
    if (!pops.empty()) {
        if (popAnimal && popAnimal->boundingBox().contains(p)) {
            touchedPop = popAnimal;
            return true;
        }
        if (pops.front()->boundingBox().contains(p)) {
            touchedPop = pops.front();
            return true;
        }
    }
    // Where animals overlap, the last in the list wins.
    for (const auto& animal : animals) {
        if (animal->boundingBox().contains(p)) touchedAnimal = animal;
    }
    return true;
}

void QXMainScene::touchEnded(const eng::Touch& touch) {
    eng::Vec2 p = mapPoint(touch);
    if (touchedAnimal && touchedAnimal->boundingBox().contains(p)) {
        auto animal = touchedAnimal;
        auto it = std::find(animals.begin(), animals.end(), animal);
        // Picked for a pop-up while the finger was down: the tap does nothing.
        if (it == animals.end()) return;
        playEffect(SharedAssets::kButtonSound);
        animals.erase(it);
        // Must come before createKuang, which on failure calls removeZpAndKuang at once and relies
        // on finding the animal here.
        selectedAnimals.push_back(animal);
        createKuang(animal);
        return;
    }
    if (touchedPop && touchedPop->boundingBox().contains(p)) {
        if (pops.empty()) return;
        // A pop-up that went while the finger was down must not start the one that came after it.
        if (touchedPop != pops.front() && touchedPop != popAnimal) return;
        playEffect(SharedAssets::kButtonSound);
        // The pop-up is passed even when its animal was tapped, since the pop-up's tag is what
        // names the game.
        nextScene(pops.front().get());
    }
}

// Starts the naming of a tapped animal. Touches stay off from here until removeZpAndKuang, so a
// second tap cannot start another name meanwhile. The frame's tag is the animal's plus 30, from
// which createZipai works out the card.
void QXMainScene::createKuang(const std::shared_ptr<eng::Sprite>& animal) {
    if (touchListener && touchListener->enabled()) touchListener->setEnabled(false);
    eng::Vec2 a = animal->position();
    float ah = animal->contentSize().height;
    auto frame = addAnimate(a.x + 20, a.y + ah / 2 + 60, 4, animal->tag() + 30, kFramePrefix, kFrameFrames, 1.0f, 1,
                            false, mapContent(), this, COORD_GL);
    if (!frame) {
        // Without its frame the name would never come; free the map again at once.
        removeZpAndKuang(0);
        return;
    }
    selectFrames.push_back(frame);
}

// Tags 40 to 56 count as name frames and are tested first, so pop-up tags must lie outside that
// range. A pop-up stays for 10 s after its animation ends, then nextGame takes it away.
void QXMainScene::on_movie_end(eng::Node* sender) {
    if (!sender) return;
    int tag = sender->tag();
    if (tag >= 40 && tag <= 56) {
        createZipai(sender);
    } else if (gameOf(tag)) {
        scheduleOnce(
            "nextGame", [this](float dt) { nextGame(dt); }, 10.0f);
    }
}

void QXMainScene::createZipai(eng::Node* frame) {
    bool chinese = dm_readint(StoreKeys::kLanguage) != 0;
    if (selectedAnimals.empty() || !frame) return;
    // Works back from the tag set in createKuang: animal tag 10 gives frame 40 and card 1, tag 25
    // gives frame 55 and card 16.
    int n = frame->tag() - 39;
    eng::Vec2 f = frame->position();
    auto card = chinese ? addPicAtCenter(f.x, f.y - 25, 5, 34, assetName(kChineseCard, n), mapContent(), COORD_GL)
                        : addPicAtCenter(f.x, f.y - 25, 5, 35, assetName(kEnglishCard, n), mapContent(), COORD_GL);
    if (card) nameCards.push_back(card);
    playEffect(assetName(chinese ? kChineseVoice : kEnglishVoice, n));
    scheduleOnce(
        "removeZpAndKuang", [this](float dt) { removeZpAndKuang(dt); }, 1.2f);
}

// Ends a naming, or clears up at once when the frame could not be made; frame and card may then be
// missing, so each list is tested on its own. The animal rejoins at the end of animals, where
// touchBegan prefers it if boxes overlap.
void QXMainScene::removeZpAndKuang(float) {
    if (touchListener && !touchListener->enabled()) touchListener->setEnabled(true);
    if (!selectFrames.empty()) {
        selectFrames.front()->removeFromParent(true);
        selectFrames.erase(selectFrames.begin());
    }
    if (!nameCards.empty()) {
        nameCards.front()->removeFromParent(true);
        nameCards.erase(nameCards.begin());
    }
    if (!selectedAnimals.empty()) {
        animals.push_back(selectedAnimals.front());
        selectedAnimals.erase(selectedAnimals.begin());
    }
}

void QXMainScene::addGame(float) {
    // Only a pack with no animal pictures at all leaves nothing to pick; try again later.
    if (animals.empty()) {
        scheduleOnce(
            "addGame", [this](float dt) { addGame(dt); }, 1.0f);
        return;
    }
    // Out of the list, the animal can neither be tapped for its name nor be picked again; nextGame
    // puts it back.
    size_t i = eng::Chance::next() % animals.size();
    popAnimal = animals[i];
    animals.erase(animals.begin() + static_cast<long>(i));

    int index = popAnimal->tag() - kFirstAnimalTag;
    // The games this animal offers, by pop-up number; a new choice at every pick.
    std::vector<int> games;
    if (index >= 0 && index < kAnimalCount) {
        for (const SceneDescriptor* d : SceneDescriptor::games()) {
            if (std::count(d->offeredBy.begin(), d->offeredBy.end(), kAnimalKeys[index])) games.push_back(d->popUp);
        }
    }
    // 0 stands for no game: createPop then finds none under that number and has nextGame free the
    // animal, so a new pick follows about a second later.
    int game = 0;
    if (games.size() == 1) {
        game = games[0];
    } else if (games.size() > 1) {
        game = games[eng::Chance::next() % games.size()];
    }
    createPop(game, popAnimal);
}

void QXMainScene::createPop(int game, const std::shared_ptr<eng::Sprite>& animal) {
    std::shared_ptr<eng::Sprite> pop;
    if (gameOf(kFirstPopTag + game) && animal) {
        eng::Vec2 a = animal->position();
        float ah = animal->contentSize().height;
        pop = addAnimate(a.x + 20, a.y + ah / 2 + 60, 6, kFirstPopTag + game, assetName(kPopPrefix, game), kPopFrames,
                         1.0f, 1, false, mapContent(), this, COORD_GL);
    }
    if (!pop) {
        // No game here (or its pop-up could not be drawn): free the animal at the next frame.
        scheduleOnce(
            "nextGame", [this](float dt) { nextGame(dt); }, 0.0f);
        return;
    }
    pops.push_back(pop);
    // Comes after the push, because likelyNext reads pops to put this game first.
    nextScenesChanged();
}

// Lists the pop-up's game, then the sticker book, then the remaining games. With the FindGoods
// pop-up showing, the list starts FindGoods, Stickers, and the last loop skips FindGoods.
std::vector<std::string> QXMainScene::likelyNext() const {
    std::vector<std::string> out;
    for (const auto& pop : pops) {
        if (const SceneDescriptor* game = gameOf(pop->tag())) out.push_back(game->route);
    }
    out.push_back("Stickers");
    for (const SceneDescriptor* game : SceneDescriptor::games()) {
        if (std::find(out.begin(), out.end(), game->route) == out.end()) out.push_back(game->route);
    }
    return out;
}

// Ends a round and plans the next. It is also reached without a pop-up, when createPop had none to
// show, so pops is tested first. touchedPop may still hold the removed pop-up, which is why
// touchEnded compares it with the current one.
void QXMainScene::nextGame(float) {
    if (popAnimal) animals.push_back(popAnimal);
    if (!pops.empty()) {
        pops.front()->removeFromParent(true);
        pops.erase(pops.begin());
    }
    // The animal is free again, so nothing else may point at it as the carrier.
    popAnimal = nullptr;
    scheduleOnce(
        "addGame", [this](float dt) { addGame(dt); }, 1.0f);
}

// Returns null for a tag that belongs to no game; on_movie_end, createPop, likelyNext and
// nextScene use that as their test.
const SceneDescriptor* QXMainScene::gameOf(int popTag) {
    for (const SceneDescriptor* d : SceneDescriptor::games()) {
        if (kFirstPopTag + d->popUp == popTag) return d;
    }
    return nullptr;
}

void QXMainScene::nextScene(eng::Node* sender) {
    if (!sender) return;
    // A game whose scene is not built yet starts nothing.
    if (const SceneDescriptor* game = gameOf(sender->tag())) SceneRoutes::go(game->route);
}
