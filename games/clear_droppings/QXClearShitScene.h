#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// Clear the droppings: a memory game in stages. An animal walks in from the
// right, leaves droppings on spots of a 5 x 4 grid and walks off; the child
// taps them oldest first. A wrong tap ends the game; the first game ever is
// guided by a pointing hand, remembered in the store.
class QXClearShitScene : public SceneFactory<QXClearShitScene> {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kWalkingTag = 1;
    static constexpr int kSquattingTag = 2;
    static constexpr int kHomeTag = 6;
    static constexpr int kFirstDroppingTag = 10;  // 10 + droppings already lying when it was left
    static constexpr int kLastDroppingTag = 30;
    static constexpr int kHandTag = 40;

    static constexpr int kBackgroundZ = 0;
    static constexpr int kDroppingZ = 1;
    static constexpr int kAnimalZ = 2;
    static constexpr int kHandZ = 2;

    static constexpr int kAnimals = 3;
    static constexpr int kColumns = 5;
    static constexpr int kRows = 4;
    static constexpr int kSpots = kColumns * kRows;
    static constexpr int kFirstStageDroppings = 3;
    static constexpr int kLastStageDroppings = 20;

    static constexpr int kWalkFrames = 9;
    static constexpr int kSquatFrames = 25;
    static constexpr int kDroppingFrames = 7;
    static constexpr int kHandFrames = 2;
    static constexpr int kHandLoops = 4;
    static constexpr float kWalkSpeed = 800;    // points per second
    static constexpr float kDropDelay = 1.4f;   // from the squat to the dropping
    static constexpr float kFrameDelay = 1.0f;  // a tenth of a second per frame

    // Spot i = 5 * row + column, rows from the top. Columns are 210 apart.
    static constexpr float kColumnStep = 210;
    static constexpr std::array<float, kAnimals> kWalkX0 = {-33, 71, 47};
    static constexpr std::array<std::array<float, kRows>, kAnimals> kWalkY = {
        {{834, 645, 456, 267}, {834, 643, 456, 267}, {849, 658, 471, 282}}};
    static constexpr float kDropX0 = 92;
    static constexpr std::array<std::array<float, kRows>, kAnimals> kDropY = {
        {{702, 512, 324, 135}, {702, 505, 324, 135}, {702, 514, 324, 135}}};

    static constexpr const char* kMusic = "music/zoo_game3_bgm.mp3";
    static constexpr const char* kBackground = "clearRes/c_bg.png";
    static constexpr const char* kHandPrefix = "shouzhi";
    static constexpr const char* kGameOverLine = "游戏结束";

    // Frame prefix of animal 0..2 and kind: it walks, squats, or it is its dropping.
    static constexpr const char* kWalk = "p";
    static constexpr const char* kSquat = "l";
    static constexpr const char* kDropping = "bb";
    static std::string framePrefix(int animal, const char* kind);
    // One animal's frames in the order a stage shows them: the scene holds
    // those of the stage's animal alone.
    static std::vector<std::string> animalFrames(int animal);
    // The reward level for the stage being played when the game ends.
    static int levelFor(int dropCount);

    void addPointArr();
    void createBg();
    void game();
    void addDwAction();
    void moveEnd(eng::Node* node);
    void addBB(float dt);
    void on_movie_end(eng::Node* sender) override;
    void gameOver();

    std::array<std::vector<eng::Vec2>, kAnimals> walkSpots;
    std::array<std::vector<eng::Vec2>, kAnimals> dropSpots;
    std::vector<int> spotOrder;                           // spots of the stage not used yet
    std::vector<std::shared_ptr<eng::Sprite>> droppings;  // not cleared yet, oldest first
    int dropCount = kFirstStageDroppings;                 // 21 once the last stage is cleared
    int dropped = 0;
    int animal = 0;
    int framesHeld = -1;  // the animal whose frames the caches hold, -1 for none
    std::shared_ptr<eng::Sprite> animalSprite;
    bool leaving = false;
    std::shared_ptr<eng::Node> pressedNode;  // a dropping, or the reward screen once it is done
    int hintSteps = 0;

protected:
    void build() override;
    void release() override;
    bool touchBegan(const eng::Touch& touch) override;
    void touchEnded(const eng::Touch& touch) override;

private:
    bool guided() const;
    void showHand();
    eng::Size walkFrameSize() const;
};
