/*
 * Runs a game in which a carrier is walked along roads to the animal of its own kind, until the
 * maps or the seconds run out. addBg sets up a map and its first carrier; a drag from the carrier
 * collects points in path, and lifting the finger hands them to dwZouLu and moveEnd, which take
 * turns until path is empty. Reaching the right animal starts a happy animation, whose end brings
 * the next carrier, the next map or the reward. While a walk is on, ready is false and keeps a new
 * path from replacing the one in use.
 */
#include "games/find_food/QXFindFoodScene.h"

#include <cstdio>

#include "engine/CallBack.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MoveTo.h"
#include "engine/ProgressFromTo.h"
#include "engine/Sequence.h"
#include "framework/AssetName.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"

using eng::Director;
using eng::Rect;
using eng::Vec2;

namespace {

const eng::Color kRed(1, 0, 0, 1);
const eng::Color kGreen(0, 1, 0, 1);

// Where a node with this tag can be touched: a menu has no size of its own, its button has.
Rect touchBox(const eng::Node& n) {
    // The button's box is in the menu's own space, so toParent carries it into the space the touch
    // is compared in. The button is found by having the same tag as its menu.
    if (auto button = n.childByTag(n.tag())) return n.toParent().apply(button->boundingBox());
    return n.boundingBox();
}

}  // namespace

std::string QXFindFoodScene::numbered(const char* pattern, int n) {
    char buf[256];
    // The number is passed three times so that a pattern may use it up to three times; printf
    // ignores arguments the pattern does not ask for.
    std::snprintf(buf, sizeof buf, pattern, n, n, n);
    return buf;
}

std::string QXFindFoodScene::digitPicture(int digit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%d.png", kDigitStem, digit);
    return buf;
}

const QXFindFoodScene::RoadMap& QXFindFoodScene::roadMap(int which) {
    // Each map lists its roads as x, y, width and height, then the animal spots, then the
    // carrier's start. Roads that meet must touch or overlap, since a drag ends at the first point
    // outside them all. A start is the carrier's centre, with a road kCarrierRise below it: on the
    // first map 245 - 80 = 165 falls in the road from y 98 to 223.
    static const RoadMap kMaps[3] = {
        {{Rect(180, 98, 120, 670), Rect(800, 98, 120, 670), Rect(0, 428, 1024, 125), Rect(0, 98, 1024, 125),
          Rect(420, 0, 135, 98)},
         {{247, 605}, {95, 501}, {109, 162}, {494, 71}, {861, 180}, {964, 498}, {868, 599}},
         {504, 245}},
        {{Rect(220, 508, 804, 115), Rect(0, 253, 1024, 110), Rect(100, 53, 410, 115), Rect(100, 163, 120, 95),
          Rect(390, 0, 120, 53), Rect(220, 363, 115, 150), Rect(615, 363, 110, 405), Rect(690, 0, 115, 253)},
         {{676, 608}, {107, 324}, {461, 86}, {754, 86}, {935, 321}, {910, 572}},
         {674, 405}},
        {{Rect(0, 438, 60, 125), Rect(60, 373, 120, 190), Rect(180, 373, 240, 115), Rect(0, 123, 420, 115),
          Rect(420, 0, 120, 618), Rect(550, 618, 120, 150), Rect(540, 503, 484, 115), Rect(540, 298, 484, 115),
          Rect(835, 238, 135, 60), Rect(835, 123, 189, 115)},
         {{613, 585}, {124, 488}, {105, 184}, {487, 98}, {919, 204}, {950, 360}, {919, 585}},
         {488, 384}},
    };
    return kMaps[which < 0 || which > 2 ? 0 : which];
}

void QXFindFoodScene::build() {
    inputEnabled = true;
    pathNode = eng::DrawNode::create();
    addChild(pathNode, kPathZ);
    path.clear();
    animalSpots.clear();
    animalSpots.reserve(20);

    bgOrder.clear();
    for (const auto& v : getRandValue(kStages)) bgOrder.push_back(v.asInt());

    // addBg clears pathNode and reads bgOrder, so both have to be set up before this call.
    addBg();
    addTime(kClockSeconds, 0);
    startTime();
}

