#include "games/clear_droppings/QXClearShitScene.h"

#include "engine/CallBack.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MoveTo.h"
#include "engine/Sequence.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"
#include "framework/TimeSeededPick.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

using eng::Director;

namespace {

// What a finger touches of a node: a dropping where it is drawn, the reward's
// menu by its button (the menu itself has no size).
eng::Rect touchBox(const eng::Node& n) {
    if (const auto* dropping = dynamic_cast<const eng::Sprite*>(&n)) return dropping->drawnBox();
    if (auto button = n.childByTag(n.tag())) return n.toParent().apply(button->boundingBox());
    return n.boundingBox();
}

}  // namespace

std::string QXClearShitScene::framePrefix(int which, const char* kind) {
    std::string n = std::to_string(which + 1);
    return "clearRes/c_dw" + n + "/c_dw" + n + "_" + kind + "/c_dw" + n + "_" + kind;
}

std::vector<std::string> QXClearShitScene::animalFrames(int which) {
    std::vector<std::string> out;
    if (which < 0 || which >= kAnimals) return out;
    for (auto [kind, frames] : {std::pair{kWalk, kWalkFrames}, {kSquat, kSquatFrames}, {kDropping, kDroppingFrames}}) {
        for (int n = 1; n <= frames; ++n) out.push_back(framePrefix(which, kind) + std::to_string(n) + ".png");
    }
    return out;
}

int QXClearShitScene::levelFor(int count) {
    if (count <= 5) return 1;
    if (count <= 9) return 2;
    return 3;
}

void QXClearShitScene::build() {
    // Touches wait until the first animal has left the field.
    touchListener->setEnabled(false);
    addPointArr();
    createBg();
}

void QXClearShitScene::release() {
    droppings.clear();
    animalSprite.reset();
    pressedNode.reset();
}

void QXClearShitScene::addPointArr() {
    for (int a = 0; a < kAnimals; ++a) {
        walkSpots[a].clear();
        dropSpots[a].clear();
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                float dx = kColumnStep * static_cast<float>(column);
                walkSpots[a].emplace_back(kWalkX0[a] + dx, kWalkY[a][row]);
                dropSpots[a].emplace_back(kDropX0 + dx, kDropY[a][row]);
            }
        }
    }
}

void QXClearShitScene::createBg() {
    addPicAtCenter(512, 384, kBackgroundZ, kBackgroundTag, kBackground, this, COORD_GL);
    addHomeButton(kHomeTag);
    game();
}

eng::Size QXClearShitScene::walkFrameSize() const {
    auto first = Director::instance().pictures().load(framePrefix(animal, kWalk) + "1.png");
    if (!first) return eng::Size();
    return eng::Size(static_cast<float>(first->width()), static_cast<float>(first->height()));
}

void QXClearShitScene::game() {
    if (touchListener && touchListener->enabled()) touchListener->setEnabled(false);
    // A hand from the last stage's final taps would otherwise open touches during the walk.
    removeChildByTag(kHandTag, true);
    // The animal of a guided stage stays beyond the left edge; a new stage starts without it.
    if (animalSprite && animalSprite->parent() == this) removeChild(animalSprite, true);
    animalSprite.reset();

    animal = TimeSeededPick::below(kAnimals);
    // The last stage's animal has left and its droppings are cleared: only
    // this stage's frames stay, decoded on the workers while it walks in.
    if (framesHeld != animal) {
        letGoOf(animalFrames(framesHeld));
        preloadSoon(animalFrames(animal));
        framesHeld = animal;
    }
    spotOrder.clear();
    for (const auto& v : getRandValue(kSpots)) spotOrder.push_back(v.asInt());

    eng::Size size = walkFrameSize();
    animalSprite = addAnimate(1024 + size.width / 2, size.height / 2, kAnimalZ, kWalkingTag, framePrefix(animal, kWalk),
                              kWalkFrames, kFrameDelay, 0, true, this, this, COORD_GL);
    leaving = false;
    addDwAction();
}

void QXClearShitScene::addDwAction() {
    removeChildByTag(kSquattingTag, true);
    // Without its pictures the animal cannot walk; the stage waits and the home button still works.
    if (!animalSprite || (spotOrder.empty() && !leaving)) return;
    animalSprite->setVisible(true);

    eng::Vec2 from = animalSprite->position();
    eng::Vec2 to = leaving ? eng::Vec2(-animalSprite->contentSize().width / 2, from.y)
                           : walkSpots[animal][static_cast<size_t>(spotOrder.front())];
    // Its frames face left.
    animalSprite->setFlippedX(to.x > from.x);
    double walkSeconds = static_cast<double>((to - from).length() / kWalkSpeed);
    animalSprite->runAction(eng::Sequence::create(
        {eng::MoveTo::create(walkSeconds, to), eng::CallBack::create([this](eng::Node* n) { moveEnd(n); })}));
}

