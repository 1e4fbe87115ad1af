#include "framework/BasicLayer.h"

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
#include "framework/SceneRoutes.h"
#include "store/Store.h"

using eng::Director;

namespace {

constexpr int kRewardButton = 500;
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
constexpr const char* kButtonSound = "music/zoo_button.mp3";
constexpr int kStar1 = 507, kStar2 = 508, kStar3 = 509;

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

BasicLayer::BasicLayer() = default;
BasicLayer::~BasicLayer() = default;

eng::Vec2 BasicLayer::place(float x, float y, COORD_TYPE coord) {
    if (coord == COORD_UI) return eng::Vec2(x, Director::instance().designSize().height - y);
    return eng::Vec2(x, y);
}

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
    button->setTag(tag);
    auto menu = eng::ButtonMenu::create(button);
    if (!menu) return nullptr;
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
    return addBtnAtSpriteByTag(x, y, zOrder, tag, normalImage, selectedImage, target, target, coord);
}

bool BasicLayer::isEnableBtn(int tag, bool enable, eng::Node* parent) {
    if (!parent) return false;
    auto menu = parent->childByTag(tag);
    if (!menu) return false;
    auto button = std::dynamic_pointer_cast<eng::ImageButton>(menu->childByTag(tag));
    if (!button) return false;
    button->setEnabled(enable);
    return true;
}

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
    eng::Size size(static_cast<float>(firstTexture->width()), static_cast<float>(firstTexture->height()));
    auto sprite = eng::Sprite::createEmpty(size);
    sprite->setPosition(place(x, y, coord));
    if (parent) parent->addChild(sprite, zOrder, tag);

    auto animation = std::make_shared<eng::Animation>();
    for (int i = 1; i <= frameCount; ++i) {
        std::string name = framePrefix + std::to_string(i) + ".png";
        auto frame = d.frameCache().find(name);
        if (!frame) {
            auto tex = d.pictures().load(name);
            if (!tex) {
                eng::Log::print("image not found :%s", name.c_str());
                continue;
            }
            frame = std::make_shared<eng::SpriteFrame>();
            frame->texture = tex;
            frame->rect = eng::Rect(0, 0, size.width, size.height);
            d.frameCache().add(name, frame);
        }
        animation->frames.push_back(frame);
    }
    int shownTimes = loops > 0 ? loops : 1;
    // The whole run lasts frameCount tenths of delay, however often the frames repeat within it.
    animation->secondsPerFrame = delay / 10.0 / shownTimes;
    animation->loops = shownTimes;
    animation->restoreOriginalFrame = restoreOriginalFrame;

    if (loops == 0) {
        sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    } else {
        BasicLayer* owner = target;
        eng::Sprite* animated = sprite.get();
        sprite->runAction(eng::Sequence::create(
            {eng::Animate::create(animation), eng::CallBack::create([owner, animated](eng::Node*) {
                 if (owner) owner->on_movie_end(animated);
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
    system->setRemoveWhenDone(true);
    system->setPosition(place(x, y, coord));
    if (parent) parent->addChild(system, zOrder, tag);
    return system;
}

void BasicLayer::startTime1() {
    schedule(
        "jishi1", [this](float dt) { jishi1(dt); }, 1.0f);
}

void BasicLayer::jishi1(float) { ++seconds; }

int BasicLayer::stopTime1() {
    unschedule("jishi1");
    return seconds;
}

eng::ValueList BasicLayer::getRandValue(int n) {
    eng::ValueList pool;
    for (int i = 0; i < n; ++i) pool.emplace_back(i);
    return getRandValue1(std::move(pool), n);
}

eng::ValueList BasicLayer::getRandValue1(eng::ValueList values, int n) {
    // Reseeded from the clock's whole second, so two picks in one second agree.
    srand48(static_cast<long>(eng::Clock::now()));
    eng::ValueList result;
    for (int k = 0; k < n && !values.empty(); ++k) {
        long r = lrand48();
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

void BasicLayer::wonderful(int level) {
    auto& audio = Director::instance().audio();
    audio.stopMusic(false);
    playEffect(kGoodSound);
    rewardLevel = level;
    inputEnabled = false;

    addBtnAtCenterByTag(512, 384, 10, kRewardButton, kRewardBackground, kRewardBackground, this, COORD_GL);
    addPicAtCenter(512, 384, 12, 501, kRewardPanel, this, COORD_GL);
    addAnimate(508, 345, 12, 502, kGlowPrefix, kRewardFrames, 1.0f, 0, true, this, this, COORD_GL);
    if (level < 1) {
        rewardDone = true;
        return;
    }
    srand48(static_cast<long>(eng::Clock::now()));
    Pool pool = poolFor(level);
    int k = static_cast<int>(lrand48() % pool.size);
    int sticker = pool.offset + k + 1;
    std::string key = "stick" + std::to_string(sticker);
    dm_write(key, dm_readint(key) + 1);

    // Levels above 3 draw from the third pool, so they show its pictures too.
    addPicAtCenter(508, 343, 12, 503, assetName(kStickerPicture, pool.level, k + 1), this, COORD_GL);
    addPicAtCenter(554, 176, 12, 504, assetName(kStickerWord, pool.level, k + 1), this, COORD_GL);
    addAnimate(427, 582, 13, kStar1, kStarPrefixes[0], kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
}

std::vector<std::string> BasicLayer::rewardAssetNames() {
    std::vector<std::string> out{kRewardBackground, kRewardPanel, kGoodSound, kStarSound, kButtonSound};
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
    addAnimate(353, 562, 11, 505, kTigerPrefix, kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
    addAnimate(679, 569, 11, 506, kGiraffePrefix, kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
}

void BasicLayer::on_movie_end(eng::Node* sender) {
    if (!sender) return;
    switch (sender->tag()) {
        case kStar1:
            playEffect(kStarSound);
            if (rewardLevel > 1) {
                addAnimate(515, 606, 13, kStar2, kStarPrefixes[1], kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
            } else {
                finishReward();
            }
            break;
        case kStar2:
            playEffect(kStarSound);
            if (rewardLevel > 2) {
                addAnimate(608, 596, 13, kStar3, kStarPrefixes[2], kRewardFrames, 1.0f, 1, false, this, this, COORD_GL);
            } else {
                finishReward();
            }
            break;
        case kStar3:
            playEffect(kStarSound);
            finishReward();
            break;
        default:
            break;
    }
}

void BasicLayer::onBtn(eng::Node* sender) {
    if (!sender || !rewardDone || sender->tag() != kRewardButton) return;
    playEffect(kButtonSound);
    SceneRoutes::go(Route::Map);
}

void BasicLayer::addKeyListener() {
    auto keys = eng::KeyListener::create();
    keys->onReleased = [this](int key) { keyReleased(key); };
    Director::instance().events().add(keys, this);
}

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

void BasicLayer::leaveScene(const std::string& music, const std::vector<std::string>& effects,
                            eng::TouchListener* keptListener) {
    auto& d = Director::instance();
    removeAllChildren(true);
    if (keptListener && keptListener->enabled()) keptListener->setEnabled(false);
    d.events().removeAll();
    d.audio().stopMusic(false);
    d.audio().unloadEffect(music);
    for (const auto& e : effects) d.audio().unloadEffect(e);
    d.frameCache().removeUnused();
    d.pictures().removeAll();
    d.pictures().removeUnused();
}
