/*
 * Builds the picture picked at entry, with its item buttons and a tray of targets that slides up
 * from below the screen, then lets taps through. createBg starts the clock and fills menuVec with
 * the buttons and targetVec with the targets; the last target's slide ends in moveEnd, which sets
 * inputEnabled. A find in onBtn shortens both lists, and tiShi picks its hints from what menuVec
 * still holds. Once targetVec is empty, gameOver turns the elapsed time into stars.
 */
#include "games/find_goods/QXFindGoodsScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/CallBack.h"
#include "engine/Chance.h"
#include "engine/Director.h"
#include "engine/MoveTo.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "framework/AssetName.h"
#include "framework/SharedAssets.h"
#include "framework/StarRule.h"
#include "framework/TimeSeededPick.h"

namespace {

const char* const kTray = "findRes/f_pic1.png";
const char* const kPanel = "findRes/f_dt.png";
const char* const kItem = "findRes/f_pic%d_%d.png";
const char* const kItemPressed = "findRes/f_pic%d_%d_sel.png";

constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideRise = 170;
constexpr float kHintSeconds = 10.0f;

// One row per level. items sets how many panels and targets appear, while the buttons follow
// kItemCentres, so the two must agree: 3, 4 and 4. Panel i stands at panelX0 + i * panelStep,
// which gives 235, 512 and 789 for the first picture.
struct Picture {
    const char* background;
    const char* unfound;  // target picture before the find, %d = item number
    const char* found;
    int items;
    float panelX0, panelStep, panelY;
};

const Picture kPictures[3] = {
    {"findRes/f_bg1.png", "findRes/f_mx_y%d.png", "findRes/f_mx%d.png", 3, 235, 277, -92},
    {"findRes/f_bg2.png", "findRes/f_num_y%d.png", "findRes/f_num%d.png", 4, 207.5f, 214.5f, -98},
    {"findRes/f_bg3.png", "findRes/f_word_y%d.png", "findRes/f_word%d.png", 4, 207.5f, 214.5f, -98},
};

// The index plus one is the number in the item's file name and its target's, so the order matters.
const std::vector<eng::Vec2> kItemCentres[3] = {
    {{827, 566}, {790, 395}, {316.5f, 419.5f}},
    {{749.5f, 243}, {178.5f, 545}, {532.5f, 535.5f}, {779.5f, 595}},
    {{799, 356.5f}, {639, 704}, {216, 467.5f}, {487, 237.5f}},
};

// Level 0 gets 11 to 13, level 1 gets 21 to 24 and level 2 gets 31 to 34, clear of the item
// buttons from 41 and the hint copies from 51.
int targetTag(int level, int item) { return 10 * (level + 1) + item; }

}  // namespace

// The background must stay at the front, because the asset list takes the first entry for the
// first frame. level is not checked here and must be 0 to 2; level 0 yields 5 + 3 * 4 = 17 names.
std::vector<std::string> QXFindGoodsScene::levelPictures(int level) {
    const Picture& pic = kPictures[level];
    std::vector<std::string> out{pic.background, kTray, kPanel, SharedAssets::kHomePicture, SharedAssets::kHomePressed};
    for (int k = 1; k <= pic.items; ++k) {
        out.push_back(assetName(kItem, level + 1, k));
        out.push_back(assetName(kItemPressed, level + 1, k));
        out.push_back(assetName(pic.unfound, k));
        out.push_back(assetName(pic.found, k));
    }
    return out;
}

void QXFindGoodsScene::build() { createBg(); }

void QXFindGoodsScene::addPointArr(int which) {
    pointArr.clear();
    if (which < 0 || which > 2) return;
    pointArr = kItemCentres[which];
}