void QXFindFoodScene::release() { stopTime(); }

// ---- the field and the animals ----

void QXFindFoodScene::addRect() {
    // stage is read here before addDW raises it, so it still serves as an index from 0. Past the
    // end of bgOrder the map stays as it was.
    if (stage >= 0 && stage < static_cast<int>(bgOrder.size())) bgIndex = bgOrder[static_cast<size_t>(stage)];
    const RoadMap& map = roadMap(bgIndex);
    animalSpots.clear();
    for (int i = 0; i < kRoadSlots; ++i) {
        // Slots beyond this map's roads are overwritten too; otherwise roads of a map with more of
        // them, ten on the third against five on the first, would still accept touches.
        roadRects[i] = i < static_cast<int>(map.roads.size()) ? map.roads[static_cast<size_t>(i)] : Rect();
    }
    animalSpots = map.spots;
    walkerStart = map.start;
}

bool QXFindFoodScene::isRectContainsPoint(Vec2 p) const {
    for (const auto& r : roadRects) {
        if (r.contains(p)) return true;
    }
    return false;
}

std::shared_ptr<eng::Sprite> QXFindFoodScene::addCarrier(int n, Vec2 p) {
    return addAnimate(p.x, p.y, kCarrierZ, kFirstCarrierTag + n, numbered(kCarrierPrefix, n + 1), kCarrierFrames, 1.0f,
                      0, true, this, this, COORD_GL);
}

void QXFindFoodScene::addBg() {
    if (auto old = childByTag(kBackgroundTag)) removeChild(old, true);
    if (walker) {
        removeChild(walker, true);
        walker = nullptr;
    }
    // A path begun on the last map means nothing on the next one.
    pathNode->clear();
    path.clear();
    drawing = false;
    moved = false;

    // The order matters: addRect picks bgIndex and the spots, the background picture needs the
    // first and addDW the second, and addDW fills foodOrder for the carrier below.
    addRect();
    addPicAtCenter(kBackgroundAt.x, kBackgroundAt.y, kBackgroundZ, kBackgroundTag, assetName(kBackground, bgIndex + 1),
                   this, COORD_GL);
    addDW();
    if (foodOrder.empty()) return;
    walker = addCarrier(foodOrder.front(), walkerStart);
    // foodOrder holds just the carriers still to come, so on_movie_end can read an empty list as a
    // map with no carrier left to bring.
    foodOrder.erase(foodOrder.begin());
}

void QXFindFoodScene::addDW() {
    // From here stage counts the maps opened and also sets how many animals this one gets, up to
    // the three kinds. On the second map stage is 2: with pick 2, 0, 1 and spotOrder starting 4,
    // 6, kind 2 stands at spot 4 and kind 0 at spot 6.
    ++stage;
    ready = true;
    eng::ValueList spotOrder = getRandValue(static_cast<int>(animalSpots.size()));
    eng::ValueList pick = getRandValue(3);
    eng::ValueList placed;
    for (size_t i = 0; i < static_cast<size_t>(stage) && i < spotOrder.size() && i < pick.size(); ++i) {
        int n = pick[i].asInt();
        Vec2 s = animalSpots[static_cast<size_t>(spotOrder[i].asInt())];
        // A missing picture leaves the spot empty, but the animal's carrier still comes.
        if (auto animal = addAnimate(s.x, s.y, kAnimalZ, kFirstAnimalTag + n, numbered(kIdlePrefix, n + 1), kIdleFrames,
                                     1.0f, 0, true, this, this, COORD_GL)) {
            animals.push_back(animal);
        }
        placed.emplace_back(n);
    }
    foodOrder.clear();
    for (const auto& v : getRandValue1(placed, static_cast<int>(placed.size()))) foodOrder.push_back(v.asInt());
}

