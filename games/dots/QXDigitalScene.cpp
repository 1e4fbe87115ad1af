#include "games/dots/QXDigitalScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "framework/AssetName.h"
#include "framework/SharedAssets.h"
#include "framework/StarRule.h"

namespace {

const eng::Color kBlack(0, 0, 0, 1);
const eng::Color kRed(1, 0, 0, 1);

}  // namespace

std::string QXDigitalScene::animalFrame(int picture, int frame) {
    return assetName(kAnimalFrames, picture + 1, picture + 1) + std::to_string(frame) + ".png";
}

std::vector<std::string> QXDigitalScene::stageFiles(int picture) {
    if (picture < 0 || picture >= kPictures) return {};
    std::vector<std::string> out = {assetName(kFinishedPicture, picture + 1),
                                    assetName(kBackgroundPicture, picture + 1)};
    for (int f = 1; f <= kAnimals[picture].frames; ++f) out.push_back(animalFrame(picture, f));
    return out;
}

void QXDigitalScene::build() {
    for (const auto& v : getRandValue(kPictures)) order.push_back(v.asInt());
    points.reserve(kDots);
    lineNode = eng::DrawNode::create();
    addChild(lineNode, kLineZ);
    guideNode = eng::DrawNode::create();
    addChild(guideNode, kGuideZ);
    addBg();
    startTime1();
    addHomeButton(kHomeTag);
}

void QXDigitalScene::release() {
    lineNode.reset();
    guideNode.reset();
}

void QXDigitalScene::addVec() {
    points.clear();
    if (order.empty()) return;
    picture = order.front();
    order.erase(order.begin());
    // A picture number outside the tables would index past them; the crocodile stands in.
    if (picture < 0 || picture >= kPictures) picture = 0;
    for (const auto& d : kDotTable[picture]) points.emplace_back(d.x, d.y);
    animalPos = eng::Vec2(kAnimals[picture].pos.x, kAnimals[picture].pos.y);
    animalFrames = kAnimals[picture].frames;
}

eng::Vec2 QXDigitalScene::pointAt(int index) const {
    if (points.empty()) return eng::Vec2();
    int last = static_cast<int>(points.size()) - 1;
    return points[static_cast<size_t>(std::clamp(index, 0, last))];
}

bool QXDigitalScene::pointInRange(eng::Vec2 location) const {
    if (points.empty()) return false;
    eng::Vec2 d = pointAt(reached);
    // A touch on the edge is rounded apart from the edge it is compared with; a
    // little slack, far below a pixel, keeps the edge a hit.
    const float reach = kHitHalfSize + kHitSlack;
    return std::fabs(location.x - d.x) <= reach && std::fabs(location.y - d.y) <= reach;
}

void QXDigitalScene::addBg() {
    reached = 0;
    addVec();
    tracing = false;
    celebrating = false;
    // The dots come in on the workers like any first frame (the later ones
    // were started while the animal before them played), and the finished
    // drawing and the background behind them, while the child joins the
    // dots. The animal's frames come a few ahead of their turn and go once
    // shown: a whole animal is more than all else the scene shows.
    const std::vector<std::string> stage = stageFiles(picture);
    std::vector<std::string> soon{assetName(kDotsPicture, picture + 1)};
    soon.insert(soon.end(), stage.begin(), stage.begin() + kStagePictures);
    preloadSoon(soon);
    preloadLater({stage.begin() + kStagePictures, stage.end()});
    addPicAtCenter(kCentreX, kCentreY, kPictureZ, kDotsTag, assetName(kDotsPicture, picture + 1), this, COORD_GL);
}

bool QXDigitalScene::touchBegan(const eng::Touch& touch) {
    if (!inputEnabled || celebrating) return true;
    if (pointInRange(touch.location)) {
        guideNode->clear();
        ++reached;
        tracing = true;
    }
    return true;
}

