/*
 * Carries a scene from entry to leave and gives it the building blocks it uses in between.
 * onEntryDone() hooks up input, asks for pictures and then calls build(), where a scene can add
 * pictures, buttons and animations through the helpers. Button presses come back through onBtn()
 * and the end of a counted animation through movieEnded(). onExit() finishes with leaveScene(),
 * which empties the Director's frame and picture caches that the helpers share. Picture work is
 * spread over time: preloadSoon() for what is needed shortly, decodeJustAhead() for the frames of
 * an animation, nextScenesChanged() for the scenes that may follow.
 */
#include "framework/BasicLayer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Animate.h"
#include "engine/CallBack.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ImageButton.h"
#include "engine/Log.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "framework/AssetName.h"
#include "framework/CountingQuestions.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "framework/SharedAssets.h"
#include "framework/StandInButton.h"
#include "framework/TimeSeededPick.h"
#include "store/Store.h"

using eng::Director;

BasicLayer::BasicLayer() = default;
BasicLayer::~BasicLayer() = default;

// Flips y against the design height, not the parent's: at a design height of 768, a COORD_UI y of
// 100 becomes 668. Inside a smaller parent COORD_UI therefore still measures from the design's
// top.
eng::Vec2 BasicLayer::place(float x, float y, COORD_TYPE coord) {
    if (coord == COORD_UI) return eng::Vec2(x, Director::instance().designSize().height - y);
    return eng::Vec2(x, y);
}

// A missing picture is logged and gives null, so callers must check before using the result. With
// a null parent the sprite is positioned but attached to nothing, and the caller has to add it.
std::shared_ptr<eng::Sprite> BasicLayer::addPicAtCenter(float x, float y, int zOrder, int tag,
                                                        const std::string& fileName, eng::Node* parent,
                                                        COORD_TYPE coord) {
    auto pic = eng::Sprite::create(fileName);
    if (!pic) {
        eng::Log::print("image not found :%s", fileName.c_str());
        return nullptr;
    }
    pic->setPosition(place(x, y, coord));
    if (parent) parent->addChild(pic, zOrder, tag);
    return pic;
}

// The press handler keeps target as a raw pointer, so target must live as long as the button can
// be pressed. Null is returned, and nothing is added to the parent, if either pointer is null or a
// node cannot be made.
std::shared_ptr<eng::ButtonMenu> BasicLayer::addBtnAtSpriteByTag(float x, float y, int zOrder, int tag,
                                                                 const std::string& normalImage,
                                                                 const std::string& selectedImage, eng::Node* parent,
                                                                 BasicLayer* target, COORD_TYPE coord) {
    if (!parent || !target) return nullptr;
    auto button =
        eng::ImageButton::create(normalImage, selectedImage, [target](eng::ImageButton* b) { target->onBtn(b); });
    if (!button) {
        eng::Log::print("image not found :%s", normalImage.c_str());
        return nullptr;
    }
    // Button and menu get the same tag: onBtn() reads it from the button, while isEnableBtn()
    // looks up first the menu and then the button by it.
    button->setTag(tag);
    auto menu = eng::ButtonMenu::create(button);
    if (!menu) return nullptr;
    // With the menu at the parent's origin, the button's position counts as a position in the
    // parent.
    menu->setAnchor(eng::Vec2(0, 0));
    menu->setPosition(0, 0);
    button->setPosition(place(x, y, coord));
    parent->addChild(menu, zOrder, tag);
    return menu;
}

std::shared_ptr<eng::ButtonMenu> BasicLayer::addBtnAtCenterByTag(float x, float y, int zOrder, int tag,
                                                                 const std::string& normalImage,
                                                                 const std::string& selectedImage, BasicLayer* target,
                                                                 COORD_TYPE coord) {
    // The target doubles as the parent; a null target is turned away by the callee's check.
    return addBtnAtSpriteByTag(x, y, zOrder, tag, normalImage, selectedImage, target, target, coord);
}

// Follows the nesting made by addBtnAtSpriteByTag(): the menu under parent, then the button under
// the menu, both by the same tag. Returns false and changes nothing if either is missing or the
// inner node is not an ImageButton.
bool BasicLayer::isEnableBtn(int tag, bool enable, eng::Node* parent) {
    if (!parent) return false;
    auto menu = parent->childByTag(tag);
    if (!menu) return false;
    auto button = std::dynamic_pointer_cast<eng::ImageButton>(menu->childByTag(tag));
    if (!button) return false;
    button->setEnabled(enable);
    return true;
}

