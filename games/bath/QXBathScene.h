#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ButtonMenu.h"
#include "engine/Geometry.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/Value.h"
#include "framework/SceneFactory.h"

// Bath and counting: three animals wait in the tub one after another. Each
// gets a sum on the board and four answer buttons; the right answer starts
// the shower, which the child may drag over the animal for three seconds,
// then the animal is happy and the next one comes. Stars follow the time.
class QXBathScene : public SceneFactory<QXBathScene> {
public:
    // Tags.
    static constexpr int kBackgroundTag = 0;
    static constexpr int kFirstNumberTag = 1;
    static constexpr int kSignTag = 2;
    static constexpr int kSecondNumberTag = 3;
    static constexpr int kEqualsTag = 4;
    static constexpr int kPlaceholderTag = 5;
    static constexpr int kBoardTag = 6;
    static constexpr int kShowerTag = 7;
    static constexpr int kTubTag = 8;
    static constexpr int kTubFrontTag = 9;
    static constexpr int kWaterTag = 10;
    static constexpr int kAnswerTag = 11;
    static constexpr int kChoiceDigitTagOffset = 20;  // digits of choice v: v + 20
    static constexpr int kWaitingTag = 80;
    static constexpr int kHappyTag = 81;
    static constexpr int kWrongTag = 82;
    static constexpr int kChoiceTagOffset = 100;  // button and menu of choice v: v + 100
    static constexpr int kHomeTag = 200;

    // Z-orders.
    static constexpr int kBackZ = 0;
    static constexpr int kSumZ = 1;
    static constexpr int kAnimalZ = 1;
    static constexpr int kShowerZ = 2;
    static constexpr int kChoiceZ = 3;

    // Positions, bottom-left design points.
    static constexpr float kBackgroundX = 512, kBackgroundY = 384;
    static constexpr float kBoardX = 512, kBoardY = 631;
    static constexpr float kSumY = 634;
    static constexpr float kFirstNumberX = 326;
    static constexpr float kSignX = 416.5f;
    static constexpr float kSecondNumberX = 511.5f;
    static constexpr float kEqualsX = 606.5f;
    static constexpr float kPlaceholderX = 687.5f;
    static constexpr float kAnswerShift = 12;  // the answer sits this far right of the placeholder
    static constexpr float kDigitGap = 2;
    static constexpr float kShowerX = 512, kShowerY = 723;
    static constexpr float kWaterDrop = 50;  // the water starts this far below the shower
    static constexpr float kTubX = 525.5f, kTubY = 281.5f;
    static constexpr float kTubFrontX = 505.5f, kTubFrontY = 187;
    static constexpr float kChoiceX0 = 140.5f, kChoiceStep = 243, kChoiceY = 90;
    static constexpr int kChoices = 4;

    // Play.
    static constexpr int kAnimals = 3;  // 0 elephant, 1 hippo, 2 horse
    static constexpr int kQuestionRange = 50;
    static constexpr float kBathSeconds = 3.0f;
    static constexpr int kWaitingFrames = 9;
    static constexpr int kHappyFrames = 25;
    static int wrongFrames(int animal) { return animal == 2 ? 18 : 20; }
    // Each animal's centre in the tub and the call it makes when happy.
    static constexpr float kAnimalCentres[kAnimals][2] = {{529, 364}, {526, 384}, {523, 391}};
    static constexpr const char* kAnimalCalls[kAnimals] = {"music/zoo_elephant.mp3", "music/zoo_hippo.mp3",
                                                           "music/zoo_horse.mp3"};
    static eng::Vec2 animalCentre(int animal);
    static const char* animalCall(int animal);

    // Files.
    static constexpr const char* kMusic = "music/zoo_game4_bgm.mp3";
    static constexpr const char* kBathSound = "music/zoo_bath.mp3";
    static constexpr const char* kWrongSound = "music/zoo_wrong.mp3";
    static constexpr const char* kBackground = "bathRes/b_bg.png";
    static constexpr const char* kBoard = "bathRes/b_pic5.png";
    static constexpr const char* kShower = "bathRes/b_pic3.png";
    static constexpr const char* kTub = "bathRes/b_pic1.png";
    static constexpr const char* kTubFront = "bathRes/b_pic2.png";
    static constexpr const char* kChoiceButton = "bathRes/b_pic4.png";
    static constexpr const char* kChoicePressed = "bathRes/b_pic4_sel.png";
    static constexpr const char* kSumDigits = "bathRes/b_num";  // 0..9, then 10 +, 11 -, 12 =, 13 ?
    static constexpr const char* kChoiceDigits = "bathRes/b_res";
    static constexpr int kPlusPicture = 10, kMinusPicture = 11, kEqualsPicture = 12, kPlaceholderPicture = 13;
    static constexpr const char* kWater = "falls.plist";

    // The 160 animal frames: per animal, wrong-answer, happy and waiting frames.
    static std::vector<std::string> animalFrames();
    // One animal's frames, waiting first: it holds them from the bath before
    // its own until it leaves the tub.
    static std::vector<std::string> animalFrames(int animal);
    // A frame sequence's prefix for animal n (0..2): "waiting" "_xh", "happy" "_dd", "wrong" "_dc".
    static std::string framePrefix(int animal, const char* state);

    void addDwVec();
    void addBg();
    void addTiMu();
    void addDw(int state);
    void daAn();
    void addNumSp(int value, float x, float y, int tag, const std::string& prefix, int z);
    void nextTiMu();
    void happy(float dt);
    void onBtn(eng::Node* sender) override;
    void on_movie_end(eng::Node* sender) override;

    std::vector<eng::Vec2> animalPoints;
    int answer = 0;
    eng::ValueList animalOrder;  // animals still to bathe; the first is in the tub
    eng::ValueList question;     // [record [A, op, B, X], four choices]
    std::vector<std::shared_ptr<eng::Sprite>> questionSprites;
    std::vector<std::shared_ptr<eng::Sprite>> choiceDigits;
    std::vector<std::shared_ptr<eng::ButtonMenu>> choiceMenus;
    std::vector<std::shared_ptr<eng::Sprite>> numSprites;
    std::shared_ptr<eng::Sprite> shower;
    std::shared_ptr<eng::ParticleSystem> water;
    std::shared_ptr<eng::Sprite> tub;

protected:
    void build() override;
    bool touchBegan(const eng::Touch& t) override;
    void touchMoved(const eng::Touch& t) override;

private:
    void enableChoices(bool enable);
    void removeAnimal();
    // The end of the happy or wrong-answer animation; sender is the animation, if it could be shown.
    void animalDone(int tag, eng::Node* sender);
};
