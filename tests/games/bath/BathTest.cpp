/*
 * Plays the bath game on the harness's clock: a sum with four choices, wrong and right presses,
 * the water and the shower drag, the happy animal, and after three animals the reward and the way
 * back to the map. BathTest enters the scene and finds nodes by tag and picture file, since tags
 * alone are ambiguous here; press() taps a choice and bathe() plays a right answer to its end. The
 * tests then compare the scene's fields, its children and the recorded audio calls. BathDrags,
 * BathTimings and BathHome run the same game over tables of cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/bath/QXBathScene.h"
#include "platform/PngPictureDecoder.h"
#include "store/Store.h"
#include "store/StoreKeys.h"

namespace {

using S = QXBathScene;
// The tests count this effect to tell whether the reward has opened, and how often.
constexpr const char* kGood = "music/zoo_good.mp3";

// The game's numbers, as its rules give them.
constexpr int kFirstNumberTag = 1, kSignTag = 2, kSecondNumberTag = 3, kEqualsTag = 4, kPlaceholderTag = 5;
constexpr int kBoardTag = 6, kWaterTag = 10, kAnswerTag = 11, kChoiceDigitTagOffset = 20;
// A choice v has its digits at v + 20 and its menu and button at v + 100. With choices from 0 to
// 99 the digits use tags 20 to 119 and the menus 100 to 199, so the two ranges overlap, while home
// at 200 stays clear of both.
constexpr int kWaitingTag = 80, kHappyTag = 81, kWrongTag = 82, kChoiceTagOffset = 100, kHomeTag = 200;
// The happy animation's 25 frames of 0.1 s follow the bath, so a right press ends its turn after 3
// + 2.5 = 5.5 s. Many waits below are built from that sum.
constexpr double kBathSeconds = 3.0;
constexpr const char* kMusic = "music/zoo_game4_bgm.mp3";
constexpr const char* kBathSound = "music/zoo_bath.mp3";
constexpr const char* kWrongSound = "music/zoo_wrong.mp3";
constexpr const char* kBoard = "bathRes/b_pic5.png";
// Indexed by the values in animalOrder. wrongFrames sets how long a wrong answer locks the
// buttons, at 0.1 s a frame: 2.0 s for 20 frames, 1.8 s for 18.
struct Animal {
    eng::Vec2 centre;
    const char* call;
    int wrongFrames;
};
const Animal kAnimals[3] = {
    {{529, 364}, "music/zoo_elephant.mp3", 20},
    {{526, 384}, "music/zoo_hippo.mp3", 20},
    {{523, 391}, "music/zoo_horse.mp3", 18},
};
// State "xh" waits (9 frames), "dd" is happy (25), "dc" is the wrong answer (20 or 18).
std::string framePrefix(int animal, const std::string& state) {
    // Animals count from 0 but folders from 1: animal 1 with "xh" gives
    // bathRes/b_dw2/b_dw2_xh/b_dw2_xh, to which a frame number and ".png" are added.
    std::string n = std::to_string(animal + 1);
    return "bathRes/b_dw" + n + "/b_dw" + n + "_" + state + "/b_dw" + n + "_" + state;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Decodes as the game does and notes which files were decoded, on which threads.
class NotingDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& path) override {
        {
            // The lock covers only the notes and is released before the decoding, so that the
            // workers can still decode at the same time.
            std::lock_guard<std::mutex> lock(mutex);
            paths.push_back(path);
            order.push_back(std::this_thread::get_id());
            threads.insert(std::this_thread::get_id());
        }
        return inner.decode(path);
    }
    // Measuring passes straight through and is not noted: only real decodes count.
    bool measure(const std::string& path, int& width, int& height) override {
        return inner.measure(path, width, height);
    }
    size_t decoded() {
        std::lock_guard<std::mutex> lock(mutex);
        return paths.size();
    }
    // Guards the lists below while workers add to them. paths and order grow together, so the same
    // index in both means the same decode.
    std::mutex mutex;
    std::vector<std::string> paths;
    std::vector<std::thread::id> order;  // the thread of each path
    std::set<std::thread::id> threads;
    platform::PngPictureDecoder inner;
};

class BathTest : public GameFixture {
protected:
    void begin(const Harness::Options& o = {}) {
        game = enter<QXBathScene>(Route::Bath, o);
        ASSERT_NE(game, nullptr);
        // The counted seconds start with the scene; the timing cases measure their waits from
        // here.
        started = h->now();
    }
    void beginWith(int firstAnimal) {
        Harness::Options o;
        // The order of the animals depends on the start time, so a test that needs a certain
        // animal first picks a fitting epoch; the assertion below confirms that it did.
        o.epoch = epochPicking(firstAnimal);
        begin(o);
        ASSERT_EQ(current(), firstAnimal);
    }

    // The front of animalOrder is the animal in the tub. It is taken off when its turn ends, so
    // the list is empty, and this -1, once the reward is due.
    int current() const { return game->animalOrder.empty() ? -1 : game->animalOrder[0].asInt(); }
    // question[0] holds four numbers: first number, sign, second number, answer. Sign 0 means
    // plus, otherwise minus.
    std::vector<int> record() const {
        std::vector<int> out;
        for (const auto& v : game->question[0].asList()) out.push_back(v.asInt());
        return out;
    }
    std::vector<int> choices() const {
        std::vector<int> out;
        for (const auto& v : game->question[1].asList()) out.push_back(v.asInt());
        return out;
    }
    int wrongChoice() const {
        for (int v : choices()) {
            if (v != game->answer) return v;
        }
        return -1;
    }
    // The button of choice v, looked up among the menus only: digits may carry the same tag.
    eng::ImageButton* button(int v) const {
        // A plain childByTag() could return a digit instead: choice 5 has its menu at tag 105,
        // which is also where the digits of 85 lie (85 + 20). Going through the children finds the
        // menu whichever was added first.
        int tag = v + kChoiceTagOffset;
        for (const auto& c : game->children()) {
            if (c->tag() != tag || !dynamic_cast<eng::ButtonMenu*>(c.get())) continue;
            return dynamic_cast<eng::ImageButton*>(c->childByTag(tag).get());
        }
        return nullptr;
    }
    // Taps the middle of the button whether it is enabled or not; that is how the tests show that
    // locked choices do nothing.
    void press(int v) {
        auto* b = button(v);
        ASSERT_NE(b, nullptr) << v;
        h->tap(b->position().x, b->position().y);
    }
    // False proves that all choices are locked. True says only that at least one is open.
    bool anyChoiceEnabled() const {
        for (int v : choices()) {
            if (button(v) && button(v)->enabled()) return true;
        }
        return false;
    }
    // The layer's pictures with this tag whose file starts with the prefix, in drawing order.
    std::vector<eng::Sprite*> pictures(int tag, const std::string& prefix) const {
        // Both tag and file must match, because neither is enough: the digits of 60 share tag 80
        // with the waiting animal, and the prefix "bathRes/b_num" also fits the signs.
        std::vector<eng::Sprite*> out;
        for (const auto& c : game->children()) {
            auto* s = dynamic_cast<eng::Sprite*>(c.get());
            if (s && c->tag() == tag && startsWith(s->file(), prefix)) out.push_back(s);
        }
        return out;
    }
    // The animal's animations on screen (there should be one).
    std::vector<eng::Sprite*> animals() const {
        std::vector<eng::Sprite*> out;
        for (const auto& c : game->children()) {
            auto* s = dynamic_cast<eng::Sprite*>(c.get());
            if (s && startsWith(s->file(), "bathRes/b_dw")) out.push_back(s);
        }
        return out;
    }
    // Which animation the animal shows: "xh" waiting, "dd" happy, "dc" wrong; with its tag.
    std::string animalState(int* tag = nullptr) const {
        // Two animations at once also give "none", so one left behind after a change of state
        // fails the check instead of hiding behind the new one. "other" means that the picture
        // belongs to an animal other than the current one.
        auto shown = animals();
        if (shown.size() != 1) return "none";
        if (tag) *tag = shown[0]->tag();
        std::string f = shown[0]->file();
        int n = current();
        for (const char* state : {"xh", "dd", "dc"}) {
            if (startsWith(f, framePrefix(n, state))) return state;
        }
        return "other";
    }
    // A number drawn as one or two digit pictures centred on (x, y) with a 2-point gap.
    void expectNumber(int tag, int value, float x, float y, const std::string& prefix, int z) const {
        SCOPED_TRACE("number " + std::to_string(value) + " tag " + std::to_string(tag));
        auto digits = pictures(tag, prefix);
        std::vector<int> want;
        // 42 gives the digits 4 and 2, while 7 and 0 give a single digit without a leading zero.
        if (value >= 10) want.push_back(value / 10);
        want.push_back(value % 10);
        ASSERT_EQ(digits.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(digits[i]->file(), prefix + std::to_string(want[i]) + ".png");
            EXPECT_EQ(digits[i]->zOrder(), z);
            EXPECT_FLOAT_EQ(digits[i]->position().y, y);
        }
        if (want.size() == 1) {
            EXPECT_FLOAT_EQ(digits[0]->position().x, x);
            return;
        }
        // With two digits it is the gap that is centred, not the pair: the tens end at x - 1 and
        // the units begin at x + 1, however wide each picture is.
        eng::Rect tens = digits[0]->boundingBox(), units = digits[1]->boundingBox();
        EXPECT_FLOAT_EQ(units.minX() - tens.maxX(), 2.0f);
        EXPECT_FLOAT_EQ((tens.maxX() + units.minX()) / 2, x);
    }
    // The board shows the current record with its placeholder, and the buttons its four choices.
    void expectAsking() const {
        auto r = record();
        ASSERT_EQ(r.size(), 4u);
        // For example {12, 1, 5, 7} reads 12 - 5 = 7, and {4, 0, 9, 13} reads 4 + 9 = 13.
        EXPECT_EQ(r[1] == 0 ? r[0] + r[2] : r[0] - r[2], r[3]);
        EXPECT_EQ(game->answer, r[3]);
        auto board = pictures(kBoardTag, kBoard);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0]->position(), eng::Vec2(512, 631));
        expectNumber(kFirstNumberTag, r[0], 326, 634, "bathRes/b_num", 1);
        auto sign = pictures(kSignTag, r[1] == 0 ? "bathRes/b_num10.png" : "bathRes/b_num11.png");
        ASSERT_EQ(sign.size(), 1u);
        EXPECT_EQ(sign[0]->position(), eng::Vec2(416.5f, 634));
        expectNumber(kSecondNumberTag, r[2], 511.5f, 634, "bathRes/b_num", 1);
        ASSERT_EQ(pictures(kEqualsTag, "bathRes/b_num12.png").size(), 1u);
        EXPECT_EQ(pictures(kEqualsTag, "bathRes/b_num12.png")[0]->position(), eng::Vec2(606.5f, 634));
        auto placeholder = pictures(kPlaceholderTag, "bathRes/b_num13.png");
        ASSERT_EQ(placeholder.size(), 1u);
        EXPECT_EQ(placeholder[0]->position(), eng::Vec2(687.5f, 634));
        // The answer's digits have a tag of their own, and there must be none before the right
        // press.
        EXPECT_TRUE(pictures(kAnswerTag, "bathRes/b_num").empty());

        auto c = choices();
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(std::count(c.begin(), c.end(), game->answer), 1);
        // Four different values, the answer being one of them exactly once. Equal values would
        // also give two buttons the same tag.
        EXPECT_EQ(std::set<int>(c.begin(), c.end()).size(), 4u);
        for (int i = 0; i < 4; ++i) {
            auto* b = button(c[i]);
            ASSERT_NE(b, nullptr) << c[i];
            // The buttons stand 243 apart, at x = 140.5, 383.5, 626.5 and 869.5, in the order of
            // the choices.
            float x = 140.5f + 243.0f * static_cast<float>(i);
            EXPECT_EQ(b->position(), eng::Vec2(x, 90));
            EXPECT_EQ(b->normalFile(), "bathRes/b_pic4.png");
            EXPECT_EQ(b->pressedFile(), "bathRes/b_pic4_sel.png");
            EXPECT_TRUE(b->enabled());
            expectNumber(c[i] + kChoiceDigitTagOffset, c[i], x, 90, "bathRes/b_res", 3);
        }
        EXPECT_EQ(animalState(), "xh");
    }
    // A right answer, the bath and the happy animation: the next turn or the reward.
    void bathe() {
        press(game->answer);
        // 3 s of water and 2.5 s of happy animation, with three frames to spare so that the next
        // turn or the reward is already there.
        h->advance(kBathSeconds + 2.5 + 3 * kFrame);
    }

    // Set by begin() and borrowed from the running scene; the tests do not read it once the map is
    // showing.
    QXBathScene* game = nullptr;
    double started = 0;
};

TEST_F(BathTest, EntryBuildsTheFirstTurnBeforeTheCounterAndPlaysItsMusic) {
    begin();
    EXPECT_EQ(h->sceneName(), "QXBathScene");
    EXPECT_EQ(game->seconds, 0);
    expectAsking();
    struct Fixed {
        int tag;
        const char* file;
        eng::Vec2 at;
        int z;
    };
    for (const Fixed& f :
         {Fixed{0, "bathRes/b_bg.png", {512, 384}, 0}, Fixed{6, kBoard, {512, 631}, 0},
          Fixed{7, "bathRes/b_pic3.png", {512, 723}, 2}, Fixed{8, "bathRes/b_pic1.png", {525.5f, 281.5f}, 0},
          Fixed{9, "bathRes/b_pic2.png", {505.5f, 187}, 2}}) {
        auto shown = pictures(f.tag, f.file);
        ASSERT_EQ(shown.size(), 1u) << f.file;
        EXPECT_EQ(shown[0]->position(), f.at) << f.file;
        EXPECT_EQ(shown[0]->zOrder(), f.z) << f.file;
    }
    EXPECT_EQ(game->shower.get(), pictures(7, "bathRes/b_pic3.png")[0]);
    EXPECT_EQ(game->tub.get(), pictures(8, "bathRes/b_pic1.png")[0]);
    // The shower can be dragged only while the water runs, so the listener starts switched off.
    EXPECT_FALSE(game->touchListener->enabled());
    const auto& calls = h->audio().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().what, "music");
    EXPECT_EQ(calls.back().file, kMusic);
    EXPECT_TRUE(calls.back().loop);
    std::set<int> order;
    for (const auto& v : game->animalOrder) order.insert(v.asInt());
    EXPECT_EQ(order, (std::set<int>{0, 1, 2}));
    // One frame past the full second, so the first tick has surely been counted.
    h->advance(1.0 + kFrame);
    EXPECT_EQ(game->seconds, 1);
    // The waiting animal loops through its 9 frames, 0.1 s each.
    std::set<std::string> waiting, want;
    for (int f = 1; f <= 9; ++f) want.insert(framePrefix(current(), "xh") + std::to_string(f) + ".png");
    // 70 frames are about 1.17 s, more than the 0.9 s of one loop, so every one of the nine
    // pictures must turn up, and no other.
    for (int f = 0; f < 70; ++f) {
        ASSERT_EQ(animals().size(), 1u);
        waiting.insert(animals()[0]->file());
        h->frame();
    }
    EXPECT_EQ(waiting, want);
}

// Each turn: its sum and choices from the generator, a wrong press, the
// right one, the bath and the happy animal; every animal once, then the reward.
TEST_F(BathTest, EveryAnimalComesOnceWithItsOwnSumAndWrongAnswersCanBeRetried) {
    begin();
    std::vector<int> seen;
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        int n = current();
        seen.push_back(n);
        expectAsking();
        auto shown = animals();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->position(), kAnimals[n].centre);
        EXPECT_EQ(shown[0]->zOrder(), 1);
        EXPECT_EQ(shown[0]->tag(), kWaitingTag);

        // Wrong: its sound and animation, and no button reacts until it ends.
        h->audio().clear();
        press(wrongChoice());
        EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{kWrongSound});
        int tag = 0;
        EXPECT_EQ(animalState(&tag), "dc");
        EXPECT_EQ(tag, kWrongTag);
        EXPECT_FALSE(anyChoiceEnabled());
        // The right answer is pressed while the buttons are locked. The effect count must stay at
        // one, so neither the bath nor a second wrong answer has started.
        press(game->answer);
        h->frame();
        EXPECT_EQ(h->audio().count("effect"), 1);
        double wrongSeconds = n == 2 ? 1.8 : 2.0;
        // Together with the frame above this is two frames short of the animation's end; the three
        // frames further down go one past it.
        h->advance(wrongSeconds - 3 * kFrame);
        EXPECT_EQ(animalState(), "dc");
        h->advance(3 * kFrame);
        EXPECT_EQ(animalState(&tag), "xh");
        EXPECT_EQ(tag, kWaitingTag);
        EXPECT_TRUE(anyChoiceEnabled());
        ASSERT_EQ(animals().size(), 1u);

        // Right: the bath, then the happy animal with its call.
        press(game->answer);
        EXPECT_EQ(h->audio().count("effect", kBathSound), 1);
        h->advance(kBathSeconds + 2 * kFrame);
        EXPECT_EQ(h->audio().count("effect", kAnimals[n].call), 1);
        EXPECT_EQ(animalState(&tag), "dd");
        EXPECT_EQ(tag, kHappyTag);
        h->advance(2.5 + kFrame);
        if (turn < 2) {
            EXPECT_NE(current(), n);
            // The finished animal has been taken off the list: two are left after the first turn,
            // one after the second.
            EXPECT_EQ(game->animalOrder.size(), static_cast<size_t>(2 - turn));
        }
    }
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(game->animalOrder.empty());
    EXPECT_TRUE(animals().empty());
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    // Under the reward the game itself must not react to input any more, even though its buttons
    // are still drawn.
    EXPECT_FALSE(game->inputEnabled);
    // The last sum, now answered, and its buttons stay under the reward.
    EXPECT_FALSE(pictures(kAnswerTag, "bathRes/b_num").empty());
    EXPECT_EQ(game->choiceMenus.size(), 4u);
}

TEST_F(BathTest, ARightAnswerFillsTheSumStartsTheWaterAndLocksTheButtonsUntilTheNextTurn) {
    // Seeds chosen so that one- and two-digit answers both come up within three turns.
    std::set<size_t> widths;
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        Harness::Options o;
        o.seed = seed;
        begin(o);
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(turn);
            int x = game->answer;
            // Notes how many digits the answers had, so the last line can prove that both layouts
            // of expectNumber() were really tried.
            widths.insert(x >= 10 ? 2 : 1);
            h->audio().clear();
            press(x);
            EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{kBathSound});
            EXPECT_TRUE(game->touchListener->enabled());
            EXPECT_TRUE(pictures(kPlaceholderTag, "bathRes/b_num13.png").empty());
            // The answer is centred 12 points to the right of the placeholder it replaces, at
            // 699.5.
            expectNumber(kAnswerTag, x, 687.5f + 12, 634, "bathRes/b_num", 1);
            auto* water = dynamic_cast<eng::ParticleSystem*>(game->childByTag(kWaterTag).get());
            ASSERT_NE(water, nullptr);
            EXPECT_EQ(water->file(), "falls.plist");
            EXPECT_EQ(water->zOrder(), 2);
            // The water hangs 50 below the shower's centre.
            EXPECT_EQ(water->position(), eng::Vec2(512, 723 - 50));
            EXPECT_EQ(animalState(), "xh");

            // Nothing answers during the bath and the happy animation, the right button included.
            for (double t = 0; t < 5.4; t += 0.6) {
                // The presses go on until shortly before the 5.5 s at which the happy animation
                // ends. Together with the 0.2 s after the loop they carry the game into the next
                // turn, or to the reward.
                for (int v : choices()) press(v);
                h->advance(0.6);
            }
            EXPECT_EQ(h->audio().count("effect", kWrongSound), 0);
            EXPECT_EQ(h->audio().count("effect", kBathSound), 1);
            h->advance(0.2);
        }
        EXPECT_EQ(h->audio().count("effect", kGood), 1);
    }
    EXPECT_EQ(widths, (std::set<size_t>{1, 2}));
}

// The board's sums come from the generator with n = 50: answers 1 .. 49, numbers
// 0 .. 49 and choices 0 .. 99, the range's ends reached.
TEST_F(BathTest, EverySumHasItsAnswerBelowFifty) {
    begin();
    int maxX = 0, maxA = 0, maxB = 0;
    for (int i = 0; i < 400; ++i) {
        // Builds a new sum directly, without playing a turn, which makes hundreds of samples
        // cheap.
        game->addTiMu();
        auto r = record();
        ASSERT_EQ(r.size(), 4u);
        ASSERT_GE(r[3], 1);
        ASSERT_LE(r[3], 49);
        ASSERT_LE(r[0], 49);
        // A subtraction starts from at most 49 and leaves at least 1, so it takes away at most 48.
        ASSERT_LE(r[2], 48);
        ASSERT_GE(r[2], 0);
        EXPECT_EQ(game->answer, r[3]);
        for (int c : choices()) {
            ASSERT_GE(c, 0);
            ASSERT_LE(c, 99);
        }
        maxX = std::max(maxX, r[3]);
        maxA = std::max(maxA, r[0]);
        maxB = std::max(maxB, r[2]);
    }
    EXPECT_EQ(maxX, 49);
    EXPECT_EQ(maxA, 49);
    // The top value 48 needs a rare pair such as 49 - 48, so the second number is only required to
    // come close to it.
    EXPECT_GE(maxB, 40);
}

TEST_F(BathTest, TheWaterStopsAfterThreeSecondsAndTheAnimalIsHappy) {
    // Animal 1 is the hippo, whose call is looked for below.
    beginWith(1);
    press(game->answer);
    double pressed = h->now();
    // Two frames before the end the water is still there, and three frames later, one past the
    // end, it must be gone.
    h->advance(kBathSeconds - 2 * kFrame);
    EXPECT_NE(game->childByTag(kWaterTag), nullptr);
    EXPECT_EQ(h->audio().count("unload", kBathSound), 0);
    h->advance(3 * kFrame);
    EXPECT_EQ(game->childByTag(kWaterTag), nullptr);
    EXPECT_EQ(game->water, nullptr);
    // Unloading is what stops the bath sound.
    double unloaded = h->audio().lastTime("unload", kBathSound);
    EXPECT_NEAR(unloaded - pressed, kBathSeconds, 2 * kFrame);
    // The call starts at the same moment as the bath sound is unloaded, not a frame later, hence
    // the tiny tolerance.
    EXPECT_NEAR(h->audio().lastTime("effect", "music/zoo_hippo.mp3"), unloaded, 1e-9);
    EXPECT_EQ(animalState(), "dd");
    EXPECT_FALSE(game->touchListener->enabled());
}

struct Drag {
    const char* name;
    bool answerFirst;  // press the right answer before dragging
    double waitFirst;  // seconds after the press before the drag starts
    std::vector<eng::Vec2> path;
    float showerX;  // where the shower ends
};

// gtest prints a parameter through this function, so a failure shows the case's name instead of
// its raw bytes.
void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }

class BathDrags : public BathTest, public ::testing::WithParamInterface<Drag> {};

// The shower reaches from x 442 to 582 and from y 673 to 773 at the start, and is picked up as
// soon as the finger is on it, even in the middle of a drag: the path from 700 over 650 takes it
// at 560 and leaves it at 620. A finger beyond the tub's edge is not followed: at 210, left of
// 215.5, the shower stays at 230. The height never changes, whatever the finger's y.
TEST_P(BathDrags, TheShowerFollowsASidewaysDragOnlyWhileTheWaterRuns) {
    const Drag& d = GetParam();
    begin();
    if (d.answerFirst) press(game->answer);
    h->advance(d.waitFirst);
    h->drag(d.path);
    ASSERT_NE(game->shower, nullptr);
    EXPECT_FLOAT_EQ(game->shower->position().x, d.showerX);
    EXPECT_FLOAT_EQ(game->shower->position().y, 723);
    // After 3.1 s, or without an answer, there is no water and only the shower is checked.
    // Otherwise the two must have moved together.
    if (game->water) {
        EXPECT_FLOAT_EQ(game->water->position().x, d.showerX);
        EXPECT_FLOAT_EQ(game->water->position().y, 673);
    }
}

// The tub spans x 215.5 .. 835.5; the shower is 140 wide and 100 high at (512, 723).
INSTANTIATE_TEST_SUITE_P(
    Cases, BathDrags,
    ::testing::Values(Drag{"right", true, 0.5, {{512, 723}, {540, 723}, {570, 730}, {600, 700}}, 600},
                      Drag{"left_to_the_tub_edge",
                           true,
                           0.5,
                           {{512, 723}, {460, 723}, {400, 723}, {340, 723}, {280, 723}, {230, 723}, {210, 723}},
                           230},
                      Drag{"before_the_answer", false, 0.5, {{512, 723}, {540, 723}, {570, 723}}, 512},
                      Drag{"after_the_water", true, 3.1, {{512, 723}, {540, 723}, {570, 723}}, 512},
                      Drag{"starting_off_the_shower", true, 0.5, {{700, 723}, {650, 723}, {560, 723}, {620, 723}}, 620},
                      Drag{"off_the_shower_all_along", true, 0.5, {{800, 500}, {760, 500}, {700, 500}}, 512}),
    [](const auto& p) { return std::string(p.param.name); });

// One row of the reward table, on either side of a limit: up to 60 s gives three stars, up to 120
// s two, and from 121 s on one.
struct Timing {
    int seconds;  // counted from the start to the end of the third happy animation
    int stars;
};

void PrintTo(const Timing& t, std::ostream* os) { *os << t.seconds << " s"; }

class BathTimings : public BathTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(BathTimings, TheRewardLevelFollowsTheCountedSeconds) {
    const Timing& c = GetParam();
    begin();
    bathe();
    bathe();
    // The last happy animation ends 5.5 s after the right press.
    h->advance(started + c.seconds + 0.5 - 5.5 - h->now());
    // For 60 s this press comes at 60.5 - 5.5 = 55 s after the start. The game then ends at 60.5
    // s, in the middle of a second, so a frame more or less cannot change the count.
    press(game->answer);
    h->advance(5.5 - 2 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
    h->advance(3 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(game->seconds, c.seconds);
    EXPECT_EQ(game->rewardLevel, c.stars);

    // One sticker, from the level's pool.
    auto stock = [](int from, int to) {
        // Adds up the stored numbers of the stickers in a range.
        int n = 0;
        for (int s = from; s <= to; ++s) n += dm_readint("stick" + std::to_string(s));
        return n;
    };
    // One sticker over all nineteen, and the next line finds it in the level's own pool: 12 to 19
    // for three stars, 4 to 11 for two, 1 to 3 for one. Together they rule out one from another
    // pool.
    EXPECT_EQ(stock(1, 19), 1);
    EXPECT_EQ(c.stars == 3 ? stock(12, 19) : c.stars == 2 ? stock(4, 11) : stock(1, 3), 1);
    // The counter has stopped.
    h->advance(2);
    EXPECT_EQ(game->seconds, c.seconds);

    // The wait grows with the stars, 2.7 s for three, before the tap that leaves the reward.
    h->advance(0.9 * c.stars);
    h->tap(512, 384);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

INSTANTIATE_TEST_SUITE_P(Edges, BathTimings,
                         ::testing::Values(Timing{60, 3}, Timing{61, 2}, Timing{120, 2}, Timing{121, 1}),
                         [](const auto& p) { return std::to_string(p.param.seconds) + "s"; });

TEST_F(BathTest, EachAnimalsFramesAreDecodedOnTheWorkersBeforeItComesAndLetGoAfterItLeaves) {
    start();
    auto noting = std::make_shared<NotingDecoder>();
    auto& d = eng::Director::instance();
    // The decoder and the workers must be in place before the scene is shown, because the first
    // animal's pictures are asked for on entry. That is why this test uses start() and show()
    // instead of begin().
    d.pictures().setDecoder(noting);
    d.pictures().setWorkers(4);
    game = show<QXBathScene>(Route::Bath);
    ASSERT_NE(game, nullptr);
    const auto mainThread = std::this_thread::get_id();

    // Animal n's 54 or 52 frames: waiting 9, happy 25, wrong answer 20 or 18.
    auto framesOf = [](int n) {
        std::vector<std::string> out;
        for (auto [state, count] :
             {std::pair<const char*, int>{"xh", 9}, {"dd", 25}, {"dc", kAnimals[n].wrongFrames}}) {
            for (int f = 1; f <= count; ++f) out.push_back(framePrefix(n, state) + std::to_string(f) + ".png");
        }
        return out;
    };
    auto held = [&](int n) {
        // Counted in both caches, because an entry left in either one means that the animal has
        // not been let go.
        size_t cached = 0, framed = 0;
        for (const auto& f : framesOf(n)) {
            cached += d.pictures().contains(f);
            framed += d.frameCache().find(f) != nullptr;
        }
        return std::pair{cached, framed};
    };
    auto settle = [&] {
        // Decoding takes real time while the game's clock stands still, so this collects and
        // sleeps, for at most about 4000 x 2 ms = 8 s, and fails if pictures are still pending
        // then.
        for (int i = 0; i < 4000 && d.pictures().pending(); ++i) {
            d.pictures().collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(d.pictures().pending());
    };
    auto decodedOn = [&](const std::string& file) {
        std::lock_guard<std::mutex> lock(noting->mutex);
        std::vector<std::thread::id> on;
        for (size_t i = 0; i < noting->paths.size(); ++i) {
            // The decoder is given full paths while the test uses the pack's names, so the name is
            // resolved before comparing.
            if (noting->paths[i] == eng::Files::fullPath(file)) on.push_back(noting->order[i]);
        }
        return on;
    };

    // Copied at the start, because animalOrder loses an entry with each turn.
    std::vector<int> order;
    for (const auto& v : game->animalOrder) order.push_back(v.asInt());
    ASSERT_EQ(order.size(), 3u);
    settle();
    for (size_t turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        const int n = order[turn];
        ASSERT_EQ(current(), n);
        // Only the animal in the tub holds its frames, each decoded once; those
        // of the animals after the first came in on the workers, off the main thread.
        EXPECT_EQ(held(n).first, framesOf(n).size());
        for (int other = 0; other < 3; ++other) {
            if (other != n) {
                EXPECT_EQ(held(other), (std::pair<size_t, size_t>{0, 0})) << other;
            }
        }
        for (const auto& f : framesOf(n)) {
            auto on = decodedOn(f);
            ASSERT_EQ(on.size(), 1u) << f;
            // The first animal has to be there on entry, so its frames may come from any thread;
            // the later ones must not hold up the main thread.
            if (turn > 0) {
                EXPECT_NE(on[0], mainThread) << f;
            }
        }
        press(wrongChoice());
        h->advance(2.1);
        press(game->answer);
        // The next animal's frames come in during this one's bath.
        if (turn < 2) {
            // Right after the press the next animal's files are all held already, though some may
            // still be pending; settle() then waits for them before the clock moves on.
            EXPECT_EQ(held(order[turn + 1]).first, framesOf(order[turn + 1]).size());
            settle();
        }
        h->advance(kBathSeconds + 2.5 + 3 * kFrame);
        // The advance above ends the turn, and with it every frame of this animal must have left
        // both caches.
        EXPECT_EQ(held(n), (std::pair<size_t, size_t>{0, 0}));
    }
    ASSERT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_GT(noting->threads.size(), 1u);
    // The Director is one instance for the whole process, so the number of workers is set back for
    // the tests that follow.
    d.pictures().setWorkers(0);
}

// Choice tags overlap other nodes' tags: the digits of 60 carry the waiting
// animal's tag 80, and the digits of d + 80 the button tag of d. Neither may
// lose its digits or stay enabled when the others are locked.
TEST_F(BathTest, ChoicesWhoseTagsCollideKeepTheirDigitsAndLockWithTheOthers) {
    begin();
    // The digits and menus of the drawn choices must go before daAn() lays out the new ones, or
    // both sets would lie on the layer.
    for (const auto& s : game->choiceDigits) game->removeChild(s, true);
    for (const auto& m : game->choiceMenus) game->removeChild(m, true);
    const int x = game->answer;
    // d must not be the answer. The other two, 60 and 85 or 86, cannot be, as answers stay below
    // 50, so the four choices are different.
    const int d = x == 5 ? 6 : 5;
    game->question[1] = eng::Value(eng::ValueList{60, d + 80, d, x});
    game->daAn();
    auto expectDigits = [&] {
        // The answer's own digits are left out; the three values checked are those whose tags
        // collide. The number of digits, their files, places and z-order must all still be right.
        for (int v : {60, d, d + 80})
            expectNumber(v + kChoiceDigitTagOffset, v, button(v)->position().x, 90, "bathRes/b_res", 3);
    };

    // Each wrong press swaps the waiting animal out and back in at tag 80, which the digits of 60
    // share. Removing by tag alone could take a digit or leave the animal behind.
    for (int wrong : {d, 60}) {
        SCOPED_TRACE(wrong);
        press(wrong);
        EXPECT_FALSE(anyChoiceEnabled());
        EXPECT_EQ(animalState(), "dc");
        h->advance(2.1);
        EXPECT_EQ(animalState(), "xh");
        EXPECT_EQ(animals().size(), 1u);
        EXPECT_TRUE(anyChoiceEnabled());
        expectDigits();
    }
    press(x);
    EXPECT_FALSE(anyChoiceEnabled());
    h->advance(kBathSeconds + kFrame);
    EXPECT_EQ(animalState(), "dd");
    expectDigits();
}

// The state the game is in when home is pressed.
struct HomeCase {
    const char* name;
    bool wrong;   // press a wrong answer first
    bool right;   // press the right answer first
    double wait;  // then wait this long
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class BathHome : public BathTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(BathHome, TheHomeButtonLeadsToANewMapInEveryState) {
    const HomeCase& c = GetParam();
    begin();
    if (c.wrong) press(wrongChoice());
    if (c.right) press(game->answer);
    // The waits land inside the state each case is named after: 0.5 s is within the wrong
    // animation, 1.0 s within the 3 s bath, and 3.5 s between its end and the 5.5 s of the whole
    // turn.
    h->advance(c.wait);
    ASSERT_EQ(h->sceneName(), "QXBathScene");
    auto menu = game->childByTag(kHomeTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->childByTag(kHomeTag)->position(), eng::Vec2(72.5f, 715.5f));
    EXPECT_EQ(menu->zOrder(), 6);
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    // The press gives the button's sound at once; the change of scene is looked for one frame
    // later.
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{"music/zoo_button.mp3"});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

INSTANTIATE_TEST_SUITE_P(States, BathHome,
                         ::testing::Values(HomeCase{"asking", false, false, 0.2}, HomeCase{"wrong", true, false, 0.5},
                                           HomeCase{"bathing", false, true, 1.0}, HomeCase{"happy", false, true, 3.5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BathTest, LeavingUnloadsTheSoundsEmptiesTheCachesAndStopsListening) {
    begin();
    press(game->answer);
    h->advance(1);
    // A shared copy taken before leaving, so the listener can still be asked once the scene is
    // gone.
    auto listener = game->touchListener;
    ASSERT_TRUE(listener->enabled());
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    h->frame();
    ASSERT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_FALSE(listener->enabled());
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    for (const char* f :
         {kMusic, kBathSound, kWrongSound, "music/zoo_elephant.mp3", "music/zoo_hippo.mp3", "music/zoo_horse.mp3"}) {
        // Exactly once each, although the scene is left in the middle of the bath with its sound
        // still playing.
        EXPECT_EQ(h->audio().count("unload", f), 1) << f;
    }
    auto& d = eng::Director::instance();
    for (const auto& name : S::assetNames()) {
        if (!startsWith(name, "bathRes/")) continue;
        EXPECT_FALSE(d.pictures().contains(name)) << name;
        EXPECT_EQ(d.frameCache().find(name), nullptr) << name;
    }
}

TEST_F(BathTest, WithoutPicturesTheSceneStartsLogsAndItsHomeStillLeadsToTheMap) {
    namespace fs = std::filesystem;
    fs::path empty = fs::path(::testing::TempDir()) / "zoo-bath-no-pictures";
    fs::create_directories(empty);
    Harness::Options o;
    o.assets = empty.string();
    begin(o);
    EXPECT_TRUE(h->logged("image not found :bathRes/b_bg.png"));
    EXPECT_TRUE(h->logged("image not found :bathRes/b_dw"));
    EXPECT_EQ(h->sceneName(), "QXBathScene");
    h->advance(1);
    // Without pictures there is no home button to tap, so onBtn() is given a bare node that has
    // only the home tag set.
    eng::Node home;
    home.setTag(kHomeTag);
    game->onBtn(&home);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

// A pack without the hippo's animations: its turn still runs on time.
TEST_F(BathTest, AnAnimalWithoutItsPicturesStillTakesItsTurn) {
    namespace fs = std::filesystem;
    fs::path pack = fs::path(::testing::TempDir()) / "zoo-bath-no-hippo";
    // Clears what an interrupted run may have left, since creating a link that already exists
    // would throw.
    fs::remove_all(pack);
    fs::create_directories(pack / "bathRes");
    for (const auto& e : fs::directory_iterator(Harness::packDir())) {
        if (e.path().filename() != "bathRes") fs::create_directory_symlink(e.path(), pack / e.path().filename());
    }
    // bathRes is a real folder whose entries are linked one by one, so that b_dw2, the folder of
    // animal 1, can be left out. The rest of the pack is linked whole.
    for (const auto& e : fs::directory_iterator(fs::path(Harness::packDir()) / "bathRes")) {
        if (e.path().filename() == "b_dw2") continue;
        if (e.is_directory()) {
            fs::create_directory_symlink(e.path(), pack / "bathRes" / e.path().filename());
        } else {
            fs::create_symlink(e.path(), pack / "bathRes" / e.path().filename());
        }
    }
    Harness::Options o;
    o.assets = pack.string();
    o.epoch = epochPicking(1);
    begin(o);
    ASSERT_EQ(current(), 1);
    EXPECT_TRUE(h->logged("image not found :bathRes/b_dw2/b_dw2_xh/b_dw2_xh1.png"));
    EXPECT_TRUE(animals().empty());

    press(wrongChoice());
    EXPECT_EQ(h->audio().count("effect", kWrongSound), 1);
    EXPECT_FALSE(anyChoiceEnabled());
    // Without a single frame to show, the wrong answer still locks the buttons for 20 x 0.1 = 2.0
    // s, open again only after it.
    h->advance(2.0 - 2 * kFrame);
    EXPECT_FALSE(anyChoiceEnabled());
    h->advance(3 * kFrame);
    EXPECT_TRUE(anyChoiceEnabled());

    press(game->answer);
    h->advance(kBathSeconds + kFrame);
    EXPECT_EQ(h->audio().count("effect", "music/zoo_hippo.mp3"), 1);
    h->advance(2.5 + 2 * kFrame);
    EXPECT_NE(current(), 1);
    EXPECT_EQ(game->animalOrder.size(), 2u);
    expectAsking();
    // Removes the links themselves, not the pack they point to.
    fs::remove_all(pack);
}

// Thousands of random touches and drags over many games, each until the
// reward leads back to the map: no crash, and the reward opens once.
TEST_F(BathTest, MonkeyTouchesAndDragsReachTheRewardOnce) {
    int total = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        Harness::Options o;
        o.seed = 100 + run;
        o.epoch = 1'800'000'000 + run;
        begin(o);
        std::mt19937 rng(4321 + run);
        // The points go 20 beyond the 1024 x 768 design area on every side, so touches off the
        // screen are tried too.
        std::uniform_real_distribution<float> sx(-20, 1044), sy(-20, 788), row(20, 160), jitter(-80, 80);
        std::uniform_int_distribution<int> pick(0, 9);
        // Touches that start on the home button are left out, because they would end the game
        // without its reward.
        eng::Rect home = game->childByTag(kHomeTag)->childByTag(kHomeTag)->boundingBox();
        int touches = 0;
        while (touches < 6000 && h->sceneName() == "QXBathScene") {
            float x, y;
            // Anywhere but the home button; often along the answer buttons or the shower.
            do {
                // Four touches in ten fall in the row of the answer buttons, two in ten within 20
                // points of the shower's height, and the rest anywhere.
                int where = pick(rng);
                x = sx(rng);
                y = where < 4 ? row(rng) : where < 6 ? 723 + jitter(rng) / 4 : sy(rng);
            } while (home.contains(eng::Vec2(x, y)));
            h->down(x, y);
            // Four touches in ten may become drags of up to nine moves. The x wanders by up to 40
            // a move, while the y only shakes around its start.
            int moves = pick(rng) < 4 ? pick(rng) : 0;
            for (int m = 0; m < moves; ++m) {
                h->frame();
                x += jitter(rng) / 2;
                h->move(x, y + jitter(rng) / 8);
            }
            if (pick(rng) < 2) h->frame();
            h->up(x, y);
            ++touches;
            // One touch in ten is followed by a pause of 20 to 110 frames, which gives animations
            // and baths time to end; after the others at most three frames pass.
            int frames = pick(rng) == 0 ? 20 + pick(rng) * 10 : pick(rng) % 4;
            for (int f = 0; f < frames; ++f) h->frame();
            EXPECT_LE(h->audio().count("effect", kGood), 1);
        }
        total += touches;
        EXPECT_EQ(h->sceneName(), "QXMainScene");
        EXPECT_EQ(h->audio().count("effect", kGood), 1);
        // Each run gets a new harness and cleared routes, so nothing of the last game reaches the
        // next.
        h.reset();
        SceneRoutes::clear();
    }
    RecordProperty("touches", total);
    // Guards against runs that end after a few touches and prove little.
    EXPECT_GE(total, 2000);
}

// Every name a whole game asks the files for is in the scene's catalogue.
TEST_F(BathTest, EveryAssetAGameUsesIsCatalogued) {
    std::set<std::string> asked;
    start();
    // Set before the scene is shown, so that the lookups made on entry are noted too.
    eng::Files::setLookupObserver([&](const std::string& n) { asked.insert(n); });
    game = show<QXBathScene>(Route::Bath);
    ASSERT_NE(game, nullptr);
    for (int turn = 0; turn < 3; ++turn) {
        press(wrongChoice());
        h->advance(2.1);
        bathe();
    }
    // The observer holds a reference to the local set, so it must be taken off before the test
    // returns.
    eng::Files::setLookupObserver(nullptr);
    for (const auto& c : h->audio().calls()) {
        if (!c.file.empty()) asked.insert(c.file);
    }
    auto names = S::assetNames();
    auto reward = BasicLayer::rewardAssetNames();
    std::set<std::string> catalogue(names.begin(), names.end());
    // The reward opens within this game, so its own list of names is added before comparing.
    catalogue.insert(reward.begin(), reward.end());
    for (const auto& n : asked) EXPECT_TRUE(catalogue.count(n)) << n << " is asked for but not catalogued";
}

// Pictures for a person to look at: a sum, a wrong answer, the water and a happy animal.
TEST_F(BathTest, ScreenshotsOfSumWrongWaterAndHappy) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "bath-shots";
    fs::create_directories(dir);
    for (int animal = 0; animal < 3; ++animal) {
        beginWith(animal);
        std::string n = std::to_string(animal);
        h->advance(0.5);
        EXPECT_TRUE(h->screenshot((dir / ("sum_" + n + ".png")).string()));
        press(wrongChoice());
        h->advance(0.8);
        EXPECT_TRUE(h->screenshot((dir / ("wrong_" + n + ".png")).string()));
        // With the 0.8 s above this makes 2.1 s, just past the longest wrong animation, so the
        // right answer can be pressed.
        h->advance(1.3);
        press(game->answer);
        h->advance(0.5);
        h->drag({{512, 723}, {530, 723}, {550, 723}});
        h->advance(0.8);
        EXPECT_TRUE(h->screenshot((dir / ("water_" + n + ".png")).string()));
        // The bath is over after 3 s and the happy animal stays until 5.5 s; this wait lands
        // between the two.
        h->advance(2.5);
        EXPECT_TRUE(h->screenshot((dir / ("happy_" + n + ".png")).string()));
        h.reset();
        SceneRoutes::clear();
    }
}

}  // namespace