bool QXClearShitScene::guided() const { return dm_readint(StoreKeys::kClearShit) == 0; }

void QXClearShitScene::showHand() {
    if (droppings.empty()) return;
    const auto& oldest = droppings.front();
    eng::Vec2 at = oldest->position();
    auto hand = addAnimate(at.x, at.y - oldest->contentSize().height / 2, kHandZ, kHandTag, kHandPrefix, kHandFrames,
                           kFrameDelay, kHandLoops, false, this, this, COORD_GL);
    // A hand that cannot be shown must not keep the child from playing.
    if (!hand && touchListener && !touchListener->enabled()) touchListener->setEnabled(true);
}

void QXClearShitScene::moveEnd(eng::Node* node) {
    if (!node) return;
    if (!leaving) {
        node->setVisible(false);
        eng::Vec2 at = node->position();
        addAnimate(at.x, at.y, kAnimalZ, kSquattingTag, framePrefix(animal, kSquat), kSquatFrames, kFrameDelay, 1,
                   false, this, this, COORD_GL);
        scheduleOnce(
            "addBB", [this](float dt) { addBB(dt); }, kDropDelay);
        return;
    }
    if (!guided() || droppings.empty()) {
        if (node == animalSprite.get()) animalSprite.reset();
        removeChild(node, true);
        if (touchListener && !touchListener->enabled()) touchListener->setEnabled(true);
        return;
    }
    // Guided start: the animal waits beyond the left edge, still, and touches
    // open when the hand has pointed.
    node->stopAllActions();
    ++hintSteps;
    showHand();
}

void QXClearShitScene::addBB(float) {
    if (spotOrder.empty()) return;
    ++dropped;
    int spot = spotOrder.front();
    spotOrder.erase(spotOrder.begin());
    eng::Vec2 at = dropSpots[animal][static_cast<size_t>(spot)];
    int tag = kFirstDroppingTag + static_cast<int>(droppings.size());
    auto dropping = addAnimate(at.x, at.y, kDroppingZ, tag, framePrefix(animal, kDropping), kDroppingFrames,
                               kFrameDelay, 1, false, this, this, COORD_GL);
    if (dropping) droppings.push_back(dropping);
}

void QXClearShitScene::on_movie_end(eng::Node* sender) {
    if (!sender) return;
    int t = sender->tag();
    if (t >= kFirstDroppingTag && t <= kLastDroppingTag) {
        leaving = dropped == dropCount;
        addDwAction();
    } else if (t == kHandTag) {
        removeChild(sender, true);
        if (touchListener && !touchListener->enabled()) touchListener->setEnabled(true);
    }
}

bool QXClearShitScene::touchBegan(const eng::Touch& touch) {
    pressedNode.reset();
    if (inputEnabled) {
        // Touched where it is drawn, not by the empty frame round it: the grass
        // beside a dropping is grass. Where they overlap, the newest dropping wins.
        for (const auto& d : droppings) {
            if (touchBox(*d).contains(touch.location)) pressedNode = d;
        }
    } else if (rewardDone) {
        auto reward = childByTag(kRewardButtonTag);
        if (reward && touchBox(*reward).contains(touch.location)) pressedNode = reward;
    }
    return true;
}

void QXClearShitScene::touchEnded(const eng::Touch& touch) {
    auto pressed = std::move(pressedNode);
    pressedNode.reset();
    if (!pressed || pressed->parent() != this || !touchBox(*pressed).contains(touch.location)) return;

    if (!inputEnabled) {
        if (rewardDone) SceneRoutes::go("Map");
        return;
    }
    if (droppings.empty()) return;
    if (pressed->tag() != droppings.front()->tag()) {
        gameOver();
        return;
    }

    removeChild(pressed, true);
    droppings.erase(droppings.begin());
    if (!droppings.empty()) {
        if (guided()) {
            ++hintSteps;
            if (hintSteps == 3) dm_write(StoreKeys::kClearShit, 1);
            removeChildByTag(kHandTag, true);
            showHand();
        }
        return;
    }

    ++dropCount;
    dropped = 0;
    droppings.clear();
    spotOrder.clear();
    if (dropCount > kLastStageDroppings) {
        gameOver();
    } else {
        game();
    }
}

void QXClearShitScene::gameOver() {
    eng::Log::print("%s", kGameOverLine);
    wonderful(levelFor(dropCount));
}
