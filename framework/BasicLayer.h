#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/ButtonMenu.h"
#include "engine/KeyListener.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/Value.h"

struct SceneDescriptor;

// How a helper reads the position it is given.
enum COORD_TYPE {
    COORD_GL = 0,  // design points from the bottom left
    COORD_UI = 1,  // design points from the top left, y downward
};

// The base of every scene layer: node helpers, the seconds counter, random
// picks, counting questions and the reward screen shared by all games.
// Scenes derive from it through SceneFactory, which adds their factories.
// It runs every scene's entry and leave the same way, from the scene's
// descriptor: listeners, preload, build(), music; then release() and the leave steps.
//
// Tags 500 … 509 belong to the reward screen in every scene; a scene's own
// tags, named in its header, stay out of that range.
class BasicLayer : public eng::Layer {
public:
    // The reward screen's nodes.
    static constexpr int kRewardButtonTag = 500;  // full-screen background button
    static constexpr int kRewardPanelTag = 501;
    static constexpr int kRewardGlowTag = 502;
    static constexpr int kRewardStickerTag = 503;
    static constexpr int kRewardWordTag = 504;
    static constexpr int kRewardTigerTag = 505;  // closing animations
    static constexpr int kRewardGiraffeTag = 506;
    static constexpr int kRewardStar1Tag = 507;
    static constexpr int kRewardStar2Tag = 508;
    static constexpr int kRewardStar3Tag = 509;
    static constexpr int kRewardFirstTag = kRewardButtonTag;
    static constexpr int kRewardLastTag = kRewardStar3Tag;

    BasicLayer();
    ~BasicLayer() override;

    // The scene's descriptor; null for a layer that has none.
    virtual const SceneDescriptor* descriptor() const { return nullptr; }
    // The fixed entry: key listener, the touch listener the descriptor asks
    // for, the preload of its pictures, build(), then its music.
    void onEntryDone() final;
    // The fixed leave: release(), then leaveScene().
    void onExit() final;

    int seconds = 0;
    bool inputEnabled = true;
    int rewardLevel = 0;
    bool rewardDone = false;

    // The scene's touch listener, when its descriptor asks for one.
    std::shared_ptr<eng::TouchListener> touchListener;

    // Buttons made by the helpers report here; the base body serves the
    // reward screen and the home button, and overrides call it first.
    virtual void onBtn(eng::Node* sender);
    // Counted frame animations report here when done, after the reward's own stars have had them.
    virtual void on_movie_end(eng::Node*) {}

    std::shared_ptr<eng::Sprite> addPicAtCenter(float x, float y, int zOrder, int tag, const std::string& fileName,
                                                eng::Node* parent, COORD_TYPE coord);
    std::shared_ptr<eng::ButtonMenu> addBtnAtCenterByTag(float x, float y, int zOrder, int tag,
                                                         const std::string& normalImage,
                                                         const std::string& selectedImage, BasicLayer* target,
                                                         COORD_TYPE coord);
    std::shared_ptr<eng::ButtonMenu> addBtnAtSpriteByTag(float x, float y, int zOrder, int tag,
                                                         const std::string& normalImage,
                                                         const std::string& selectedImage, eng::Node* parent,
                                                         BasicLayer* target, COORD_TYPE coord);
    bool isEnableBtn(int tag, bool enable, eng::Node* parent);
    std::shared_ptr<eng::Sprite> addAnimate(float x, float y, int zOrder, int tag, const std::string& framePrefix,
                                            int frameCount, float delay, int loops, bool restoreOriginalFrame,
                                            eng::Node* parent, BasicLayer* target, COORD_TYPE coord);
    std::shared_ptr<eng::ParticleSystem> addParticleEffect(float x, float y, int zOrder, int tag,
                                                           const std::string& plistFile, eng::Node* parent,
                                                           BasicLayer* target, COORD_TYPE coord);

    void startTime1();
    void jishi1(float dt);
    int stopTime1();

    eng::ValueList getRandValue(int n);
    eng::ValueList getRandValue1(eng::ValueList values, int n);

    eng::ValueList data(int n);
    eng::ValueList showNum(const eng::ValueList& question);
    eng::ValueList isEqualArr(const eng::ValueList& candidates, int answer);

    // Opens the reward screen with this many stars.
    void wonderful(int level);
    // Every picture and sound the reward screen can ask for.
    static std::vector<std::string> rewardAssetNames();
    // What its first frame shows whatever the sticker: a game decodes them
    // ahead, after the map's, while it rests.
    static std::vector<std::string> rewardFirstPictures();

    // The home button every game and the sticker book show at the top left,
    // with the scene's own tag. BasicLayer::onBtn takes its press home while
    // inputEnabled is set, or at any moment when `always`.
    std::shared_ptr<eng::ButtonMenu> addHomeButton(int tag, bool always = false);
    // The home button's action: the button sound, then a new map.
    void goHome();

protected:
    // The scene's own construction, run by the fixed entry.
    virtual void build() {}
    // Run first on leaving: what the scene must stop before its nodes go.
    virtual void release() {}
    // Common scene steps. Key releases end the program in every scene.
    void addKeyListener();
    std::shared_ptr<eng::TouchListener> addTouchListener(bool began, bool moved, bool ended);
    virtual bool touchBegan(const eng::Touch&) { return false; }
    virtual void touchMoved(const eng::Touch&) {}
    virtual void touchEnded(const eng::Touch&) {}
    void keyReleased(int key);
    // The leave steps after the engine's own: children, listeners, the
    // descriptor's music and effects, then the caches emptied, pixels and all,
    // whatever the scene's fields still hold.
    void leaveScene();
    void playEffect(const std::string& file);
    // Pictures the scene will want soon, decoded on the cache's workers from now,
    // and pictures it has done with, gone from both caches, pixels and all.
    static void preloadSoon(const std::vector<std::string>& pictures);
    static void letGoOf(const std::vector<std::string>& pictures);
    // Frames of an animation to come, cached with their size and decoded only
    // a few ahead of their turn: addAnimate asks for each kFramesAhead frames
    // before it shows, and, in a run that plays once, lets each go once the
    // next is shown. A long animation then holds a handful of frames, not all.
    static void preloadLater(const std::vector<std::string>& pictures);
    static constexpr int kFramesAhead = 3;
    // The routes this scene most likely leads to, most likely first (the map,
    // unless it says otherwise): their first pictures are decoded ahead while
    // it rests. nextScenesChanged() tells the cache again when they change.
    virtual std::vector<std::string> likelyNext() const;
    void nextScenesChanged();
    // Runs `fn` once, after the frame that shows what the scene has just
    // added: what that frame does not need waits for it. Keyed like a timer.
    void afterFirstFrame(const std::string& key, std::function<void()> fn);

private:
    // A counted animation has ended: the reward's stars first, then the scene.
    void movieEnded(eng::Node* sender);
    void rewardMovieEnd(eng::Node* sender);
    void finishReward();
    // The pictures the reward's first frame shows, and those it shows later, in order.
    static std::vector<std::string> rewardOpening(int level, const std::string& sticker, const std::string& word);
    static std::vector<std::string> rewardLater(int level);
    static std::string firstOf(const char* framePrefix);
    static eng::Vec2 place(float x, float y, COORD_TYPE coord);
    // The animation's frames listed for later are asked for ahead of their
    // turn (`names`, one a frame); `once`: each goes once passed.
    static void decodeJustAhead(eng::Animation& animation, std::vector<std::string> names, bool once);

    int homeTag_ = -1;
    bool homeAlways_ = false;
};