void QXFindGoodsScene::createBg() {
    startTime1();
    level = TimeSeededPick::below(3);
    addPointArr(level);
    // Nothing acts until the tray is up.
    inputEnabled = false;

    const Picture& pic = kPictures[level];
    addPicAtCenter(512, 384, 0, level, pic.background, this, COORD_GL);

    std::vector<std::shared_ptr<eng::Sprite>> sliding;
    if (auto tray = addPicAtCenter(512, -89.5f, 0, kTrayTag, kTray, this, COORD_GL)) {
        sliding.push_back(tray);
    }

    for (size_t i = 0; i < pointArr.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        auto menu =
            addBtnAtCenterByTag(pointArr[i].x, pointArr[i].y, 0, kFirstItemTag + static_cast<int>(i),
                                assetName(kItem, level + 1, n), assetName(kItemPressed, level + 1, n), this, COORD_GL);
        if (menu) menuVec.push_back(menu);
    }

    for (int i = 0; i < pic.items; ++i) {
        float x = pic.panelX0 + pic.panelStep * static_cast<float>(i);
        if (auto panel = addPicAtCenter(x, pic.panelY, 0, kPanelTag, kPanel, this, COORD_GL)) {
            sliding.push_back(panel);
        }
        if (auto target = addPicAtCenter(x, pic.panelY, 0, targetTag(level, i + 1), assetName(pic.unfound, i + 1), this,
                                         COORD_GL)) {
            targetVec.push_back(target);
        }
    }

    addHomeButton(kHomeTag);

    // The tray rises from -89.5 to 80.5. The targets below move by the same distance in the same
    // time, so they stay on their panels.
    for (auto& s : sliding) {
        s->runAction(eng::MoveTo::create(kSlideSeconds, s->position() + eng::Vec2(0, kSlideRise)));
    }
    for (size_t i = 0; i < targetVec.size(); ++i) {
        auto& t = targetVec[i];
        std::vector<std::shared_ptr<eng::Action>> steps{
            eng::MoveTo::create(kSlideSeconds, t->position() + eng::Vec2(0, kSlideRise))};
        // One callback is enough: the moves last equally long, so the rest of the tray is up by
        // then too.
        if (i + 1 == targetVec.size()) {
            steps.push_back(eng::CallBack::create([this](eng::Node* n) { moveEnd(n); }));
        }
        t->runAction(eng::Sequence::create(std::move(steps)));
    }
    if (targetVec.empty()) {
        // No target picture could be shown to end the slide, but the home button must still work.
        scheduleOnce(
            "moveEnd", [this](float) { moveEnd(nullptr); }, kSlideSeconds);
    }

    schedule(
        "tiShi", [this](float dt) { tiShi(dt); }, kHintSeconds);
}

void QXFindGoodsScene::moveEnd(eng::Node*) { inputEnabled = true; }

// Hides a random unfound item's button and pulses a copy in its place for 4 * 0.5 = 2 s; scaleEnd
// then shows the button again. The menu holds its item under its own tag, and t - 40 is the item
// number, so tag 43 shows picture 3 under tag 53.
void QXFindGoodsScene::tiShi(float) {
    if (menuVec.empty()) return;
    size_t index = eng::Chance::next() % menuVec.size();
    auto menu = menuVec[index];
    int t = menu->tag();
    auto item = menu->childByTag(t);
    if (!item) return;
    menu->setVisible(false);
    // The menu sits at the origin, so the item's position is in layer space.
    auto copy = addPicAtCenter(item->position().x, item->position().y, 2, t + kHintTagOffset,
                               assetName(kItem, level + 1, t - 40), this, COORD_GL);
    // Without a copy no scaleEnd would come to bring the button back.
    if (!copy) {
        menu->setVisible(true);
        return;
    }
    copy->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.5, 1.2f, 1.2f),
        eng::ScaleTo::create(0.5, 1.0f, 1.0f),
        eng::ScaleTo::create(0.5, 1.2f, 1.2f),
        eng::ScaleTo::create(0.5, 1.0f, 1.0f),
        eng::CallBack::create([this](eng::Node* n) { scaleEnd(n); }),
    }));
}

void QXFindGoodsScene::scaleEnd(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    if (auto menu = childByTag(node->tag() - kHintTagOffset)) menu->setVisible(true);
    node->removeFromParent(true);
}

void QXFindGoodsScene::onBtn(eng::Node* sender) {
    // The base class gets the tap before the checks here; tags outside 41 to 49, such as the home
    // button's 6, go no further.
    BasicLayer::onBtn(sender);
    if (!sender || !inputEnabled) return;
    int t = sender->tag();
    if (t < kFirstItemTag || t > kLastItemTag) return;
    int k = t % 10;

    // A find gives the child another ten seconds before the next hint.
    unschedule("tiShi");
    schedule(
        "tiShi", [this](float dt) { tiShi(dt); }, kHintSeconds);

    auto menu = childByTag(t);
    std::erase_if(menuVec, [&](const auto& m) { return m == menu; });
    isEnableBtn(t, false, this);

    // Looked up before the found picture goes in, since that picture takes the same tag. The
    // removal below goes by pointer for the same reason.
    auto target = std::dynamic_pointer_cast<eng::Sprite>(childByTag(targetTag(level, k)));
    if (target) {
        eng::Vec2 at = target->position();
        addPicAtCenter(at.x, at.y, 1, target->tag(), assetName(kPictures[level].found, k), this, COORD_GL);
        addParticleEffect(at.x, at.y, 1, 0, SharedAssets::kStarBurst, this, this, COORD_GL);
    }
    playEffect(SharedAssets::kPassSound);
    if (target) {
        removeChild(target, true);
        std::erase(targetVec, target);
    }
    // The clock is read in gameOver, so this extra second counts towards the child's time.
    if (targetVec.empty())
        scheduleOnce(
            "gameOver", [this](float dt) { gameOver(dt); }, 1.0f);
}

void QXFindGoodsScene::gameOver(float) { wonderful(StarRule::levelForSeconds(stopTime1())); }