// Builds the run from files numbered from 1, such as framePrefix + "1.png". Without the first
// picture there is no sprite and null is returned; a later gap is filled. Only a run with loops
// other than 0 reports its end to target.
std::shared_ptr<eng::Sprite> BasicLayer::addAnimate(float x, float y, int zOrder, int tag,
                                                    const std::string& framePrefix, int frameCount, float delay,
                                                    int loops, bool restoreOriginalFrame, eng::Node* parent,
                                                    BasicLayer* target, COORD_TYPE coord) {
    auto& d = Director::instance();
    std::string first = framePrefix + "1.png";
    auto firstTexture = d.pictures().load(first);
    if (!firstTexture) {
        eng::Log::print("image not found :%s", first.c_str());
        return nullptr;
    }
    // The first picture's size serves the whole run: it sizes the sprite and the rect of each
    // frame built below.
    eng::Size size(static_cast<float>(firstTexture->width()), static_cast<float>(firstTexture->height()));
    auto sprite = eng::Sprite::createEmpty(size);
    sprite->setPosition(place(x, y, coord));
    if (parent) parent->addChild(sprite, zOrder, tag);

    auto animation = std::make_shared<eng::Animation>();
    std::vector<std::string> names;  // each frame's file, a missing one's stand-in included
    for (int i = 1; i <= frameCount; ++i) {
        std::string name = framePrefix + std::to_string(i) + ".png";
        auto frame = d.frameCache().find(name);
        if (!frame) {
            auto tex = d.pictures().load(name);
            if (!tex) {
                // The previous picture stays for the missing frame's time, so
                // the run keeps its length and its end comes when the scene expects it.
                eng::Log::print("image not found :%s", name.c_str());
                if (!animation->frames.empty()) {
                    // Both lists grow together, so names[j] stays the file behind frames[j];
                    // decodeJustAhead() uses one index for both.
                    animation->frames.push_back(animation->frames.back());
                    names.push_back(names.back());
                }
                continue;
            }
            frame = std::make_shared<eng::SpriteFrame>();
            frame->texture = tex;
            frame->rect = eng::Rect(0, 0, size.width, size.height);
            d.frameCache().add(name, frame);
        }
        animation->frames.push_back(frame);
        names.push_back(name);
    }
    // For nine frames, delay 1 and loops 3, each frame lasts 1 / 10 / 3 = 0.033 seconds and the 27
    // shown take 0.9 seconds, the same as a single pass at 0.1. An endless run (loops 0) counts as
    // one pass here, which also avoids dividing by zero.
    int shownTimes = loops > 0 ? loops : 1;
    if (d.pictures().listedLater(first)) decodeJustAhead(*animation, std::move(names), loops == 1);
    // The whole run lasts frameCount tenths of delay, however often the frames repeat within it.
    animation->secondsPerFrame = delay / 10.0 / shownTimes;
    animation->loops = shownTimes;
    animation->restoreOriginalFrame = restoreOriginalFrame;

    if (loops == 0) {
        sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    } else {
        // Plain pointers, because a shared pointer to the sprite inside its own action would make
        // the sprite hold itself. The target must still exist when the run ends; a null one is
        // skipped.
        BasicLayer* owner = target;
        eng::Sprite* animated = sprite.get();
        sprite->runAction(eng::Sequence::create(
            {eng::Animate::create(animation), eng::CallBack::create([owner, animated](eng::Node*) {
                 if (owner) owner->movieEnded(animated);
             })}));
    }
    return sprite;
}

std::shared_ptr<eng::ParticleSystem> BasicLayer::addParticleEffect(float x, float y, int zOrder, int tag,
                                                                   const std::string& plistFile, eng::Node* parent,
                                                                   BasicLayer*, COORD_TYPE coord) {
    auto system = eng::ParticleSystem::create(plistFile);
    if (!system) {
        eng::Log::print("image not found :%s", plistFile.c_str());
        return nullptr;
    }
    // A finished effect takes itself off its parent, so the scene need not track it.
    system->setRemoveWhenDone(true);
    system->setPosition(place(x, y, coord));
    if (parent) parent->addChild(system, zOrder, tag);
    return system;
}

// Neither this nor stopTime1() clears seconds, so a second start counts on from the earlier total.
// The timer's key must match the one stopTime1() unschedules.
void BasicLayer::startTime1() {
    schedule(
        "jishi1", [this](float dt) { jishi1(dt); }, 1.0f);
}

void BasicLayer::jishi1(float) { ++seconds; }

int BasicLayer::stopTime1() {
    unschedule("jishi1");
    return seconds;
}

// Asks for as many values as the pool holds, so the result is 0 to n - 1 in a shuffled order, each
// once; n of 0 or less gives an empty list.
eng::ValueList BasicLayer::getRandValue(int n) {
    eng::ValueList pool;
    for (int i = 0; i < n; ++i) pool.emplace_back(i);
    return getRandValue1(std::move(pool), n);
}

