#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Geometry.h"
#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// Connect the dots: three animals drawn as twenty dots each, in a random
// order. The child drags from dot to dot in order; a red guide line leads the
// finger back to the last dot reached, black lines join the reached dots, and
// a finished picture gives way to the animal's own scene before the next one.
class QXDigitalScene : public SceneFactory<QXDigitalScene> {
public:
    static constexpr int kDotsTag = 0;
    static constexpr int kStarsTag = 0;  // shares the dots' tag; z 1 keeps it after the dots go
    static constexpr int kFinishedTag = 1;
    static constexpr int kBackgroundTag = 2;
    static constexpr int kAnimalTag = 3;
    static constexpr int kHomeTag = 6;

    static constexpr int kPictureZ = 0;
    static constexpr int kStarsZ = 1;
    static constexpr int kGuideZ = 10;
    static constexpr int kLineZ = 11;

    static constexpr int kPictures = 3;
    static constexpr int kDots = 20;
    static constexpr float kCentreX = 512;
    static constexpr float kCentreY = 384;
    static constexpr float kHitHalfSize = 10;  // the square round the next dot, edges included
    static constexpr float kHitSlack = 1e-3f;
    static constexpr float kLineHalfWidth = 2;
    static constexpr float kFinishDelay = 0.2f;  // stars, then the finished drawing
    static constexpr float kAnimalDelay = 1.0f;  // finished drawing, then the animal
    static constexpr int kZebra = 2;             // the only picture whose outline closes back to dot 2

    static constexpr const char* kMusic = "music/zoo_game5_bgm.mp3";
    static constexpr const char* kDotsPicture = "digitalRes/d_pic%d.png";
    static constexpr const char* kFinishedPicture = "digitalRes/d_pic%d_f.png";
    static constexpr const char* kBackgroundPicture = "digitalRes/d_bg%d.png";
    static constexpr const char* kAnimalFrames = "digitalRes/d_dw%d/d_dw%d_";

    struct Point {
        float x, y;
    };
    struct Animal {
        const char* sound;
        Point pos;  // where the animal's animation is centred
        int frames;
    };
    static constexpr Animal kAnimals[kPictures] = {
        {"music/zoo_crocodile.mp3", {532, 405}, 20},
        {"music/zoo_seal.mp3", {535, 550}, 25},
        {"music/zoo_zebra.mp3", {519, 421}, 22},
    };
    // The dots in joining order; the dots pictures print them at these places.
    static constexpr Point kDotTable[kPictures][kDots] = {
        {{643.78f, 601.64f}, {746.61f, 616.61f}, {798.53f, 494.81f}, {754.6f, 392.98f},  {648.77f, 372.02f},
         {654.76f, 275.18f}, {639.79f, 197.31f}, {571.9f, 167.35f},  {461.08f, 160.36f}, {306.33f, 181.33f},
         {219.48f, 229.25f}, {262.41f, 252.21f}, {303.34f, 268.19f}, {338.28f, 290.15f}, {358.25f, 340.07f},
         {380.22f, 407.96f}, {400.18f, 455.88f}, {434.12f, 521.77f}, {462.08f, 568.69f}, {490.04f, 579.67f}},
        {{395.19f, 547.73f}, {417.15f, 588.66f}, {496.02f, 658.54f}, {600.85f, 652.56f}, {674.73f, 571.69f},
         {685.71f, 527.76f}, {685.71f, 457.87f}, {705.68f, 368.02f}, {737.63f, 292.15f}, {745.61f, 206.29f},
         {762.58f, 152.38f}, {713.67f, 143.39f}, {628.8f, 131.41f},  {574.89f, 141.39f}, {501.02f, 145.39f},
         {433.13f, 134.41f}, {392.19f, 145.39f}, {349.26f, 146.39f}, {369.23f, 199.3f},  {358.25f, 286.16f}},
        {{564.91f, 358.04f}, {455.09f, 320.1f},  {324.31f, 389.99f}, {346.27f, 512.78f}, {420.15f, 575.68f},
         {570.9f, 583.67f},  {672.73f, 639.57f}, {627.81f, 548.73f}, {640.78f, 474.85f}, {644.78f, 348.06f},
         {682.72f, 251.22f}, {664.74f, 240.23f}, {645.75f, 281.16f}, {634.79f, 188.32f}, {596.86f, 155.37f},
         {497.02f, 159.36f}, {454.09f, 181.33f}, {453.09f, 276.17f}, {417.16f, 239.23f}, {404.17f, 255.21f}},
    };

    // Frame `frame` (from 1) of picture `picture`'s animal.
    static std::string animalFrame(int picture, int frame);
    // What picture `picture` shows after its dots: the finished drawing, the
    // background (kStagePictures) and the animal's frames.
    static std::vector<std::string> stageFiles(int picture);
    static constexpr int kStagePictures = 2;

    void addVec();
    bool pointInRange(eng::Vec2 location) const;
    // The dot at this index, clamped into the picture's dots.
    eng::Vec2 pointAt(int index) const;
    void addBg();
    void finish(float dt);
    void addDw(float dt);
    void on_movie_end(eng::Node* sender) override;
    // The animal has played: the next picture, or the reward after the last.
    void animalDone();

    std::vector<eng::Vec2> points;
    eng::Vec2 animalPos;
    int reached = 0;
    std::shared_ptr<eng::DrawNode> lineNode;
    std::shared_ptr<eng::DrawNode> guideNode;
    bool tracing = false;
    int picture = 0;
    int animalFrames = 0;
    std::vector<int> order;
    // Set by the touch end that completes a picture: until the next picture
    // starts, touches neither repeat the celebration nor draw on it.
    bool celebrating = false;

protected:
    void build() override;
    void release() override;
    bool touchBegan(const eng::Touch& touch) override;
    void touchMoved(const eng::Touch& touch) override;
    void touchEnded(const eng::Touch& touch) override;
};
