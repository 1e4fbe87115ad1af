#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Geometry.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// Feed the animals: three stages on three road maps. The child draws a path
// from the food carrier along the roads; the carrier walks it and feeds the
// animal it reaches. A one-minute clock, a progress bar and three stars sit on top.
class QXFindFoodScene : public SceneFactory<QXFindFoodScene> {
public:
    // Animal n (0 monkey, 1 tiger, 2 panda): its tag is kFirstAnimalTag + n, its carrier's 1 + n.
    static constexpr int kFirstAnimalTag = 201;
    static constexpr int kFirstCarrierTag = 1;
    static constexpr int kCarrierToAnimal = 200;  // animal tag = carrier tag + 200
    static constexpr int kBackgroundTag = 0;
    static constexpr int kHappyTag = 10;
    static constexpr int kClockFrameTag = 1000;
    static constexpr int kColonTag = 1001;
    static constexpr int kMinutesTensTag = 1002;
    static constexpr int kMinutesUnitsTag = 1003;
    static constexpr int kSecondsTensTag = 1004;
    static constexpr int kSecondsUnitsTag = 1005;
    static constexpr int kHomeTag = 1006;
    static constexpr int kTrackTag = 1007;
    // Unlit stars; the third really is 10010. Lit stars reuse 1005, 1006 and 1007.
    static constexpr int kStarOffTags[3] = {1008, 1009, 10010};
    static constexpr int kStarOnTags[3] = {1005, 1006, 1007};

    static constexpr int kBackgroundZ = 0;
    static constexpr int kCarrierZ = 1;
    static constexpr int kAnimalZ = 2;
    static constexpr int kClockZ = 5;
    static constexpr int kBarZ = 6;
    static constexpr int kPathZ = 10;

    static constexpr int kStages = 3;
    static constexpr int kRoadSlots = 10;
    static constexpr float kCarrierRise = 80;  // the carrier's centre rides this far above the finger's path
    static constexpr float kCarrierSpeed = 800;
    static constexpr float kPathRadius = 5;
    static constexpr int kIdleFrames = 15;
    static constexpr int kHappyFrames = 20;
    static constexpr int kCarrierFrames = 9;
    static constexpr int kClockSeconds = 60;
    static constexpr float kBarSeconds = 0.3f;
    static constexpr float kStageSteps[3] = {55, 85, 110};  // bar steps of stages 1, 2, 3

    struct Place {
        float x, y;
    };
    static constexpr Place kClockFrameAt{512, 708};
    static constexpr Place kColonAt{513, 710};
    static constexpr Place kDigitAt[4] = {{455, 717}, {488, 717}, {537, 717}, {572, 717}};
    static constexpr Place kBarAt{870, 714};
    static constexpr Place kStarAt[3] = {{788, 714}, {869, 714}, {951, 714}};
    static constexpr Place kBackgroundAt{512, 384};

    static constexpr const char* kMusic = "music/zoo_game2_bgm.mp3";
    static constexpr const char* kAnimalSounds[3] = {"music/zoo_monkey.mp3", "music/zoo_tiger.mp3",
                                                     "music/zoo_panda.mp3"};
    static constexpr const char* kBackground = "foodRes/fd_bg%d.png";
    static constexpr const char* kIdlePrefix = "foodRes/f_dw%d/f_dw%d_dj/f_dw%d_dj";
    static constexpr const char* kHappyPrefix = "foodRes/f_dw%d/f_dw%d_happ/f_dw%d_happ";
    static constexpr const char* kCarrierPrefix = "foodRes/hl_dh%d/hl_dh%d_";
    // The box that decides whether a lifted finger has reached the right animal.
    static constexpr const char* kCarrierBoxPicture = "foodRes/hl_dh1/hl_dh1_1.png";
    static constexpr const char* kClockFrame = "foodRes/fd_dt.png";
    static constexpr const char* kColon = "foodRes/fd_mh.png";
    static constexpr const char* kDigitStem = "foodRes/fd_num";
    static constexpr const char* kTrack = "foodRes/sliderTrack.png";
    static constexpr const char* kBar = "foodRes/sliderProgress.png";
    static constexpr const char* kStarOff = "foodRes/pro_start1.png";
    static constexpr const char* kStarOn = "foodRes/pro_start2.png";

    // One map: its roads, the spots animals may stand on and the carrier's start.
    struct RoadMap {
        std::vector<eng::Rect> roads;
        std::vector<eng::Vec2> spots;
        eng::Vec2 start;
    };
    static const RoadMap& roadMap(int bgIndex);
    // A frame prefix with the animal's number n in every place the pattern holds a %d.
    static std::string numbered(const char* pattern, int n);
    // The clock's picture of a digit.
    static std::string digitPicture(int digit);

    // The field and the animals.
    void addRect();
    bool isRectContainsPoint(eng::Vec2 p) const;
    void addBg();
    void addDW();
    void dwZouLu(eng::Sprite* s);
    void moveEnd(eng::Node* node);
    void nextGame(eng::Node* sprite);
    void on_movie_end(eng::Node* sender) override;

    // The clock, the bar and the end.
    void addTime(int secondsToRun, int mode);
    void addProgress();
    void startTime();
    void jishi(float dt);
    void updateTime();
    virtual void stopTime();
    void deFenPro();
    void addProgressF(float divisor, int multiplier, float amount);
    void progressFinish();
    void gameOver();

    eng::Vec2 curPoint;
    eng::Vec2 prevPoint;
    std::shared_ptr<eng::DrawNode> pathNode;
    eng::Rect roadRects[kRoadSlots];
    bool drawing = false;
    bool ready = false;
    bool moved = false;
    std::deque<eng::Vec2> path;  // the carrier takes its steps from the front
    std::vector<eng::Vec2> animalSpots;
    std::weak_ptr<eng::Node> pressedNode;
    std::vector<std::shared_ptr<eng::Sprite>> animals;
    std::vector<int> foodOrder;
    int score = 0;
    int bgIndex = 0;
    int stage = 0;
    eng::Vec2 walkerStart;
    std::shared_ptr<eng::Sprite> walker;
    int secondsLeft = 0;
    std::shared_ptr<eng::ProgressBar> progressBar;
    float progressFilled = 0;
    float trackWidth = 0;
    float progressPercent = 0;
    int stars = 0;
    std::vector<int> bgOrder;
    // Set by the first gameOver: the clock and the last happy animal can both end the game.
    bool ended = false;

protected:
    void build() override;
    void release() override;
    bool touchBegan(const eng::Touch& t) override;
    void touchMoved(const eng::Touch& t) override;
    void touchEnded(const eng::Touch& t) override;

private:
    void replaceDigit(int tag, int digit);
    void drawPath(const eng::Color& color);
    std::shared_ptr<eng::Sprite> addCarrier(int n, eng::Vec2 p);
};