bool QXFindFoodScene::touchBegan(const eng::Touch& t) {
    Vec2 p = t.location;
    pressedNode.reset();
    drawing = false;
    moved = false;
    // During a walk this branch is skipped, because dwZouLu is still taking points from path and
    // clearing it would cut the walk short.
    if (ready && inputEnabled) {
        pathNode->clear();
        if (isRectContainsPoint(p) && walker && walker->boundingBox().contains(p)) {
            drawing = true;
            prevPoint = curPoint = p;
            path.clear();
            path.push_back(curPoint);
        }
    } else if (rewardDone) {
        if (auto reward = childByTag(kRewardButtonTag); reward && touchBox(*reward).contains(p)) pressedNode = reward;
    }
    return true;
}

void QXFindFoodScene::touchMoved(const eng::Touch& t) {
    if (!inputEnabled) return;
    Vec2 p = t.location;
    if (drawing && ready && isRectContainsPoint(p)) {
        // moved outlasts drawing: a finger that leaves the road stops adding points, but lifting
        // it still walks the part already drawn.
        moved = true;
        prevPoint = curPoint;
        curPoint = p;
        path.push_back(curPoint);
        pathNode->drawSegment(prevPoint, curPoint, kPathRadius, kRed);
        return;
    }
    // Once off the road, the rest of this touch adds nothing.
    drawing = false;
    prevPoint = curPoint;
    curPoint = p;
}

void QXFindFoodScene::touchEnded(const eng::Touch& t) {
    Vec2 end = t.location;
    if (!inputEnabled) {
        auto pressed = pressedNode.lock();
        // The reward button counts only when press and release both land on it. pressedNode is
        // locked first because it does not keep the button alive.
        if (rewardDone && pressed && touchBox(*pressed).contains(end)) SceneRoutes::go("Map");
        return;
    }
    if (!moved || !ready || !walker) return;
    for (const auto& animal : animals) {
        if (animal->tag() != walker->tag() + kCarrierToAnimal) continue;
        // The carrier would stand 80 points above the lifted finger.
        Rect box;
        if (auto picture = Director::instance().pictures().load(kCarrierBoxPicture)) {
            float w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
            // Centred on the place above the finger: a 100 by 80 picture and a finger lifted at
            // (200, 100) give x 150, y 140, with the rise of 80.
            box = Rect(end.x - w / 2, end.y + kCarrierRise - h / 2, w, h);
        }
        // Green is only a colour; moveEnd decides whether the animal is fed. It has to be drawn
        // before dwZouLu, which empties path as it goes.
        if (animal->boundingBox().intersects(box)) drawPath(kGreen);
        break;
    }
    dwZouLu(walker.get());
}

void QXFindFoodScene::drawPath(const eng::Color& color) {
    pathNode->clear();
    for (size_t i = 1; i < path.size(); ++i) pathNode->drawSegment(path[i - 1], path[i], kPathRadius, color);
}

void QXFindFoodScene::dwZouLu(eng::Sprite* s) {
    ready = false;
    if (!s) return;
    if (path.empty()) {
        moveEnd(s);
        return;
    }
    // Walks one leg and lets moveEnd ask for the next. The target is raised by kCarrierRise so
    // that the carrier's centre travels above the line the finger drew.
    Vec2 target(path.front().x, path.front().y + kCarrierRise);
    path.pop_front();
    // Time follows from distance, so the pace is the same on short and long legs.
    float stepSeconds = (target - s->position()).length() / kCarrierSpeed;
    s->runAction(eng::Sequence::create(
        {eng::MoveTo::create(stepSeconds, target), eng::CallBack::create([this](eng::Node* n) { moveEnd(n); })}));
}

