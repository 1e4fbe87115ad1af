/*
 * Runs the bath game, one sum for each animal in animalOrder, whose first entry is the animal on
 * screen. A right choice starts the water, happy ends it and plays the joyful animation, and
 * animalDone then drops the animal and moves to the next sum or the reward. A wrong choice plays
 * its own animation, after which the same sum is open again. Tags carry the state between these
 * steps, and the sprite lists record what must be removed before the next sum.
 */
#include "games/bath/QXBathScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "engine/PropertyList.h"
#include "framework/SharedAssets.h"
#include "framework/StarRule.h"

namespace {

std::string digitPicture(const std::string& prefix, int value) { return prefix + std::to_string(value) + ".png"; }

std::vector<std::string> framesOf(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i) + ".png");
    return out;
}

}  // namespace

eng::Vec2 QXBathScene::animalCentre(int animal) {
    if (animal < 0 || animal >= kAnimals) return eng::Vec2();
    return eng::Vec2(kAnimalCentres[animal][0], kAnimalCentres[animal][1]);
}

const char* QXBathScene::animalCall(int animal) { return animal >= 0 && animal < kAnimals ? kAnimalCalls[animal] : ""; }

// Animal numbers start at 0 but folders at 1: animal 0 with "xh" gives
// "bathRes/b_dw1/b_dw1_xh/b_dw1_xh", to which framesOf adds "1.png" and so on.
std::string QXBathScene::framePrefix(int animal, const char* state) {
    char buf[128];
    int k = animal + 1;
    std::snprintf(buf, sizeof buf, "bathRes/b_dw%d/b_dw%d_%s/b_dw%d_%s", k, k, state, k, state);
    return buf;
}

std::vector<std::string> QXBathScene::animalFrames() {
    std::vector<std::string> out;
    for (int n = 0; n < kAnimals; ++n) {
        for (const auto& f : animalFrames(n)) out.push_back(f);
    }
    return out;
}

// Lists the waiting, wrong and happy frames in that order. A number out of range gives an empty
// list, which animalDone uses when no animal is left.
std::vector<std::string> QXBathScene::animalFrames(int animal) {
    if (animal < 0 || animal >= kAnimals) return {};
    std::vector<std::string> out = framesOf(framePrefix(animal, "xh"), kWaitingFrames);
    for (const auto& f : framesOf(framePrefix(animal, "dc"), wrongFrames(animal))) out.push_back(f);
    for (const auto& f : framesOf(framePrefix(animal, "dd"), kHappyFrames)) out.push_back(f);
    return out;
}

void QXBathScene::build() {
    // The order and the positions must exist before addBg, since its addDw(0) reads both to place
    // the first animal.
    addDwVec();
    // One animal's frames at a time: all three would hold twice the memory.
    if (!animalOrder.empty()) preloadSoon(animalFrames(animalOrder[0].asInt()));
    addBg();
    startTime1();
}

// Entries of animalOrder index animalPoints, so the points stay in animal order whatever the order
// of play.
void QXBathScene::addDwVec() {
    animalPoints.clear();
    for (int n = 0; n < kAnimals; ++n) animalPoints.push_back(animalCentre(n));
    animalOrder = getRandValue(kAnimals);
}

void QXBathScene::addBg() {
    addPicAtCenter(kBackgroundX, kBackgroundY, kBackZ, kBackgroundTag, kBackground, this, COORD_GL);
    addHomeButton(kHomeTag);
    addTiMu();
    shower = addPicAtCenter(kShowerX, kShowerY, kShowerZ, kShowerTag, kShower, this, COORD_GL);
    tub = addPicAtCenter(kTubX, kTubY, kBackZ, kTubTag, kTub, this, COORD_GL);
    addPicAtCenter(kTubFrontX, kTubFrontY, kShowerZ, kTubFrontTag, kTubFront, this, COORD_GL);
    addDw(0);
    daAn();
}

// Draws the sum and stores its answer. question[0] is the record and question[1] the choices that
// daAn reads, so this must run before daAn. A record of 7, 0, 5, 12 shows 7 + 5 = and the
// placeholder, with 12 kept as the answer.
void QXBathScene::addTiMu() {
    question.clear();
    questionSprites.clear();
    question = data(kQuestionRange);
    const eng::ValueList& record = question[0].asList();
    int a = record[0].asInt();
    bool adding = record[1].asInt() == 0;
    int b = record[2].asInt();

    auto keep = [this](const std::shared_ptr<eng::Sprite>& pic) {
        if (pic) questionSprites.push_back(pic);
    };
    // addNumSp empties numSprites at its start, so the digits have to be copied out after each
    // number.
    auto keepNumber = [this] { questionSprites.insert(questionSprites.end(), numSprites.begin(), numSprites.end()); };
    keep(addPicAtCenter(kBoardX, kBoardY, kBackZ, kBoardTag, kBoard, this, COORD_GL));
    addNumSp(a, kFirstNumberX, kSumY, kFirstNumberTag, kSumDigits, kSumZ);
    keepNumber();
    keep(addPicAtCenter(kSignX, kSumY, kSumZ, kSignTag, digitPicture(kSumDigits, adding ? kPlusPicture : kMinusPicture),
                        this, COORD_GL));
    addNumSp(b, kSecondNumberX, kSumY, kSecondNumberTag, kSumDigits, kSumZ);
    keepNumber();
    keep(addPicAtCenter(kEqualsX, kSumY, kSumZ, kEqualsTag, digitPicture(kSumDigits, kEqualsPicture), this, COORD_GL));
    // The placeholder must be kept last: onBtn looks for it at the back of questionSprites.
    keep(addPicAtCenter(kPlaceholderX, kSumY, kSumZ, kPlaceholderTag, digitPicture(kSumDigits, kPlaceholderPicture),
                        this, COORD_GL));
    answer = record[3].asInt();
}