void QXDigitalScene::touchMoved(const eng::Touch& touch) {
    if (!inputEnabled || celebrating) return;
    if (reached > kDots) {
        if (picture == kZebra) {
            guideNode->clear();
            eng::Vec2 from = pointAt(reached - 1), to = pointAt(1);
            // Once is enough: a finger wiggling on would pile up copies to redraw every frame.
            const auto& drawn = lineNode->segments();
            if (drawn.empty() || !(drawn.back().from == from && drawn.back().to == to))
                lineNode->drawSegment(from, to, kLineHalfWidth, kBlack);
        }
        return;
    }
    bool hit = tracing && pointInRange(touch.location);
    guideNode->clear();
    if (hit) {
        ++reached;
        lineNode->drawSegment(pointAt(reached - 1), pointAt(reached - 2), kLineHalfWidth, kBlack);
    } else {
        guideNode->drawSegment(touch.location, pointAt(reached - 1), kLineHalfWidth, kRed);
    }
}

void QXDigitalScene::touchEnded(const eng::Touch&) {
    guideNode->clear();
    if (!inputEnabled || celebrating || reached <= kDots) return;
    celebrating = true;
    addParticleEffect(kCentreX, kCentreY, kStarsZ, kStarsTag, SharedAssets::kStarBurst, this, this, COORD_GL);
    playEffect(SharedAssets::kPassSound);
    scheduleOnce(
        "finish", [this](float dt) { finish(dt); }, kFinishDelay);
}

void QXDigitalScene::finish(float) {
    // The stars share the tag but lie above, so only a picture is taken away.
    for (const auto& child : children()) {
        if (child->tag() == kDotsTag && !dynamic_cast<eng::ParticleSystem*>(child.get())) {
            removeChild(child.get(), true);
            break;
        }
    }
    lineNode->clear();
    guideNode->clear();
    addPicAtCenter(kCentreX, kCentreY, kPictureZ, kFinishedTag, assetName(kFinishedPicture, picture + 1), this,
                   COORD_GL);
    // The animal's first frames, ready when it comes on.
    std::vector<std::string> first;
    for (int f = 1; f <= std::min(animalFrames, 1 + kFramesAhead); ++f) first.push_back(animalFrame(picture, f));
    preloadSoon(first);
    scheduleOnce(
        "addDw", [this](float dt) { addDw(dt); }, kAnimalDelay);
}

void QXDigitalScene::addDw(float) {
    removeChildByTag(kFinishedTag, true);
    playEffect(kAnimals[picture].sound);
    addPicAtCenter(kCentreX, kCentreY, kPictureZ, kBackgroundTag, assetName(kBackgroundPicture, picture + 1), this,
                   COORD_GL);
    // The dots and the finished drawing are gone from sight: their room goes
    // to the next picture's dots.
    letGoOf({assetName(kDotsPicture, picture + 1), assetName(kFinishedPicture, picture + 1)});
    if (!order.empty() && order.front() >= 0 && order.front() < kPictures)
        preloadSoon({assetName(kDotsPicture, order.front() + 1)});
    auto animal =
        addAnimate(animalPos.x, animalPos.y, kPictureZ, kAnimalTag, assetName(kAnimalFrames, picture + 1, picture + 1),
                   animalFrames, 1.0f, 1, false, this, this, COORD_GL);
    // Without its frames the animal cannot report its end; go on when it would have.
    if (!animal)
        scheduleOnce(
            "animalDone", [this](float) { animalDone(); }, static_cast<float>(animalFrames) * 0.1f);
}

void QXDigitalScene::on_movie_end(eng::Node* sender) {
    if (sender && sender->tag() == kAnimalTag) animalDone();
}

void QXDigitalScene::animalDone() {
    eng::Director::instance().audio().unloadEffect(kAnimals[picture].sound);
    letGoOf(stageFiles(picture));
    if (!order.empty()) {
        addBg();
        return;
    }
    wonderful(StarRule::levelForSeconds(stopTime1()));
}