void QXFindFoodScene::moveEnd(eng::Node* node) {
    // The game is over: the carrier stays where it is.
    if (!inputEnabled || !node) return;
    if (!path.empty()) {
        dwZouLu(dynamic_cast<eng::Sprite*>(node));
        return;
    }
    // The walk is over whether or not an animal is met; without a match the carrier waits here for
    // another path.
    ready = true;
    pathNode->clear();
    for (auto it = animals.begin(); it != animals.end(); ++it) {
        // A copy of the pointer, since the animal's place and tag are still needed while it is
        // replaced. The loop must return after the erase, which makes the iterator invalid.
        auto animal = *it;
        if (animal->tag() != node->tag() + kCarrierToAnimal || !animal->boundingBox().intersects(node->boundingBox()))
            continue;
        int n = animal->tag() - kFirstAnimalTag;
        playEffect(kAnimalSounds[n == 0 || n == 1 ? n : 2]);
        addAnimate(animal->position().x, animal->position().y, animal->zOrder(), kHappyTag,
                   numbered(kHappyPrefix, n + 1), kHappyFrames, 1.0f, 1, false, this, this, COORD_GL);
        removeChild(animal, true);
        animals.erase(it);
        return;
    }
}

void QXFindFoodScene::nextGame(eng::Node* sprite) {
    pathNode->clear();
    // The carrier could be sent off again while the happy animation played, which leaves ready
    // false; the new carrier needs it true.
    ready = true;
    if (sprite) removeChild(sprite, true);
    Vec2 p = walkerStart;
    if (walker) {
        // The next carrier appears where the last one stood, not at the map's start.
        p = walker->position();
        removeChild(walker, true);
        walker = nullptr;
    }
    if (foodOrder.empty()) return;
    walker = addCarrier(foodOrder.front(), p);
    foodOrder.erase(foodOrder.begin());
}

void QXFindFoodScene::on_movie_end(eng::Node* sender) {
    if (!sender || sender->tag() != kHappyTag) return;
    if (!foodOrder.empty()) {
        nextGame(sender);
        return;
    }
    if (stage < kStages) {
        removeChild(sender, true);
        addBg();
        deFenPro();
    } else {
        // The last happy animal stays under the reward screen.
        deFenPro();
        // Comes after deFenPro, which may add a star, because gameOver passes the star count to
        // the reward.
        gameOver();
    }
}

// ---- the clock, the bar and the end ----

void QXFindFoodScene::addTime(int secondsToRun, int) {
    secondsLeft = secondsToRun;
    addPicAtCenter(kClockFrameAt.x, kClockFrameAt.y, kClockZ, kClockFrameTag, kClockFrame, this, COORD_GL);
    addPicAtCenter(kColonAt.x, kColonAt.y, kClockZ, kColonTag, kColon, this, COORD_GL);
    // 60 seconds give 1 and 0, so the digits read 0, 1, 0, 0.
    int minutes = secondsToRun / 60, rest = secondsToRun % 60;
    const int digits[4] = {minutes / 10, minutes % 10, rest / 10, rest % 10};
    const int tags[4] = {kMinutesTensTag, kMinutesUnitsTag, kSecondsTensTag, kSecondsUnitsTag};
    for (int i = 0; i < 4; ++i) {
        addPicAtCenter(kDigitAt[i].x, kDigitAt[i].y, kClockZ, tags[i], digitPicture(digits[i]), this, COORD_GL);
    }
    // The home button works at any moment, even once the game has ended.
    addHomeButton(kHomeTag, true);
    addProgress();
}

void QXFindFoodScene::addProgress() {
    if (auto track = addPicAtCenter(kBarAt.x, kBarAt.y, kBarZ, kTrackTag, kTrack, this, COORD_GL)) {
        trackWidth = track->contentSize().width;
    }
    progressBar = eng::ProgressBar::create(kBar);
    if (progressBar) {
        progressBar->setPosition(kBarAt.x, kBarAt.y);
        progressBar->setPercent(0);
        addChild(progressBar, kBarZ);
    } else {
        eng::Log::print("image not found :%s", kBar);
    }
    progressPercent = 0;
    for (int i = 0; i < 3; ++i) {
        addPicAtCenter(kStarAt[i].x, kStarAt[i].y, kBarZ, kStarOffTags[i], kStarOff, this, COORD_GL);
    }
}