// Button and digits get tags from the choice's value with different offsets, so onBtn can recover
// the value from the button's tag. Choices are spaced by index: the third sits at kChoiceX0 plus
// two steps.
void QXBathScene::daAn() {
    choiceMenus.clear();
    choiceDigits.clear();
    const eng::ValueList& choices = question[1].asList();
    for (size_t i = 0; i < choices.size(); ++i) {
        int v = choices[i].asInt();
        float x = kChoiceX0 + kChoiceStep * static_cast<float>(i);
        if (auto menu = addBtnAtCenterByTag(x, kChoiceY, kChoiceZ, v + kChoiceTagOffset, kChoiceButton, kChoicePressed,
                                            this, COORD_GL)) {
            choiceMenus.push_back(menu);
        }
        addNumSp(v, x, kChoiceY, v + kChoiceDigitTagOffset, kChoiceDigits, kChoiceZ);
        choiceDigits.insert(choiceDigits.end(), numSprites.begin(), numSprites.end());
    }
}

// Leaves the sprites it made in numSprites, replacing those of the previous call. For 47 the tens
// digit is 4 and the units digit 7, and both sprites carry the same tag.
void QXBathScene::addNumSp(int value, float x, float y, int tag, const std::string& prefix, int z) {
    numSprites.clear();
    if (value >= 10) {
        auto tens = addPicAtCenter(x, y, z, tag, digitPicture(prefix, value / 10 % 10), this, COORD_GL);
        auto units = addPicAtCenter(x, y, z, tag, digitPicture(prefix, value % 10), this, COORD_GL);
        // Both digits centred on x with a small gap between them.
        if (tens) {
            // The width is known only once the picture exists, hence the move after creation. With
            // digits 20 wide and a gap of 4, the centres lie 12 to either side of x.
            tens->setPosition(x - tens->contentSize().width / 2 - kDigitGap / 2, y);
            numSprites.push_back(tens);
        }
        if (units) {
            units->setPosition(x + units->contentSize().width / 2 + kDigitGap / 2, y);
            numSprites.push_back(units);
        }
    } else if (auto digit = addPicAtCenter(x, y, z, tag, digitPicture(prefix, value), this, COORD_GL)) {
        numSprites.push_back(digit);
    }
}

void QXBathScene::removeAnimal() {
    // Choice digits of 60, 61 and 62 share the animal's tags; only the animal goes.
    std::vector<std::shared_ptr<eng::Node>> gone;
    // Nodes are collected first and removed afterwards, because removing a child would change the
    // list being walked.
    for (const auto& c : children()) {
        if (c->tag() < kWaitingTag || c->tag() > kWrongTag) continue;
        bool digit = std::any_of(choiceDigits.begin(), choiceDigits.end(), [&](const auto& d) { return d == c; });
        if (!digit) gone.push_back(c);
    }
    for (const auto& c : gone) removeChild(c, true);
}

// Shows the current animal in one state: 0 waiting, 1 happy, 2 after a wrong choice. The previous
// animal goes first, and dragging is switched off until the next right choice.
void QXBathScene::addDw(int state) {
    if (touchListener && touchListener->enabled()) touchListener->setEnabled(false);
    removeAnimal();
    if (animalOrder.empty()) return;
    int n = animalOrder[0].asInt();
    if (n < 0 || n >= static_cast<int>(animalPoints.size())) return;
    eng::Vec2 at = animalPoints[static_cast<size_t>(n)];
    if (state == 0) {
        addAnimate(at.x, at.y, kAnimalZ, kWaitingTag, framePrefix(n, "xh"), kWaitingFrames, 1.0f, 0, true, this, this,
                   COORD_GL);
        return;
    }
    if (state != 1 && state != 2) return;
    if (state == 1) playEffect(animalCall(n));
    // The tag tells animalDone which animation has ended, and so whether to move on or let the
    // child try again.
    int tag = state == 1 ? kHappyTag : kWrongTag;
    int frames = state == 1 ? kHappyFrames : wrongFrames(n);
    auto shown = addAnimate(at.x, at.y, kAnimalZ, tag, framePrefix(n, state == 1 ? "dd" : "dc"), frames, 1.0f, 1, false,
                            this, this, COORD_GL);
    // Without its pictures the animal still takes its time, and the game goes on.
    if (!shown) {
        // This stands in for on_movie_end, allowing a tenth of a second per frame: 20 frames would
        // take 2 seconds. The sender is null because there is no sprite to remove.
        scheduleOnce(
            "animalDone", [this, tag](float) { animalDone(tag, nullptr); }, 0.1f * static_cast<float>(frames));
    }
}