// Draws without putting back: each pick is erased from the local copy. From 0, 1, 2 with draws 7,
// 4, 9 the indexes are 1, 0, 0 and the result is 1, 0, 2. If n exceeds the list, all values come
// back.
eng::ValueList BasicLayer::getRandValue1(eng::ValueList values, int n) {
    // Reseeded from the clock's whole second, so two picks in one second agree.
    TimeSeededPick::reseed();
    eng::ValueList result;
    for (int k = 0; k < n && !values.empty(); ++k) {
        long r = TimeSeededPick::draw();
        // The loop's empty check keeps this from dividing by zero, and the unsigned remainder is
        // below the size whatever the draw.
        size_t i = static_cast<size_t>(r) % values.size();
        result.push_back(values[i]);
        values.erase(values.begin() + static_cast<long>(i));
    }
    return result;
}

eng::ValueList BasicLayer::data(int n) { return CountingQuestions::data(n); }
eng::ValueList BasicLayer::showNum(const eng::ValueList& question) { return CountingQuestions::showNum(question); }
eng::ValueList BasicLayer::isEqualArr(const eng::ValueList& candidates, int answer) {
    return CountingQuestions::isEqualArr(candidates, answer);
}

void BasicLayer::playEffect(const std::string& file) { Director::instance().audio().playEffect(file); }

std::shared_ptr<eng::ButtonMenu> BasicLayer::addHomeButton(int tag, bool always) {
    // Set before the button exists, since onBtn() compares a sender's tag with homeTag_. There is
    // one such field, so a second call replaces the first button's tag.
    homeTag_ = tag;
    homeAlways_ = always;
    auto menu = addBtnAtCenterByTag(SharedAssets::kHomeX, SharedAssets::kHomeY, SharedAssets::kHomeZ, tag,
                                    SharedAssets::kHomePicture, SharedAssets::kHomePressed, this, COORD_GL);
    if (!menu) {
        // Without its picture the way home must still be where a parent would tap.
        auto standIn = StandInButton::create(eng::Size(110, 100), [this](eng::Node* b) { onBtn(b); });
        standIn->setPosition(SharedAssets::kHomeX, SharedAssets::kHomeY);
        addChild(standIn, SharedAssets::kHomeZ, tag);
    }
    return menu;
}

void BasicLayer::goHome() {
    playEffect(SharedAssets::kButtonSound);
    SceneRoutes::go("Map");
}

void BasicLayer::addKeyListener() {
    auto keys = eng::KeyListener::create();
    keys->onReleased = [this](int key) { keyReleased(key); };
    Director::instance().events().add(keys, this);
}

// Only the callbacks asked for are set. The result of touchBegan() goes back to the listener, and
// the base version returns false, so a scene that wants to claim touches overrides it.
std::shared_ptr<eng::TouchListener> BasicLayer::addTouchListener(bool began, bool moved, bool ended) {
    auto touch = eng::TouchListener::create();
    touch->setSwallows(true);
    if (began) touch->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    if (moved) touch->onMoved = [this](const eng::Touch& t) { touchMoved(t); };
    if (ended) touch->onEnded = [this](const eng::Touch& t) { touchEnded(t); };
    Director::instance().events().add(touch, this);
    return touch;
}

void BasicLayer::keyReleased(int) { Director::instance().end(); }

// Input and the preload come before build(), so build() can already use touchListener. Without a
// descriptor only the key listener and build() remain.
void BasicLayer::onEntryDone() {
    eng::Layer::onEntryDone();
    addKeyListener();
    auto& d = Director::instance();
    const SceneDescriptor* desc = descriptor();
    if (desc && desc->touches != SceneDescriptor::Touches::None) {
        touchListener = addTouchListener(true, desc->touches == SceneDescriptor::Touches::All, true);
    }
    // Decoded on the cache's workers while the scene builds and plays, what
    // the first frame shows first, so no animation decodes a picture during play.
    if (desc) d.pictures().preloadInBackground(desc->preloadList());
    // Runs ahead of build(), so likelyNext() cannot count on anything build() sets up; a scene
    // whose answer changes later calls nextScenesChanged() again.
    if (desc) nextScenesChanged();
    build();
    if (desc && !desc->music.empty()) d.audio().playMusic(desc->music, true);
}

void BasicLayer::onExit() {
    eng::Layer::onExit();
    release();
    leaveScene();
}

void BasicLayer::preloadSoon(const std::vector<std::string>& pictures) {
    Director::instance().pictures().preloadInBackground(pictures);
}

std::vector<std::string> BasicLayer::likelyNext() const { return {"Map"}; }

