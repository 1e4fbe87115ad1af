/*
 * Plays the dots game through a test harness with simulated touches and a driven clock, then
 * checks the scene's state, its drawn segments, the audio log and the picture caches. A test first
 * enters the scene with a chosen opening picture, moves a finger through the dots, and touches the
 * last dot again to start the celebration. From there the clock is advanced by a computed length,
 * and the scene brings in the next picture or the reward. The helpers read the scene's current
 * picture, so the same call refers to different dots once the picture has changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/dots/QXDigitalScene.h"
#include "store/Store.h"

namespace {

using Scene = QXDigitalScene;

constexpr const char* kPass = "music/zoo_pass.mp3";
constexpr const char* kGood = "music/zoo_good.mp3";

// The number is passed twice so that one helper serves formats with one or two %d: printf ignores
// a surplus argument. named("digitalRes/d_dw%d/d_dw%d_", 2) gives "digitalRes/d_dw2/d_dw2_". Text
// past 63 characters would be cut.
std::string named(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n, n);
    return buf;
}

// The game's numbers, as its rules give them.
constexpr int kDotsTag = 0, kFinishedTag = 1, kBackgroundTag = 2, kAnimalTag = 3, kHomeTag = 6;
struct Animal {
    const char* sound;
    eng::Vec2 pos;  // where its animation is centred
    int frames;
};
// The index is the scene's picture number, which starts at 0, while the image files are numbered
// from 1. The seal is index 1 but its dots are in d_pic2.png, hence the + 1 wherever a file name
// is built.
const Animal kAnimals[3] = {
    {"music/zoo_crocodile.mp3", {532, 405}, 20},
    {"music/zoo_seal.mp3", {535, 550}, 25},
    {"music/zoo_zebra.mp3", {519, 421}, 22},
};
// The dots of each picture in joining order.
const eng::Vec2 kDots[3][20] = {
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

// How long the celebration of a finished picture lasts before the next one:
// the stars 0.2 s, the finished drawing 1.0 s, then the animal's frames at 0.1 s each.
double celebration(int picture) { return 0.2 + 1.0 + 0.1 * kAnimals[picture].frames; }

// Holds the running scene and the gestures shared by the tests. begin has to run before any other
// helper, because they all go through game or the harness it sets up.
class DotsTest : public GameFixture {
protected:
    // The first picture is forced through the epoch handed to the harness, and the second
    // assertion confirms that the choice worked. A failed ASSERT here returns from begin only, not
    // from the test that called it.
    void begin(int first, const std::string& assets = {}) {
        Harness::Options o;
        o.epoch = epochPicking(first);
        o.assets = assets;
        game = enter<Scene>(Route::Digital, o);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->picture, first);
        // Taken straight after entry, this is the zero point from which the timing tests work out
        // when the seconds counter ticks.
        built = h->now();
    }
    // Dot k (1 … 20) of the current picture.
    eng::Vec2 dot(int k) const { return kDots[game->picture][k - 1]; }

    // One finger from dot `from` through every dot to dot `to`, lifted there.
    void trace(int from, int to) {
        // A frame runs before each move and before the lift, so trace(1, 20) uses 20 frames. With
        // from equal to to, the loop is skipped and the gesture is a touch and a lift on one dot.
        h->down(dot(from).x, dot(from).y);
        for (int k = from + 1; k <= to; ++k) {
            h->frame();
            h->move(dot(k).x, dot(k).y);
        }
        h->frame();
        h->up(dot(to).x, dot(to).y);
    }
    // All twenty dots, then dot 20 touched again and lifted: the picture is complete.
    void complete() {
        // Reaching dot 20 does not finish the picture by itself; the separate tap does, and the
        // celebration is timed from the lift of that tap.
        trace(1, 20);
        h->tap(dot(20).x, dot(20).y);
    }
    void playPicture() {
        complete();
        // The picture number is still that of the finished picture when celebration is evaluated,
        // since the scene changes it only when the animal ends. For the crocodile this waits 0.2 +
        // 1.0 + 2.0 = 3.2 s, and the three extra frames carry the clock past the change.
        h->advance(celebration(game->picture) + 3 * kFrame);
    }

    // This refers to the node's own list, so its size follows the play. A picture traced in one
    // stroke has one segment fewer than the dots reached.
    const std::vector<eng::DrawNode::Segment>& lines() const { return game->lineNode->segments(); }
    const std::vector<eng::DrawNode::Segment>& guide() const { return game->guideNode->segments(); }
    // The picture the layer shows with this tag on top, or null.
    eng::Sprite* top(int tag) const {
        // The loop does not stop at the first match, so the last child with the tag wins, which is
        // the one drawn on top. The type check matters too: the star burst also carries tag 0, the
        // tag of the dots picture.
        eng::Sprite* found = nullptr;
        for (const auto& c : game->children()) {
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && c->tag() == tag) found = s;
        }
        return found;
    }
    eng::ParticleSystem* stars() const {
        for (const auto& c : game->children()) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) return p;
        }
        return nullptr;
    }
    // The position among the layer's children stands for drawing order, a higher index being drawn
    // later. A node that is not a direct child gives -1.
    long drawIndex(const eng::Node* n) const {
        const auto& kids = game->children();
        for (size_t i = 0; i < kids.size(); ++i) {
            if (kids[i].get() == n) return static_cast<long>(i);
        }
        return -1;
    }
    // Stickers 1 to 3 belong to one star, 4 to 11 to two and 12 to 19 to three. Each stored
    // sticker must have the value 1 and lie in the range for the given stars; the count is
    // returned so that the caller can insist on exactly one.
    int stickersAwarded(int stars) const {
        int awarded = 0;
        int first = stars == 3 ? 12 : stars == 2 ? 4 : 1;
        int last = stars == 3 ? 19 : stars == 2 ? 11 : 3;
        for (int s = 1; s <= 19; ++s) {
            int n = dm_readint("stick" + std::to_string(s));
            if (n == 0) continue;
            EXPECT_EQ(n, 1);
            EXPECT_GE(s, first);
            EXPECT_LE(s, last);
            ++awarded;
        }
        return awarded;
    }

    // Set anew by each begin and not owned here. Tests that reset the harness between rounds call
    // begin again before they use it.
    Scene* game = nullptr;
    double built = 0;
};

TEST_F(DotsTest, EntryShowsTheFirstDotsPictureWithItsLayersAndPreloadsOnlyItsOwnStage) {
    begin(1);
    const auto& calls = h->audio().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().what, "music");
    EXPECT_EQ(calls.back().file, "music/zoo_game5_bgm.mp3");
    EXPECT_TRUE(calls.back().loop);

    // The current picture and the waiting ones together must be 0, 1 and 2. With exactly two
    // waiting, this also rules out a repeated picture.
    std::set<int> all{game->picture};
    all.insert(game->order.begin(), game->order.end());
    EXPECT_EQ(all, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(game->order.size(), 2u);
    EXPECT_EQ(game->reached, 0);
    EXPECT_FALSE(game->tracing);
    EXPECT_EQ(game->animalPos, eng::Vec2(535, 550));
    EXPECT_EQ(game->animalFrames, 25);
    ASSERT_EQ(game->points.size(), 20u);
    EXPECT_EQ(game->points[19], eng::Vec2(358.25f, 286.16f));

    auto* dots = top(kDotsTag);
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->file(), "digitalRes/d_pic2.png");
    EXPECT_EQ(dots->position(), eng::Vec2(512, 384));
    // Finished lines lie above the guide line, and both lie above the home button.
    EXPECT_EQ(game->lineNode->zOrder(), 11);
    EXPECT_EQ(game->guideNode->zOrder(), 10);
    auto* home = h->find(kHomeTag);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->zOrder(), 6);

    // Before play: the first picture's dots, finished drawing, background and
    // 25 seal frames; nothing of the other two pictures.
    auto& pictures = eng::Director::instance().pictures();
    // The loop counts in file numbers, so p == 2 is picture index 1, the one passed to begin.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(pictures.contains("digitalRes/d_pic" + std::to_string(p) + ".png"), p == 2);
    // Lists the finished drawing, the background and the numbered animal frames for one file
    // number. The dots picture is left out because the loop above has checked it.
    auto stage = [](int p, int frames) {
        std::vector<std::string> out{"digitalRes/d_pic" + std::to_string(p) + "_f.png",
                                     "digitalRes/d_bg" + std::to_string(p) + ".png"};
        for (int f = 1; f <= frames; ++f) {
            out.push_back("digitalRes/d_dw" + std::to_string(p) + "/d_dw" + std::to_string(p) + "_" +
                          std::to_string(f) + ".png");
        }
        return out;
    };
    for (const auto& f : stage(2, 25)) EXPECT_TRUE(pictures.contains(f)) << f;
    for (const auto& f : stage(1, 20)) EXPECT_FALSE(pictures.contains(f)) << f;
    for (const auto& f : stage(3, 22)) EXPECT_FALSE(pictures.contains(f)) << f;
    EXPECT_TRUE(pictures.contains("particles/right_star.png"));
}

TEST_F(DotsTest, EachPictureHoldsOnlyItsOwnAnimalAndLetsItGoOnceTheAnimalHasPlayed) {
    begin(0);
    auto& d = eng::Director::instance();
    // Picture p's finished drawing, background and frames, and how many of them each cache holds.
    auto held = [&](int p) {
        // The result is a nested pair: the number of files, then how many of them the picture
        // cache and the frame cache hold. For the seal there are 2 + 25 = 27 files.
        std::vector<std::string> files{named("digitalRes/d_pic%d_f.png", p + 1), named("digitalRes/d_bg%d.png", p + 1)};
        for (int f = 1; f <= kAnimals[p].frames; ++f) {
            files.push_back(named("digitalRes/d_dw%d/d_dw%d_", p + 1) + std::to_string(f) + ".png");
        }
        size_t cached = 0, framed = 0;
        for (const auto& f : files) {
            cached += d.pictures().contains(f);
            framed += d.frameCache().find(f) != nullptr;
        }
        return std::pair{files.size(), std::pair{cached, framed}};
    };
    // The playing order is copied now because the scene removes pictures from its own list as it
    // moves on.
    std::vector<int> order{game->picture};
    order.insert(order.end(), game->order.begin(), game->order.end());
    ASSERT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 2}));
    for (size_t turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        const int p = order[turn];
        ASSERT_EQ(game->picture, p);
        // While the dots are being joined, the current picture's whole set must already be in the
        // picture cache, whereas the loop below requires nothing of the other two in either cache.
        EXPECT_EQ(held(p).second.first, held(p).first);
        for (int other = 0; other < 3; ++other) {
            if (other != p) {
                EXPECT_EQ(held(other).second, (std::pair<size_t, size_t>{0, 0})) << other;
            }
        }
        // Halfway through the animal: the frames it showed are gone, the one
        // on screen and the next three are decoded, and the later ones wait
        // to be asked for, listed but not decoded.
        complete();
        // For the zebra this is 0.2 + 1.0 + 1.1 = 2.3 s after the closing lift, about the middle
        // of its 22 frames.
        h->advance(0.2 + 1.0 + 0.1 * kAnimals[p].frames / 2);
        d.pictures().waitForRelease();
        ASSERT_NE(top(kAnimalTag), nullptr);
        const std::string frames = named("digitalRes/d_dw%d/d_dw%d_", p + 1);
        const std::string onScreen = top(kAnimalTag)->file();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It makes sure that the digits read next really follow the prefix.
        ASSERT_EQ(onScreen.rfind(frames, 0), 0u) << onScreen;
        // atoi stops at the dot of ".png", so "digitalRes/d_dw1/d_dw1_11.png" gives 11.
        const int shown = std::atoi(onScreen.c_str() + frames.size());
        // These two limits guarantee that there is at least one frame already dropped and one not
        // yet decoded; without them the loop below could pass with one of those groups empty.
        ASSERT_GT(shown, 1);
        ASSERT_LT(shown + 3, kAnimals[p].frames);
        for (int f = 1; f <= kAnimals[p].frames; ++f) {
            SCOPED_TRACE(f);
            const std::string name = frames + std::to_string(f) + ".png";
            EXPECT_EQ(d.frameCache().find(name) != nullptr, f >= shown);
            ASSERT_EQ(d.pictures().contains(name), f >= shown);
            if (f >= shown) {
                // With frame 11 on screen, frames 11 to 14 must be decoded and 15 onwards still
                // pending. The fatal check above ends the test if a name is missing, so load is
                // only asked for pictures already in the cache.
                EXPECT_EQ(d.pictures().load(name)->pending(), f > shown + 3);
            }
        }
        // The dots and the finished drawing have left the screen and the cache; the next dots come in.
        EXPECT_FALSE(d.pictures().contains(named("digitalRes/d_pic%d.png", p + 1)));
        EXPECT_FALSE(d.pictures().contains(named("digitalRes/d_pic%d_f.png", p + 1)));
        if (turn < 2) {
            EXPECT_TRUE(d.pictures().contains(named("digitalRes/d_pic%d.png", order[turn + 1] + 1)));
        }
        // Plays the second half of the animal and a little more, so the scene has changed to the
        // next picture before the caches are checked. After the third picture there is no next
        // one, hence the condition.
        h->advance(0.1 * kAnimals[p].frames / 2 + 3 * kFrame);
        if (turn < 2) {
            EXPECT_EQ(held(p).second, (std::pair<size_t, size_t>{0, 0}));
        }
    }
}

TEST_F(DotsTest, AwayFromDotOneTheGuideLineFollowsTheFingerAndNothingIsReachedEvenAcrossDotOne) {
    begin(0);
    eng::Vec2 one = dot(1);
    h->down(100, 100);
    EXPECT_FALSE(game->tracing);
    // The path runs over dot 1 itself and a point inside its square. Neither counts, because the
    // first dot has to be hit by the touch that starts the stroke, not by a move. The single guide
    // segment is replaced at each move, not added to.
    for (eng::Vec2 p : {eng::Vec2(200, 300), one, one + eng::Vec2(3, -4), eng::Vec2(900, 700)}) {
        h->frame();
        h->move(p.x, p.y);
        ASSERT_EQ(guide().size(), 1u);
        EXPECT_EQ(guide()[0].from, p);
        EXPECT_EQ(guide()[0].to, one);
        EXPECT_FLOAT_EQ(guide()[0].radius, 2);
        EXPECT_EQ(guide()[0].color.r, 1);
        EXPECT_EQ(guide()[0].color.g, 0);
        EXPECT_EQ(game->reached, 0);
        EXPECT_TRUE(lines().empty());
    }
    h->up(900, 700);
    EXPECT_TRUE(guide().empty());
    EXPECT_EQ(game->reached, 0);
    EXPECT_FALSE(game->tracing);
}

// An offset from the centre of a dot, and whether a touch there should count as reaching it.
struct Edge {
    float dx, dy;
    bool hit;
};

// GoogleTest finds this by the type's namespace and uses it to print the parameter in messages, so
// it must stay in the same namespace as Edge.
void PrintTo(const Edge& e, std::ostream* os) { *os << "(" << e.dx << ", " << e.dy << ")"; }

class DotsEdges : public DotsTest, public ::testing::WithParamInterface<Edge> {};

// Each offset is tried twice, first with a touch that begins there and then with a move to it,
// since the two are handled at different moments of a stroke.
TEST_P(DotsEdges, TheSquareRoundTheNextDotIncludesItsEdges) {
    const Edge& e = GetParam();
    begin(0);
    // A touch that begins there, for dot 1.
    eng::Vec2 p = dot(1) + eng::Vec2(e.dx, e.dy);
    h->down(p.x, p.y);
    EXPECT_EQ(game->reached, e.hit ? 1 : 0);
    EXPECT_EQ(game->tracing, e.hit);
    h->up(p.x, p.y);

    // A move there, for dot 2: dot 1 is reached now either way.
    h->down(dot(1).x, dot(1).y);
    ASSERT_EQ(game->reached, 1);
    int before = game->reached;
    eng::Vec2 next = dot(before + 1) + eng::Vec2(e.dx, e.dy);
    h->frame();
    h->move(next.x, next.y);
    EXPECT_EQ(game->reached, before + (e.hit ? 1 : 0));
    // With one dot reached before the move, a hit draws the first line and a miss leaves none. The
    // guide is the reverse: gone after a hit, one segment after a miss.
    EXPECT_EQ(lines().size(), e.hit ? static_cast<size_t>(before) : static_cast<size_t>(before - 1));
    EXPECT_EQ(guide().size(), e.hit ? 0u : 1u);
}

// The corner (10, 10) is about 14.1 points from the centre and still a hit, so the area is a
// square with a half side of 10 and not a circle. A hundredth beyond on one axis is enough to
// miss.
INSTANTIATE_TEST_SUITE_P(Square, DotsEdges,
                         ::testing::Values(Edge{-10, -10, true}, Edge{10, 10, true}, Edge{-10, 10, true},
                                           Edge{0, 0, true}, Edge{-10.01f, 0, false}, Edge{0, -10.01f, false},
                                           Edge{10.01f, 10.01f, false}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

// A touch at a dot's edge arrives as the float nearest its decimal place,
// rounded apart from the dot's own float: still on the edge.
float deliveredAt(float dot, double by) { return static_cast<float>(std::round(double{dot} * 100) / 100 + by); }

TEST_F(DotsTest, EveryEdgeOfEveryDotOfTheThreePicturesIsAHitAndJustBeyondIsNot) {
    begin(0);
    // For a dot at 643.78f and an offset of -10, deliveredAt first recovers the decimal 643.78 and
    // then rounds 633.78 to a float. Subtracting 10 from the float itself could land on a
    // neighbouring value.
    const double edges[][2] = {{-10, 0}, {10, 0}, {0, -10}, {0, 10}, {-10, -10}, {10, 10}, {-10, 10}, {10, -10}};
    const double beyond[][2] = {{-10.01, 0}, {10.01, 0}, {0, -10.01}, {0, 10.01}};
    for (int p = 0; p < 3; ++p) {
        // The scene's points and its progress are written directly, so all 60 dots can be checked
        // without playing. With reached set to k, the next dot expected is number k + 1, which is
        // kDots[p][k].
        game->points.assign(std::begin(kDots[p]), std::end(kDots[p]));
        for (int k = 0; k < 20; ++k) {
            game->reached = k;
            const eng::Vec2 d = kDots[p][k];
            for (const auto& e : edges) {
                EXPECT_TRUE(game->pointInRange(eng::Vec2(deliveredAt(d.x, e[0]), deliveredAt(d.y, e[1]))))
                    << "picture " << p << " dot " << k + 1 << " by (" << e[0] << ", " << e[1] << ")";
            }
            for (const auto& e : beyond) {
                EXPECT_FALSE(game->pointInRange(eng::Vec2(deliveredAt(d.x, e[0]), deliveredAt(d.y, e[1]))))
                    << "picture " << p << " dot " << k + 1 << " by (" << e[0] << ", " << e[1] << ")";
            }
        }
    }
}

// The two the child found: 10 points below dot 18 of the crocodile and dot 4 of the zebra.
TEST_F(DotsTest, TenPointsBelowCrocodileDot18AndZebraDot4IsAHit) {
    struct Row {
        int picture, dot;
        eng::Vec2 touch;
    };
    for (const Row& r : {Row{0, 18, eng::Vec2(434.12f, 511.77f)}, Row{2, 4, eng::Vec2(346.27f, 502.78f)}}) {
        begin(r.picture);
        // Lifting at the dot before leaves the wanted dot as the next one. The touch is then
        // 521.77 - 10 = 511.77 for the crocodile and 512.78 - 10 = 502.78 for the zebra.
        trace(1, r.dot - 1);
        ASSERT_EQ(game->reached, r.dot - 1);
        h->down(r.touch.x, r.touch.y);
        EXPECT_EQ(game->reached, r.dot) << "picture " << r.picture;
        h->up(r.touch.x, r.touch.y);
    }
}

TEST_F(DotsTest, PassingOverALaterDotReachesNothingAndDotsCannotBeSkipped) {
    begin(0);
    h->down(dot(1).x, dot(1).y);
    for (int k = 2; k <= 3; ++k) {
        h->frame();
        h->move(dot(k).x, dot(k).y);
    }
    ASSERT_EQ(game->reached, 3);
    h->frame();
    // Dot 5 is touched while dot 4 is still due, so nothing counts and the guide hangs from dot 3,
    // the last one reached.
    h->move(dot(5).x, dot(5).y);
    EXPECT_EQ(game->reached, 3);
    EXPECT_EQ(lines().size(), 2u);
    ASSERT_EQ(guide().size(), 1u);
    EXPECT_EQ(guide()[0].to, dot(3));
    h->frame();
    // The same stroke can still pick up the dot it missed. The new line runs from the dot just
    // reached back to the one before it, and the guide disappears.
    h->move(dot(4).x, dot(4).y);
    EXPECT_EQ(game->reached, 4);
    EXPECT_TRUE(guide().empty());
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[2].from, dot(4));
    EXPECT_EQ(lines()[2].to, dot(3));
    EXPECT_FLOAT_EQ(lines()[2].radius, 2);
    EXPECT_EQ(lines()[2].color.r, 0);
    EXPECT_EQ(lines()[2].color.a, 1);
}

// Lifting keeps both the progress and the tracing state, so a new touch may start on the last dot
// reached or directly on the one after it.
TEST_F(DotsTest, AfterLiftingAtADotTheChildCarriesOnFromItOrFromTheNextDot) {
    struct Row {
        int startOn;        // k or k + 1
        int reachedAtDown;  // after the new touch begins
    };
    constexpr int k = 6;
    for (const Row& row : {Row{k, k}, Row{k + 1, k + 1}}) {
        SCOPED_TRACE(row.startOn);
        begin(1);
        trace(1, k);
        ASSERT_EQ(game->reached, k);
        ASSERT_EQ(lines().size(), static_cast<size_t>(k - 1));
        EXPECT_TRUE(game->tracing);

        h->down(dot(row.startOn).x, dot(row.startOn).y);
        EXPECT_EQ(game->reached, row.reachedAtDown);
        // No line is drawn when a touch begins.
        EXPECT_EQ(lines().size(), static_cast<size_t>(k - 1));
        int next = game->reached + 1;
        h->frame();
        h->move(dot(next).x, dot(next).y);
        EXPECT_EQ(game->reached, next);
        // Both rows end with six lines although one has reached dot 7 and the other dot 8: a dot
        // reached by the start of a touch adds to the progress but not to the lines.
        ASSERT_EQ(lines().size(), static_cast<size_t>(k));
        EXPECT_EQ(lines().back().from, dot(next));
        EXPECT_EQ(lines().back().to, dot(next - 1));
        h->up(dot(next).x, dot(next).y);
        // The harness and the registered routes are both dropped so that the next row starts from
        // a fresh scene.
        h.reset();
        SceneRoutes::clear();
    }
}

// One picture with the sound of its animal and whether a move after the closing touch draws an
// extra line.
struct Road {
    int picture;
    const char* sound;
    bool closes;  // the line from dot 20 back to dot 2
};

void PrintTo(const Road& r, std::ostream* os) { *os << "picture " << r.picture; }

class DotsPictures : public DotsTest, public ::testing::WithParamInterface<Road> {};

TEST_P(DotsPictures, TwentyDotsThenDotTwentyAgainGiveStarsTheDrawingTheAnimalAndTheNextPicture) {
    const Road& r = GetParam();
    begin(r.picture);
    // Read before playing, because the scene takes the next picture off this list when it changes.
    int next = game->order.front();
    ASSERT_EQ(game->points.size(), 20u);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(game->points[static_cast<size_t>(k - 1)], dot(k)) << "dot " << k;
    EXPECT_EQ(game->animalPos, kAnimals[r.picture].pos);
    EXPECT_EQ(game->animalFrames, kAnimals[r.picture].frames);
    trace(1, 20);
    ASSERT_EQ(game->reached, 20);
    ASSERT_EQ(lines().size(), 19u);
    for (int i = 0; i < 19; ++i) {
        // Segment i joins dot i + 2 back to dot i + 1, so twenty dots give nineteen lines.
        EXPECT_EQ(lines()[static_cast<size_t>(i)].from, dot(i + 2));
        EXPECT_EQ(lines()[static_cast<size_t>(i)].to, dot(i + 1));
    }
    // Lifted on dot 20 right after reaching it: not yet complete.
    h->advance(0.5);
    EXPECT_EQ(h->audio().count("effect", kPass), 0);
    EXPECT_EQ(stars(), nullptr);

    eng::Vec2 last = dot(20);
    h->down(last.x, last.y);
    // A value of 21, one more than the number of dots, marks the closing touch as made.
    EXPECT_EQ(game->reached, 21);
    h->frame();
    // The finger leaves dot 20 while still down. For the zebra this move draws the line back to
    // dot 2; for the other two it must leave the nineteen lines alone.
    h->move(last.x + 40, last.y - 30);
    h->frame();
    h->move(last.x + 40, last.y - 30);  // a second move draws no second copy
    bool closed = lines().size() == 20u && lines().back().from == last && lines().back().to == dot(2);
    EXPECT_EQ(closed, r.closes);
    EXPECT_EQ(lines().size(), r.closes ? 20u : 19u);
    EXPECT_TRUE(guide().empty());
    h->up(last.x + 40, last.y - 30);

    // The lift starts the celebration, and the later waits are measured from this moment.
    double done = h->now();
    EXPECT_EQ(h->audio().count("effect", kPass), 1);
    auto* burst = stars();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file(), "right_star.plist");
    EXPECT_EQ(burst->tag(), 0);
    EXPECT_EQ(burst->zOrder(), 1);
    EXPECT_EQ(burst->position(), eng::Vec2(512, 384));

    // The clock stops two frames short of the 0.2 s and then goes three frames on, so the change
    // from dots to finished drawing is pinned to that short span.
    h->advance(0.2 - 2 * kFrame);
    EXPECT_NE(top(kDotsTag), nullptr);
    EXPECT_EQ(top(kFinishedTag), nullptr);
    h->advance(3 * kFrame);
    EXPECT_EQ(top(kDotsTag), nullptr);
    auto* drawing = top(kFinishedTag);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->file(), named("digitalRes/d_pic%d_f.png", r.picture + 1));
    EXPECT_EQ(drawing->position(), eng::Vec2(512, 384));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(h->audio().count("effect", r.sound), 0);

    // The wait is worked out from the closing lift instead of adding up the earlier steps, so
    // their small margins do not accumulate. It ends one frame after 0.2 + 1.0 s, when the animal
    // should be on its first frame.
    h->advance(done + 1.2 + kFrame - h->now());
    EXPECT_EQ(top(kFinishedTag), nullptr);
    EXPECT_EQ(h->audio().count("effect", r.sound), 1);
    auto* home = top(kBackgroundTag);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->file(), named("digitalRes/d_bg%d.png", r.picture + 1));
    auto* animal = top(kAnimalTag);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->position(), kAnimals[r.picture].pos);
    EXPECT_EQ(animal->file(), named("digitalRes/d_dw%d/d_dw%d_", r.picture + 1) + "1.png");

    // Two frames before the end nothing may have changed yet; four frames later the animal's sound
    // is unloaded and the next picture is in place.
    h->advance(done + celebration(r.picture) - 2 * kFrame - h->now());
    EXPECT_EQ(h->audio().count("unload", r.sound), 0);
    EXPECT_EQ(game->picture, r.picture);
    h->advance(4 * kFrame);
    EXPECT_EQ(h->audio().count("unload", r.sound), 1);
    EXPECT_EQ(animal->file(),
              named("digitalRes/d_dw%d/d_dw%d_", r.picture + 1) + std::to_string(kAnimals[r.picture].frames) + ".png");
    EXPECT_EQ(game->picture, next);
    EXPECT_EQ(game->reached, 0);
    EXPECT_FALSE(game->tracing);
    // The next dots picture is drawn over the animal, which stays on its last frame underneath.
    auto* dots = top(kDotsTag);
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->file(), named("digitalRes/d_pic%d.png", next + 1));
    EXPECT_GT(drawIndex(dots), drawIndex(animal));
    // This effect belongs to the reward, which comes only after the third picture.
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
}

INSTANTIATE_TEST_SUITE_P(Animals, DotsPictures,
                         ::testing::Values(Road{0, "music/zoo_crocodile.mp3", false},
                                           Road{1, "music/zoo_seal.mp3", false}, Road{2, "music/zoo_zebra.mp3", true}),
                         [](const auto& p) { return "picture" + std::to_string(p.param.picture); });

TEST_F(DotsTest, TouchesDuringTheCelebrationRepeatNothingAndLeaveNoLineBehind) {
    begin(2);  // the zebra, whose closing line a move could draw again
    int next = game->order.front();
    complete();
    double done = h->now();
    ASSERT_EQ(h->audio().count("effect", kPass), 1);
    int finished = 0;
    bool seen = false;
    // The touches stop two frames before the animal ends, so none of them falls on the next
    // picture. Until then dot(20) keeps giving the zebra's last dot.
    while (h->now() < done + celebration(2) - 2 * kFrame) {
        eng::Vec2 last = dot(20);
        h->down(last.x, last.y);
        h->move(last.x + 5, last.y);
        h->up(last.x, last.y);
        h->frame();
        bool now = top(kFinishedTag) != nullptr;
        // Counts how often the drawing appears, not the frames it stays. A celebration started
        // again by a touch would make it appear a second time.
        if (now && !seen) ++finished;
        seen = now;
        // The lines may stay as long as the dots picture is shown; from the moment it goes, no
        // touch may bring one back.
        if (top(kDotsTag) == nullptr) {
            EXPECT_TRUE(lines().empty()) << "at " << h->now() - done;
        }
    }
    EXPECT_EQ(h->audio().count("effect", kPass), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(h->audio().count("effect", "music/zoo_zebra.mp3"), 1);
    EXPECT_EQ(game->picture, 2);
    h->advance(4 * kFrame);
    EXPECT_EQ(game->picture, next);
    EXPECT_EQ(game->order.size(), 1u);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(h->audio().count("unload", "music/zoo_zebra.mp3"), 1);

    // The next picture plays normally.
    trace(1, 3);
    EXPECT_EQ(game->reached, 3);
    EXPECT_EQ(lines().size(), 2u);
}

// The seconds counted when the last animal ends, and the stars they should earn.
struct Timing {
    int seconds;
    int stars;
};

void PrintTo(const Timing& t, std::ostream* os) { *os << t.seconds << " s"; }

class DotsTimings : public DotsTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(DotsTimings, TheCountedSecondsToTheEndOfTheLastAnimalGiveTheStars) {
    const Timing& c = GetParam();
    begin(0);
    playPicture();
    playPicture();
    ASSERT_TRUE(game->order.empty());
    // The last picture depends on the shuffled order, so its celebration is looked up. If it is
    // the seal, lasting 3.7 s, the closing tap for 60 counted seconds falls 60.5 - 3.7 = 56.8 s
    // after entry.
    int last = game->picture;
    trace(1, 20);
    // The last lift is timed so that the third animal ends half a second after the counter's tick.
    h->advance(built + c.seconds + 0.5 - celebration(last) - h->now());
    h->tap(dot(20).x, dot(20).y);
    // No reward three frames before the animal's end, and one three frames after it. The half
    // second of slack keeps these frames well away from a tick of the counter.
    h->advance(celebration(last) - 3 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
    h->advance(6 * kFrame);
    ASSERT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(game->seconds, c.seconds);
    EXPECT_EQ(game->rewardLevel, c.stars);
    EXPECT_FALSE(game->inputEnabled);
    EXPECT_EQ(stickersAwarded(c.stars), 1);
    EXPECT_EQ(h->audio().count("effect", kPass), 3);

    // The home button is ignored under the reward, the touches do nothing and the counter has stopped.
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXDigitalScene");
    int reached = game->reached;
    trace(1, 3);
    EXPECT_EQ(game->reached, reached);
    EXPECT_TRUE(guide().empty());
    // Together with the frames since the reward opened, this takes the clock past the next whole
    // second, so a counter still running would show one more.
    h->advance(0.5);
    EXPECT_EQ(game->seconds, c.seconds);

    // The reward needs 0.9 s for each star, 2.7 s for three, before it accepts the tap that leads
    // back to the map.
    h->advance(0.9 * c.stars + 3 * kFrame);
    ASSERT_TRUE(game->rewardDone);
    h->tap(512, 384);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

// The values sit on both sides of each limit: 60 s still earns three stars and 61 s two, 120 s
// still earns two and 121 s one.
INSTANTIATE_TEST_SUITE_P(Edges, DotsTimings,
                         ::testing::Values(Timing{60, 3}, Timing{61, 2}, Timing{120, 2}, Timing{121, 1}),
                         [](const auto& p) { return std::to_string(p.param.seconds) + "s"; });

TEST_F(DotsTest, TheHomeButtonMidPictureLeadsToANewMapWithTheButtonSound) {
    begin(0);
    trace(1, 5);
    // Clearing the log first lets the next check demand that the button's sound is the only effect
    // the tap plays.
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{"music/zoo_button.mp3"});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_EQ(h->audio().count("unload", "music/zoo_game5_bgm.mp3"), 1);
    EXPECT_EQ(h->audio().count("music", "music/zoo_bgm.mp3"), 1);
}

TEST_F(DotsTest, AKeyReleaseEndsTheProgramAndLeavingUnloadsTheSoundsAndEmptiesBothCaches) {
    struct Row {
        const char* when;
        bool animalPlays;
    };
    for (const Row& row : {Row{"mid picture", false}, Row{"while the animal plays", true}}) {
        SCOPED_TRACE(row.when);
        begin(1);
        trace(1, 8);
        if (row.animalPlays) {
            // Starts again on dot 8, which is already reached, and carries on to the end from
            // there.
            trace(8, 20);
            h->tap(dot(20).x, dot(20).y);
            // The animal begins 1.2 s after the closing tap, so this is 0.3 s into it. The frame
            // cache is filled by then, while in the middle of a picture it is still empty.
            h->advance(1.5);
        }
        auto& d = eng::Director::instance();
        ASSERT_GT(d.pictures().size(), 0u);
        ASSERT_EQ(d.frameCache().size() > 0, row.animalPlays);
        h->audio().clear();
        h->key();
        EXPECT_TRUE(d.endRequested());
        h->frame();
        EXPECT_TRUE(d.ended());
        EXPECT_EQ(d.pictures().size(), 0u);
        EXPECT_EQ(d.frameCache().size(), 0u);
        EXPECT_EQ(h->audio().count("music-stop"), 1);
        // Four unloads in total and one for each listed file mean that nothing is unloaded twice
        // and that animals which never played are included.
        EXPECT_EQ(h->audio().count("unload"), 4);
        for (const char* f :
             {"music/zoo_game5_bgm.mp3", "music/zoo_crocodile.mp3", "music/zoo_seal.mp3", "music/zoo_zebra.mp3"}) {
            EXPECT_EQ(h->audio().count("unload", f), 1) << f;
        }
        h.reset();
        SceneRoutes::clear();
    }
}

// Without any picture the game still runs: the lines and the timing need none.
TEST_F(DotsTest, WithoutPicturesTheGameLogsThemStillReachesTheRewardAndTheHomeButtonWorks) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder. The folder stays empty, so every picture lookup fails.
    auto dir = std::filesystem::temp_directory_path() / ("zoo-dots-bare-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    begin(0, dir.string());
    EXPECT_TRUE(h->logged("image not found :digitalRes/d_pic1.png"));
    for (int i = 0; i < 3; ++i) {
        complete();
        h->advance(celebration(game->picture) + 3 * kFrame);
    }
    EXPECT_TRUE(h->logged("image not found :digitalRes/d_dw1/d_dw1_1.png"));
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(h->audio().count("effect", kPass), 3);
    // The three celebrations take 3.2 + 3.7 + 3.4 = 10.3 s and the strokes add little, which is
    // well inside the 60 s for three stars.
    EXPECT_EQ(game->rewardLevel, 3);

    // The home button works without its picture too.
    begin(1, dir.string());
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    h.reset();
    std::filesystem::remove_all(dir);
}

// Thousands of random touches and drags, now and then a stroke through the
// next dots so the games move on: no crash, and each game's reward opens once.
TEST_F(DotsTest, MonkeyTouchesAndDragsReachTheRewardOnce) {
    int total = 0;
    for (int run = 0; run < 9; ++run) {
        SCOPED_TRACE(run);
        // Nine runs open three times with each picture. The seed depends only on the run number,
        // so a failing run can be repeated exactly.
        begin(run % 3);
        std::mt19937 rng(4321 + static_cast<unsigned>(run));
        // Touches may fall up to 20 points outside the 1024 by 768 area. The jitter of up to 15
        // exceeds the 10 points allowed round a dot, so strokes sometimes miss.
        std::uniform_real_distribution<float> sx(-20, 1044), sy(-20, 788), jitter(-15, 15);
        std::uniform_int_distribution<int> pick(0, 9);
        eng::Rect homeBox = h->find(kHomeTag)->childByTag(kHomeTag)->boundingBox();
        // Gestures that would begin on the home button are skipped, as a tap there would leave the
        // game before its reward.
        auto clear = [&](eng::Vec2 p) { return !homeBox.contains(p); };
        int touches = 0;
        // The scene's name is checked before each round because a touch under the reward can leave
        // the game. The limit of 3000 ends a run that never gets there, and the check on the scene
        // name after the loop then fails.
        while (touches < 3000 && h->sceneName() == "QXDigitalScene") {
            ++touches;
            int kind = pick(rng);
            if (kind < 3 && game->inputEnabled) {
                // A stroke towards the next few dots, shaky.
                int from = std::min(game->reached + 1, 20);
                int to = std::min(from + pick(rng) % 6, 20);
                std::vector<eng::Vec2> path;
                for (int k = from; k <= to; ++k) path.push_back(dot(k) + eng::Vec2(jitter(rng), jitter(rng)));
                if (!clear(path.front())) continue;
                h->down(path.front().x, path.front().y);
                for (size_t i = 1; i < path.size(); ++i) {
                    h->frame();
                    h->move(path[i].x, path[i].y);
                }
                h->up(path.back().x, path.back().y);
            } else {
                eng::Vec2 p(sx(rng), sy(rng));
                if (!clear(p)) continue;
                h->down(p.x, p.y);
                for (int m = pick(rng) % 4; m > 0; --m) {
                    h->frame();
                    h->move(p.x + 8 * jitter(rng), p.y + 8 * jitter(rng));
                }
                h->up(p.x, p.y);
            }
            // About one gesture in ten is followed by a pause of 20 to 110 frames, which lets
            // celebrations run on; the others are followed by two frames at most.
            int frames = pick(rng) == 0 ? 20 + pick(rng) * 10 : pick(rng) % 3;
            for (int f = 0; f < frames; ++f) h->frame();
            ASSERT_LE(h->audio().count("effect", kGood), 1);
        }
        total += touches;
        EXPECT_EQ(h->sceneName(), "QXMainScene");
        EXPECT_EQ(h->audio().count("effect", kGood), 1);
        EXPECT_EQ(h->audio().count("effect", kPass), 3);
        h.reset();
        SceneRoutes::clear();
    }
    RecordProperty("touches", total);
    EXPECT_GE(total, 2000);
}

// Pictures for a person to look at: each animal fresh, half traced with the
// guide line showing, finished, and with its animal.
TEST_F(DotsTest, ScreenshotsOfFreshHalfTracedFinishedAndAnimal) {
    namespace fs = std::filesystem;
    // The folder is left in place after the test so that the images can be looked at.
    fs::path dir = fs::temp_directory_path() / "dots-shots";
    fs::create_directories(dir);
    begin(0);
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(game->picture + 1);
        // Kept from before the play, because the waits below must use this picture's animal even
        // after the scene has moved on.
        int p = game->picture;
        h->frame();
        EXPECT_TRUE(h->screenshot((dir / ("fresh_" + n + ".png")).string()));
        h->down(dot(1).x, dot(1).y);
        for (int k = 2; k <= 10; ++k) {
            h->frame();
            h->move(dot(k).x, dot(k).y);
        }
        h->frame();
        // Pulls the finger away from dot 10 while it is still down, so that the guide line is
        // visible in the image.
        h->move(dot(10).x + 60, dot(10).y + 80);
        h->frame();
        EXPECT_TRUE(h->screenshot((dir / ("half_" + n + ".png")).string()));
        h->up(dot(10).x, dot(10).y);
        trace(10, 20);
        h->tap(dot(20).x, dot(20).y);
        // The finished drawing is on screen from 0.2 s to 1.2 s after the closing tap, so half a
        // second falls within it.
        h->advance(0.5);
        EXPECT_TRUE(h->screenshot((dir / ("finished_" + n + ".png")).string()));
        // For the crocodile this comes to 0.5 + 1.0 + 1.0 = 2.5 s after the closing tap, inside
        // its span from 1.2 s to 3.2 s.
        h->advance(1.0 + 0.1 * kAnimals[p].frames / 2);
        EXPECT_TRUE(h->screenshot((dir / ("animal_" + n + ".png")).string()));
        // A whole celebration is more than what remains, so the next round surely starts on the
        // next picture, or the reward has opened after the third.
        h->advance(celebration(p));
    }
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
}

}  // namespace