void QXFindFoodScene::startTime() {
    schedule(
        "jishi", [this](float dt) { jishi(dt); }, 1.0f);
}

void QXFindFoodScene::jishi(float) {
    --secondsLeft;
    updateTime();
}

void QXFindFoodScene::updateTime() {
    int t = secondsLeft;
    // Only the digits that change are replaced, which relies on the clock starting at 60 seconds
    // or less: the minutes are touched once, at 59, and t / 10 is the tens digit only below 60. So
    // 42 puts up 4 and 2, and under 9 the tens are already 0.
    if (t <= 0) {
        unschedule("jishi");
        gameOver();
        replaceDigit(kSecondsUnitsTag, 0);
    } else if (t == 59) {
        replaceDigit(kMinutesUnitsTag, 0);
        replaceDigit(kSecondsTensTag, 5);
        replaceDigit(kSecondsUnitsTag, 9);
    } else if (t >= 10) {
        replaceDigit(kSecondsTensTag, t / 10);
        replaceDigit(kSecondsUnitsTag, t % 10);
    } else if (t == 9) {
        replaceDigit(kSecondsTensTag, 0);
        replaceDigit(kSecondsUnitsTag, 9);
    } else {
        replaceDigit(kSecondsUnitsTag, t);
    }
}

void QXFindFoodScene::replaceDigit(int tag, int digit) {
    // The first child with the tag in drawing order: the digit comes before the lit star sharing it.
    auto old = childByTag(tag);
    if (!old) return;
    Vec2 p = old->position();
    addPicAtCenter(p.x, p.y, kClockZ, tag, digitPicture(digit), this, COORD_GL);
    // Removed by pointer, not by tag, because the new digit already carries the same tag.
    removeChild(old, true);
}

void QXFindFoodScene::stopTime() { unschedule("jishi"); }

void QXFindFoodScene::deFenPro() {
    ++score;
    float amount = score <= 1 ? kStageSteps[0] : score == 2 ? kStageSteps[1] : kStageSteps[2];
    addProgressF(1.0f, 1, amount);
    // Each finished map earns one star, as progressFinish raises stars by one: a score of 1 with
    // no stars lights the first, 2 with one star the second, 3 with two the third.
    if ((score > 2 && stars == 2) || (score > 1 && stars == 1) || (score > 0 && stars == 0)) progressFinish();
}

void QXFindFoodScene::addProgressF(float divisor, int multiplier, float amount) {
    // Filled width adds up over the calls and becomes a percentage of the track: 100 filled of a
    // width of 400 gives 100 - 300 / 4 = 25.
    progressFilled += amount / divisor * static_cast<float>(multiplier);
    // Without a track picture there is no width to fill; the bar stays where it is.
    float p = trackWidth > 0 ? 100 - (trackWidth - progressFilled) / (trackWidth / 100) : progressPercent;
    if (progressBar)
        progressBar->runAction(eng::Sequence::create({eng::ProgressFromTo::create(kBarSeconds, progressPercent, p)}));
    // Holds the target at once, while the bar is still moving, so the next step starts from where
    // this one ends.
    progressPercent = p;
}

void QXFindFoodScene::progressFinish() {
    // stars indexes the three star places and tags, so a fourth star would read past them.
    if (stars < 0 || stars > 2) return;
    addPicAtCenter(kStarAt[stars].x, kStarAt[stars].y, kBarZ, kStarOnTags[stars], kStarOn, this, COORD_GL);
    ++stars;
}

void QXFindFoodScene::gameOver() {
    stopTime();
    // The clock and the end of the last happy animation can both get here; the reward opens once.
    if (ended) return;
    ended = true;
    wonderful(stars);
}
