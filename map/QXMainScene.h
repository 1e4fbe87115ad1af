#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// The zoo map: the first scene and the hub. A map twice the screen in each
// direction, sixteen animals to tap for their names, game pop-ups over
// random animals, the sticker-book button and the language button.
class QXMainScene : public SceneFactory<QXMainScene>, public eng::ScrollViewDelegate {
public:
    static constexpr int kFirstAnimalTag = 10;  // animal i (from 0) on the map: 10 + i
    static constexpr int kStickerButton = 32;   // the sticker-book button
    static constexpr int kLanguageButton = 33;
    static constexpr int kFirstPopTag = 100;  // the pop-up of game g: 100 + g
    static constexpr const char* kMusic = "music/zoo_bgm.mp3";

    using SpriteList = std::vector<std::shared_ptr<eng::Sprite>>;

    // Construction steps, in this order; createScrollView ends with createBg.
    void loadingPic();
    void addPoint();
    void createScrollView();
    void createBg();
    // The pictures of the first frame (tiles, trees, the animals' frames), and
    // those shown later (buttons, frames, name cards, every game's pop-up); the names' voices.
    static std::vector<std::string> firstPictures();
    static std::vector<std::string> laterPictures();
    static std::vector<std::string> voices();
    // The game whose pop-up has this tag, or null.
    static const SceneDescriptor* gameOf(int popTag);

    void scrolled(eng::ScrollView* view) override;
    void zoomed(eng::ScrollView* view) override;

    void onBtn(eng::Node* sender) override;
    void on_movie_end(eng::Node* sender) override;
    bool touchBegan(const eng::Touch& touch) override;
    void touchEnded(const eng::Touch& touch) override;

    // The name display.
    void createKuang(const std::shared_ptr<eng::Sprite>& animal);
    void createZipai(eng::Node* frame);
    void removeZpAndKuang(float dt);

    // The pop-up cycle.
    void addGame(float dt);
    void createPop(int game, const std::shared_ptr<eng::Sprite>& animal);
    void nextGame(float dt);
    void nextScene(eng::Node* sender);

    // The map's state; the lists hold nodes that the scroll view's content owns.
    std::shared_ptr<eng::ScrollView> scrollView;
    std::vector<std::string> animalKeys;
    std::vector<eng::Vec2> animalPoints;  // y from the top of the map
    SpriteList animals;                   // free: can be tapped or picked
    SpriteList nameCards;
    SpriteList selectFrames;
    SpriteList selectedAnimals;  // name on show
    SpriteList pops;
    std::shared_ptr<eng::Sprite> touchedAnimal;
    std::shared_ptr<eng::Sprite> touchedPop;
    std::shared_ptr<eng::Sprite> popAnimal;  // carries the pop-up

protected:
    void build() override;
    void release() override;
    // The game whose pop-up shows, the sticker book, then the other games.
    std::vector<std::string> likelyNext() const override;

private:
    eng::Vec2 mapPoint(const eng::Touch& touch) const;
    eng::Node* mapContent() const;
    void addLanguageButton(bool chinese);
};
