#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ButtonMenu.h"
#include "engine/KeyListener.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/Value.h"

// How a helper reads the position it is given.
enum COORD_TYPE {
    COORD_GL = 0,  // design points from the bottom left
    COORD_UI = 1,  // design points from the top left, y downward
};

// The base of every scene layer: node helpers, the seconds counter, random
// picks, counting questions and the reward screen shared by all games.
// Scenes derive from it through SceneFactory, which adds their factories.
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

    int seconds = 0;
    bool inputEnabled = true;
    int rewardLevel = 0;
    bool rewardDone = false;

    // Buttons made by the helpers report here; the base body serves the reward screen.
    virtual void onBtn(eng::Node* sender) = 0;
    // Counted frame animations report here when done; the base body runs the reward stars.
    virtual void on_movie_end(eng::Node* sender) = 0;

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

    // The home button every game and the sticker book show at the top left,
    // with the scene's own tag; its press reaches onBtn like any other button.
    std::shared_ptr<eng::ButtonMenu> addHomeButton(int tag);
    // The home button's action: the button sound, then a new map.
    void goHome();

protected:
    // Common scene steps. Key releases end the program in every scene.
    void addKeyListener();
    std::shared_ptr<eng::TouchListener> addTouchListener(bool began, bool moved, bool ended);
    virtual bool touchBegan(const eng::Touch&) { return false; }
    virtual void touchMoved(const eng::Touch&) {}
    virtual void touchEnded(const eng::Touch&) {}
    void keyReleased(int key);
    // The leave steps after the engine's own: children, listeners, music, sounds, caches.
    void leaveScene(const std::string& music, const std::vector<std::string>& effects,
                    eng::TouchListener* keptListener);
    void playEffect(const std::string& file);

private:
    void finishReward();
    // The pictures this reward shows, decoded on the cache's workers as it opens.
    static void preloadReward(int level, const std::string& sticker, const std::string& word);
    static eng::Vec2 place(float x, float y, COORD_TYPE coord);
};