// Gathers the opening pictures of each likely scene in the order likelyNext() gives, and hands
// them over as one list, even if it is empty.
void BasicLayer::nextScenesChanged() {
    std::vector<std::string> pictures;
    for (const auto& route : likelyNext()) {
        const SceneDescriptor* next = SceneDescriptor::find(route);
        // Unknown routes, the scene itself and scenes without an asset list add nothing.
        if (!next || next == descriptor() || !next->assets) continue;
        SceneAssets a = next->assets();
        pictures.insert(pictures.end(), a.firstFrame.begin(), a.firstFrame.end());
        pictures.insert(pictures.end(), a.opensOnOneOf.begin(), a.opensOnOneOf.end());
    }
    // A game the map offers ends in the reward screen.
    if (const SceneDescriptor* desc = descriptor(); desc && desc->popUp > 0) {
        std::vector<std::string> reward = rewardFirstPictures();
        // Placed last, so the pictures of the likely routes keep their place ahead of the
        // reward's.
        pictures.insert(pictures.end(), reward.begin(), reward.end());
    }
    Director::instance().pictures().setAhead(std::move(pictures));
}

void BasicLayer::afterFirstFrame(const std::string& key, std::function<void()> fn) {
    // Two frames on: a touch handled between frames is shown by the next
    // frame, one handled within a frame by that frame itself.
    const unsigned long due = Director::instance().frames() + 2;
    // Checked repeatedly until the count is reached: asked for at frame 100, due is 102, so a
    // check at 101 returns and one at 102 runs fn.
    schedule(
        key,
        [this, key, due, fn = std::move(fn)](float) {
            if (Director::instance().frames() < due) return;
            // Copied out first, because unscheduling may destroy the closure that holds fn.
            // Running it after unschedule() also lets fn use the same key again.
            auto run = fn;
            unschedule(key);
            run();
        },
        0);
}

void BasicLayer::preloadLater(const std::vector<std::string>& pictures) {
    Director::instance().pictures().preloadLater(pictures);
}

// Installs a hook that is called with the index of the frame being shown. It holds the address of
// the animation's frames, so it must stay with that one object; a copy of the animation would
// still reach into the original. It calls only static helpers and so needs no layer.
void BasicLayer::decodeJustAhead(eng::Animation& animation, std::vector<std::string> names, bool once) {
    // The hook belongs to the animation, so its frames outlive every call.
    animation.showing = [names = std::move(names), once, frames = &animation.frames](size_t shown) {
        const size_t end = std::min(names.size(), shown + 1 + kFramesAhead);
        // The shown frame and the next kFramesAhead are asked for, cut at the end: of nine names,
        // frame 0 asks for indexes 0 to 3 and frame 7 for 7 and 8.
        if (shown < end)
            preloadSoon({names.begin() + static_cast<long>(shown), names.begin() + static_cast<long>(end)});
        // A repeating run comes back to its early frames, so it keeps them.
        if (!once) return;
        // Played once, a frame passed is never shown again; one that stands
        // in for a missing frame is still on screen.
        for (size_t j = 0; j < shown; ++j) {
            auto& frame = (*frames)[j];
            if (!frame || frame == (*frames)[shown]) continue;
            frame.reset();
            letGoOf({names[j]});
        }
    };
    // The first frames are asked for now, before the first is shown.
    animation.showing(0);
}

// Both caches must let go: addAnimate() looks in the frame cache first, and a frame left there
// would still hold its texture.
void BasicLayer::letGoOf(const std::vector<std::string>& pictures) {
    auto& d = Director::instance();
    d.frameCache().remove(pictures);
    d.pictures().remove(pictures);
}

// The reward's stars and closing animations reach the scene's on_movie_end() too, so a scene has
// to tell its own animations apart by tag.
void BasicLayer::movieEnded(eng::Node* sender) {
    rewardMovieEnd(sender);
    on_movie_end(sender);
}

void BasicLayer::leaveScene() {
    auto& d = Director::instance();
    removeAllChildren(true);
    // The field keeps the listener alive beyond removeAll(), so it is switched off as well; it is
    // null where the descriptor asks for no touches.
    if (touchListener && touchListener->enabled()) touchListener->setEnabled(false);
    // No owner is named here, so the next scene's listeners have to be added after this step, not
    // before.
    d.events().removeAll();
    // Music stops before its file is unloaded below.
    d.audio().stopMusic(false);
    if (const SceneDescriptor* desc = descriptor()) {
        if (!desc->music.empty()) d.audio().unloadEffect(desc->music);
        for (const auto& e : desc->effects) d.audio().unloadEffect(e);
    }
    // Frames and pictures go even where a field of the scene still holds
    // them: nothing of a scene that left is drawn again.
    d.frameCache().removeAll();
    d.pictures().removeAll();
    d.pictures().removeUnused();
    // Changes the store could not take during the scene get another try.
    dm_flush();
}