// A menu and the button inside it share one tag, so the lookup stays within that menu.
void QXBathScene::enableChoices(bool enable) {
    // Straight through the kept menus: a choice's digits may share another choice's button tag.
    for (const auto& menu : choiceMenus) {
        if (auto button = std::dynamic_pointer_cast<eng::ImageButton>(menu->childByTag(menu->tag()))) {
            button->setEnabled(enable);
        }
    }
}

void QXBathScene::onBtn(eng::Node* sender) {
    BasicLayer::onBtn(sender);
    // The base has taken the home button; every other button is a choice.
    if (!sender || !inputEnabled || sender->tag() == kHomeTag) return;
    int t = sender->tag();
    if (t - kChoiceTagOffset == answer) {
        if (touchListener && !touchListener->enabled()) touchListener->setEnabled(true);
        playEffect(kBathSound);
        eng::Vec2 head = shower ? shower->position() : eng::Vec2(kShowerX, kShowerY);
        water = addParticleEffect(head.x, head.y - kWaterDrop, kShowerZ, kWaterTag, kWater, this, this, COORD_GL);

        eng::Vec2 place(kPlaceholderX, kSumY);
        std::shared_ptr<eng::Sprite> placeholder;
        if (!questionSprites.empty() && questionSprites.back()->tag() == kPlaceholderTag) {
            placeholder = questionSprites.back();
            questionSprites.pop_back();
            place = placeholder->position();
        }
        addNumSp(answer, place.x + kAnswerShift, place.y, kAnswerTag, kSumDigits, kSumZ);
        // The answer's digits join questionSprites so that nextTiMu clears them with the rest of
        // the sum.
        questionSprites.insert(questionSprites.end(), numSprites.begin(), numSprites.end());
        if (placeholder) removeChild(placeholder, true);

        // Without this, a second press during the bath could start the water again or count as a
        // wrong choice.
        enableChoices(false);
        // The next animal's frames decode during this one's bath and joy.
        if (animalOrder.size() > 1) preloadSoon(animalFrames(animalOrder[1].asInt()));
        scheduleOnce(
            "happy", [this](float dt) { happy(dt); }, kBathSeconds);
    } else {
        playEffect(kWrongSound);
        enableChoices(false);
        addDw(2);
    }
}

void QXBathScene::happy(float) {
    // Unloading the bath sound is what stops it.
    eng::Director::instance().audio().unloadEffect(kBathSound);
    if (water) removeChild(water, true);
    // touchMoved does nothing while this is null, so the shower cannot be dragged once the water
    // is gone.
    water = nullptr;
    addDw(1);
}

void QXBathScene::on_movie_end(eng::Node* sender) {
    if (sender) animalDone(sender->tag(), sender);
}

// Reached from on_movie_end or from the timer in addDw. Tags other than the happy and wrong ones
// are ignored.
void QXBathScene::animalDone(int tag, eng::Node* sender) {
    if (tag == kHappyTag) {
        int gone = animalOrder.empty() ? -1 : animalOrder[0].asInt();
        // The number is read before the erase and the erase comes before nextTiMu, which takes the
        // new first entry as its animal and an empty order as the end of the game.
        if (!animalOrder.empty()) animalOrder.erase(animalOrder.begin());
        if (sender) removeChild(sender, true);
        letGoOf(animalFrames(gone));
        nextTiMu();
    } else if (tag == kWrongTag) {
        enableChoices(true);
        addDw(0);
    }
}

void QXBathScene::nextTiMu() {
    if (animalOrder.empty()) {
        wonderful(StarRule::levelForSeconds(stopTime1()));
        return;
    }
    // The old nodes go before addTiMu and daAn run, as those clear the lists; nodes dropped from a
    // list while still on the layer would stay on screen under the new sum.
    for (const auto& s : questionSprites) removeChild(s, true);
    for (const auto& s : choiceDigits) removeChild(s, true);
    for (const auto& m : choiceMenus) removeChild(m, true);
    addTiMu();
    addDw(0);
    daAn();
}

// Accepts a touch anywhere; touchMoved decides by position whether it drags the shower.
bool QXBathScene::touchBegan(const eng::Touch&) { return true; }

void QXBathScene::touchMoved(const eng::Touch& t) {
    if (!tub || !water || !shower) return;
    eng::Vec2 p = t.location;
    float half = tub->contentSize().width / 2;
    // The finger must be strictly within the tub's width: a tub 400 wide centred on 500 allows x
    // between 300 and 700.
    if (p.x <= tub->position().x - half || p.x >= tub->position().x + half) return;
    if (!shower->boundingBox().contains(p)) return;
    // Shower and water take the same x and keep their own heights, so the water stays below the
    // head.
    shower->setPosition(p.x, shower->position().y);
    water->setPosition(p.x, water->position().y);
}
