/*
 * Plays the find-food game through a test harness, as a child's finger would, and compares what
 * appears, sounds and gets stored with a second copy of the game's rules kept here as constants
 * and maps. The fixture starts the game on a chosen map; the planner then searches the game's own
 * road check for a finger path, and the harness drags along it and runs frames until the carrier
 * stands. Time moves by harness frames, so waits are exact and spare frames are added where an
 * event may land a frame late. Tests read the game object's fields directly, and one of them also
 * sets its clock. That pointer is good only while the game's scene is the running one, so tests go
 * by the scene's name once home or the reward has been pressed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <queue>
#include <random>
#include <set>

#include <unistd.h>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/find_food/QXFindFoodScene.h"
#include "store/Store.h"

namespace {

using Game = QXFindFoodScene;
using eng::Vec2;

constexpr const char* kGood = "music/zoo_good.mp3";
constexpr const char* kButton = "music/zoo_button.mp3";
constexpr float kGrid = 20;  // the planner's step between finger points

// The game's numbers, as its rules give them.
constexpr int kBackgroundTag = 0, kHappyTag = 10, kFirstAnimalTag = 201, kCarrierToAnimal = 200;
// The four clock tags have to stay consecutive and in reading order, because digits() and the
// clock test loop from the first to the last and rely on that order.
constexpr int kMinutesTensTag = 1002, kMinutesUnitsTag = 1003, kSecondsTensTag = 1004, kSecondsUnitsTag = 1005;
constexpr int kClockZ = 5, kCarrierZ = 1, kAnimalZ = 2;
// Added to a road point to get the carrier's centre, so a finger path ending at (674, 700) leaves
// the carrier at (674, 780).
constexpr float kRise = 80;    // the carrier's centre rides this far above the finger's path
constexpr float kSpeed = 800;  // points a second
// Indexed by animal tag minus 201, so animal 202 has the second sound.
constexpr const char* kAnimalSounds[3] = {"music/zoo_monkey.mp3", "music/zoo_tiger.mp3", "music/zoo_panda.mp3"};
constexpr const char* kStarOn = "foodRes/pro_start2.png";
// These tags are shared with nodes of the top bar: 1005 is also the last clock digit, 1006 the
// home button and 1007 the track. A lit star is therefore fetched as the last node with its tag,
// while a plain find is used for the clock.
constexpr int kStarOnTags[3] = {1005, 1006, 1007};
const Vec2 kStarAt[3] = {{788, 714}, {869, 714}, {951, 714}};
// The lift check is measured with this one picture whichever carrier is walking, so the edge test
// must not swap in the picture of the current carrier.
constexpr const char* kCarrierBox = "foodRes/hl_dh1/hl_dh1_1.png";

// One map as the rules give it. Roads are listed in the order of the game's rectangle slots, since
// the map test compares them slot by slot. Spots are centres of animals, and the start is the
// carrier's centre, not its feet.
struct RoadMap {
    std::vector<eng::Rect> roads;
    std::vector<Vec2> spots;
    Vec2 start;
};
// Rectangles are x, y, width, height with y growing upwards: {615, 363, 110, 405} is the upright
// road from x 615 to 725. A start need not lie on a road itself; on the first map it is (504,
// 245), above the road that spans y 98 to 223, where the carrier's feet are.
const RoadMap kMaps[3] = {
    {{{180, 98, 120, 670}, {800, 98, 120, 670}, {0, 428, 1024, 125}, {0, 98, 1024, 125}, {420, 0, 135, 98}},
     {{247, 605}, {95, 501}, {109, 162}, {494, 71}, {861, 180}, {964, 498}, {868, 599}},
     {504, 245}},
    {{{220, 508, 804, 115},
      {0, 253, 1024, 110},
      {100, 53, 410, 115},
      {100, 163, 120, 95},
      {390, 0, 120, 53},
      {220, 363, 115, 150},
      {615, 363, 110, 405},
      {690, 0, 115, 253}},
     {{676, 608}, {107, 324}, {461, 86}, {754, 86}, {935, 321}, {910, 572}},
     {674, 405}},
    {{{0, 438, 60, 125},
      {60, 373, 120, 190},
      {180, 373, 240, 115},
      {0, 123, 420, 115},
      {420, 0, 120, 618},
      {550, 618, 120, 150},
      {540, 503, 484, 115},
      {540, 298, 484, 115},
      {835, 238, 135, 60},
      {835, 123, 189, 115}},
     {{613, 585}, {124, 488}, {105, 184}, {487, 98}, {919, 204}, {950, 360}, {919, 585}},
     {488, 384}},
};
// A point is on the road when at least one rectangle holds it, so overlaps between rectangles do
// not matter. This works from the table above and is the independent answer that the game's own
// check is compared with.
bool onRuleRoad(int map, Vec2 p) {
    const auto& roads = kMaps[map].roads;
    return std::any_of(roads.begin(), roads.end(), [&](const eng::Rect& r) { return r.contains(p); });
}
// Takes the size from the loaded picture so that tests follow the real art. A picture that fails
// to load gives an empty size, which callers must rule out before computing with it.
eng::Size packSize(const std::string& picture) {
    auto t = eng::Director::instance().pictures().load(picture);
    return t ? eng::Size(static_cast<float>(t->width()), static_cast<float>(t->height())) : eng::Size();
}

// A square of the planner's grid, by column and row. The ordering makes it usable as a map key and
// treats two cells as equal when both indices match.
struct Cell {
    int i, j;
    bool operator<(const Cell& o) const { return i != o.i ? i < o.i : j < o.j; }
};
// Gives the middle of a cell, so cell (25, 7) stands for the point (510, 150). These are whole
// numbers that a float holds exactly, which lets tests compare stopping points with plain
// equality.
Vec2 centre(Cell c) {
    return Vec2(kGrid / 2 + kGrid * static_cast<float>(c.i), kGrid / 2 + kGrid * static_cast<float>(c.j));
}

// The test's own finger: a shortest walk over road points kGrid apart.
class Planner {
public:
    // Keeps a reference, so the planner must not outlive the game. The tests build one for a
    // single question and drop it.
    explicit Planner(const Game& g) : game_(g) {}

    // Asks the game, not the table of rules. The map test shows separately that the two agree.
    bool onRoad(Cell c) const { return game_.isRectContainsPoint(centre(c)); }

    // Road points from `from` (inside its box) to one where `to` ends overlapping the box, or empty.
    std::vector<Vec2> route(const eng::Rect& from, const eng::Rect& to) const {
        // Collects the places where a finger could pick the carrier up: on a road and inside its
        // box. The grid of 52 by 39 cells of 20 points covers 1040 by 780, slightly more than the
        // 1024 by 768 screen.
        std::vector<Cell> starts;
        for (int i = 0; i < 52; ++i) {
            for (int j = 0; j < 39; ++j) {
                if (onRoad({i, j}) && from.contains(centre({i, j}))) starts.push_back({i, j});
            }
        }
        if (starts.empty()) return {};
        // Start at the road point nearest the carrier's feet.
        Vec2 feet(from.midX(), from.minY());
        // Starting near the feet keeps the first step short, because the carrier moves to 80 above
        // the finger. With a 130 by 200 box at (504, 245) the feet are at (504, 145), the nearest
        // centre is (510, 150), and the carrier first goes to (510, 230).
        auto nearest = *std::min_element(starts.begin(), starts.end(), [&](Cell a, Cell b) {
            return (centre(a) - feet).length() < (centre(b) - feet).length();
        });
        // Records from which cell each cell was first reached, and also serves as the visited set.
        // The start points to itself, which is how the walk back below knows where to stop.
        std::map<Cell, Cell> came{{nearest, nearest}};
        std::queue<Cell> open;
        open.push(nearest);
        Vec2 goal(to.midX(), to.midY());
        std::vector<Cell> ends;
        // A breadth-first search that goes on through the whole connected road instead of stopping
        // at the first cell that reaches the animal. All candidate ends are then known, and the
        // path back from any of them has the fewest grid steps.
        while (!open.empty()) {
            Cell c = open.front();
            open.pop();
            if (reaches(c, to)) ends.push_back(c);
            for (Cell n : {Cell{c.i + 1, c.j}, Cell{c.i - 1, c.j}, Cell{c.i, c.j + 1}, Cell{c.i, c.j - 1}}) {
                // Bounds are tested before the road, and a cell seen before is skipped. Without
                // that skip a later, longer way round would overwrite the shortest one and the
                // queue would not empty.
                if (n.i < 0 || n.j < 0 || n.i >= 52 || n.j >= 39 || came.count(n) || !onRoad(n)) continue;
                came[n] = c;
                open.push(n);
            }
        }
        if (ends.empty()) return {};
        // The end whose carrier would stand squarest on the animal.
        Cell end = *std::min_element(ends.begin(), ends.end(), [&](Cell a, Cell b) {
            return (centre(a) + Vec2(0, kRise) - goal).length() < (centre(b) + Vec2(0, kRise) - goal).length();
        });
        std::vector<Vec2> out;
        // Follows the links from the end back to the start, which is included, so the result has
        // at least one point. It comes out backwards and is reversed below.
        for (Cell c = end;; c = came[c]) {
            out.push_back(centre(c));
            if (came[c].i == c.i && came[c].j == c.j) break;
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    // A point off every road, at least `far` from `away`.
    Vec2 offRoad(Vec2 away, float far) const {
        for (int i = 0; i < 52; ++i) {
            for (int j = 0; j < 39; ++j) {
                if (!onRoad({i, j}) && (centre({i, j}) - away).length() >= far) return centre({i, j});
            }
        }
        return Vec2(-1, -1);
    }

private:
    // A carrier 80 above this point would overlap the box.
    bool reaches(Cell c, const eng::Rect& box) const {
        Vec2 p = centre(c) + Vec2(0, kRise);
        return std::fabs(p.x - box.midX()) < 0.8f * (box.size.width / 2 + 65) &&
               std::fabs(p.y - box.midY()) < 0.8f * (box.size.height / 2 + 100);
    }
    const Game& game_;
};

// Shared helpers for starting, steering and reading one game. The void helpers use ASSERT, which
// leaves the helper and marks the test as failed but does not by itself end the calling test.
class FindFoodTest : public GameFixture {
protected:
    // The harness epoch decides which map comes first, so a wanted map is chosen by starting at a
    // fitting time. The last check confirms that the choice worked, since later coordinates depend
    // on it.
    void begin(int firstMap = 0) {
        Harness::Options o;
        o.epoch = epochPicking(firstMap);
        game = enter<Game>(Route::FindFood, o);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->bgIndex, firstMap);
    }

    // Null when no node has the tag or when the node is not a sprite, so the result doubles as a
    // test for whether the animal is still there.
    eng::Sprite* animal(int tag) const { return dynamic_cast<eng::Sprite*>(h->find(tag)); }
    std::vector<eng::Sprite*> animalsShown() const {
        std::vector<eng::Sprite*> out;
        for (int n = 0; n < 3; ++n) {
            if (auto* a = animal(kFirstAnimalTag + n)) out.push_back(a);
        }
        return out;
    }
    // Carrier tags 1 to 3 belong to animals 201 to 203. There must be a carrier when this is
    // called.
    int rightAnimalTag() const { return game->walker->tag() + kCarrierToAnimal; }
    // The first animal shown that the carrier is not meant for, or -1 when there is none, as in a
    // stage with a single animal left.
    int wrongAnimalTag() const {
        for (auto* a : animalsShown()) {
            if (a->tag() != rightAnimalTag()) return a->tag();
        }
        return -1;
    }
    // Plans from where the carrier stands now, so it has to be asked again after each walk. An
    // empty route means that the animal or carrier is absent or that no road leads there.
    std::vector<Vec2> routeTo(int animalTag) const {
        auto* a = animal(animalTag);
        if (!a || !game->walker) return {};
        return Planner(*game).route(game->walker->boundingBox(), a->boundingBox());
    }

    // Runs frames until the carrier stands again.
    void walkOver() {
        for (int f = 0; f < 1200 && !game->ready; ++f) h->frame();
        ASSERT_TRUE(game->ready) << "the walk did not end";
    }
    // Draws a path to the carrier's own animal, lets it walk there and the happy animation run out.
    void feed() {
        ASSERT_TRUE(game->walker);
        auto route = routeTo(rightAnimalTag());
        ASSERT_FALSE(route.empty()) << "no road to animal " << rightAnimalTag();
        h->drag(route);
        walkOver();
        ASSERT_NE(h->find(kHappyTag), nullptr) << "the animal was not fed";
        // Fed animals stay happy for 2.0 s. The two extra frames carry the game past the end, so
        // on return the next carrier, the next stage or the reward is in place.
        h->advance(2.0 + 2 * kFrame);
    }
    // Points at the line's own segments, so the result is meant for immediate use, before the line
    // is drawn further or removed.
    std::vector<const eng::DrawNode::Segment*> segments() const {
        std::vector<const eng::DrawNode::Segment*> out;
        for (const auto& s : game->pathNode->segments()) out.push_back(&s);
        return out;
    }
    // Compares red and green alone, which is enough to tell the two line colours apart. An empty
    // list counts as matching.
    static bool all(const std::vector<const eng::DrawNode::Segment*>& s, const eng::Color& c) {
        return std::all_of(s.begin(), s.end(), [&](auto* x) { return x->color.r == c.r && x->color.g == c.g; });
    }
    // Reads the clock from the picture names: "foodRes/fd_num7.png" gives the character after the
    // prefix, 7. At 01:00 the result is "0100", and a digit that is not there shows as a question
    // mark.
    std::string digits() const {
        std::string out;
        for (int tag = kMinutesTensTag; tag <= kSecondsUnitsTag; ++tag) {
            auto* d = dynamic_cast<eng::Sprite*>(h->find(tag));
            out += d ? d->file().substr(std::string("foodRes/fd_num").size(), 1) : "?";
        }
        return out;
    }
    // Counts the stickers in the store and checks on the way that each is held once and lies in
    // the expected range. The tests expect 12 to 19 for three stars and 4 to 11 for two.
    int stickersHeld(int first, int last) const {
        int n = 0;
        for (int s = 1; s <= 19; ++s) {
            int held = dm_readint("stick" + std::to_string(s));
            if (held == 0) continue;
            EXPECT_EQ(held, 1) << s;
            EXPECT_GE(s, first);
            EXPECT_LE(s, last);
            ++n;
        }
        return n;
    }

    // The observer is global and holds a pointer to this fixture, so it is removed first.
    // Otherwise a lookup during or after teardown could write into a test object that is being
    // destroyed.
    void TearDown() override {
        eng::Files::setLookupObserver(nullptr);
        GameFixture::TearDown();
    }
    // Every name the running game looks up from now on goes into `asked`.
    void noteLookups() {
        eng::Files::setLookupObserver([this](const std::string& n) { asked.insert(n); });
    }

    // Not owned here. It belongs to the running scene, and begin() sets it afresh for each new
    // game.
    Game* game = nullptr;
    std::set<std::string> asked;
};

const eng::Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1);

// Three maps, each once; k animals on k spots of the map; carriers where the last one stopped;
// the bar, the stars, three stars in the reward and a sticker of the third pool.
TEST_F(FindFoodTest, ThreeStagesFedInTimeGiveThreeStarsAndKeepTheClock) {
    // Set before the game starts, so that the names looked up while the scene is being built are
    // noted too.
    noteLookups();
    begin(1);
    std::set<int> maps(game->bgOrder.begin(), game->bgOrder.end());
    EXPECT_EQ(maps, (std::set<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(game->trackWidth, 250);
    // Percent of the bar after each finished stage; the steps are uneven, 22, 34 and 44.
    const float barAfter[3] = {22, 56, 100};

    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(game->stage, stage);
        ASSERT_EQ(game->bgIndex, game->bgOrder[static_cast<size_t>(stage - 1)]);
        auto* bg = dynamic_cast<eng::Sprite*>(h->find(kBackgroundTag));
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->file(), "foodRes/fd_bg" + std::to_string(game->bgIndex + 1) + ".png");

        const auto& spots = kMaps[game->bgIndex].spots;
        auto shown = animalsShown();
        ASSERT_EQ(shown.size(), static_cast<size_t>(stage));
        // A set of positions drops duplicates, so its size falls below the number of animals if
        // two share a spot.
        std::set<std::pair<float, float>> at;
        for (auto* a : shown) {
            EXPECT_NE(std::find(spots.begin(), spots.end(), a->position()), spots.end());
            at.insert({a->position().x, a->position().y});
        }
        EXPECT_EQ(at.size(), shown.size()) << "two animals share a spot";
        ASSERT_TRUE(game->walker);
        EXPECT_EQ(game->walker->position(), kMaps[game->bgIndex].start);

        for (int fed = 0; fed < stage; ++fed) {
            SCOPED_TRACE(fed);
            int tag = rightAnimalTag();
            int sounds = h->audio().count("effect", kAnimalSounds[tag - kFirstAnimalTag]);
            // What the child sees of the carrier: the food it brings and the animal it is for.
            const int carriedFor = game->walker->tag();
            // Taken as copies before feeding, because afterwards game->walker is a different
            // carrier.
            const std::string food = game->walker->file();
            feed();
            EXPECT_EQ(h->audio().count("effect", kAnimalSounds[tag - kFirstAnimalTag]), sounds + 1);
            // After the last animal of a stage the next stage is already set up and may use the
            // same tags again, so these checks apply only between two carriers of one stage.
            if (fed + 1 < stage) {
                EXPECT_EQ(animal(tag), nullptr);
                ASSERT_TRUE(game->walker);
                EXPECT_NE(game->walker->tag(), carriedFor);
                EXPECT_NE(game->walker->file(), food);
                EXPECT_EQ(h->findAll(kHappyTag).size(), 0u);
            }
        }
        // Gives the bar and the star 0.3 s and two spare frames to settle before they are read.
        h->advance(0.3 + 2 * kFrame);
        ASSERT_TRUE(game->progressBar);
        EXPECT_NEAR(game->progressBar->percent(), barAfter[stage - 1], 1e-3);
        EXPECT_EQ(game->stars, stage);
        auto* lit = dynamic_cast<eng::Sprite*>(h->findAll(kStarOnTags[stage - 1]).back());
        ASSERT_NE(lit, nullptr);
        EXPECT_EQ(lit->file(), kStarOn);
        EXPECT_EQ(lit->position(), kStarAt[stage - 1]);
    }

    EXPECT_EQ(game->rewardLevel, 3);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_FALSE(game->isScheduled("jishi"));
    std::string shown = digits();
    int left = game->secondsLeft;
    EXPECT_GT(left, 0);
    // With the clock unscheduled, five more seconds must change neither the digits nor the count.
    h->advance(5);
    EXPECT_EQ(digits(), shown);
    EXPECT_EQ(shown.find_first_not_of("0123456789"), std::string::npos) << shown;
    EXPECT_EQ(game->secondsLeft, left);
    // The clock's lookups by 1005 ... 1007 never took the lit stars that share those tags.
    for (int i = 0; i < 3; ++i) {
        auto* lit = dynamic_cast<eng::Sprite*>(h->findAll(kStarOnTags[i]).back());
        ASSERT_NE(lit, nullptr);
        EXPECT_EQ(lit->file(), kStarOn);
        EXPECT_EQ(lit->position(), kStarAt[i]);
    }
    // The last happy animal stays under the reward.
    EXPECT_NE(h->find(kHappyTag), nullptr);
    EXPECT_EQ(stickersHeld(12, 19), 1);

    // Whatever the game showed and played is in its catalogue (or the reward's).
    auto names = Game::assetNames();
    auto reward = BasicLayer::rewardAssetNames();
    std::set<std::string> catalogue(names.begin(), names.end());
    catalogue.insert(reward.begin(), reward.end());
    // Sound files are added from the audio record, so that sounds are held to the catalogue just
    // as the looked-up names are.
    for (const auto& c : h->audio().calls()) {
        if (!c.file.empty()) asked.insert(c.file);
    }
    for (const auto& n : asked) EXPECT_TRUE(catalogue.count(n)) << n << " is used but not catalogued";

    h->tap(512, 384);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

// Uses the second stage, the first one in which a carrier is followed by another on the same map.
// The wait is split around the 2.0 s mark: two frames before it the animal is still happy, two
// frames after it the new carrier stands there.
TEST_F(FindFoodTest, TheNextCarrierStandsWhereThePreviousOneStopped) {
    begin(2);
    feed();
    ASSERT_EQ(game->stage, 2);
    auto route = routeTo(rightAnimalTag());
    ASSERT_FALSE(route.empty());
    h->drag(route);
    walkOver();
    Vec2 stopped = game->walker->position();
    EXPECT_EQ(stopped, route.back() + Vec2(0, kRise));
    // The happy animation: 20 frames, 2.0 s, then the next carrier.
    h->advance(2.0 - 2 * kFrame);
    EXPECT_NE(h->find(kHappyTag), nullptr);
    h->advance(4 * kFrame);
    EXPECT_EQ(h->find(kHappyTag), nullptr);
    ASSERT_TRUE(game->walker);
    EXPECT_EQ(game->walker->position(), stopped);
    EXPECT_EQ(game->walker->tag() + kCarrierToAnimal, animalsShown().at(0)->tag());
}

class FindFoodMaps : public FindFoodTest, public ::testing::WithParamInterface<int> {};

// Each map's roads, spots and start as the rules give them; the road takes the finger on
// every edge of its rectangles and not a point beyond.
TEST_P(FindFoodMaps, TheMapHoldsItsRoadsSpotsAndStartAndTheFirstAnimalAndCarrier) {
    const int map = GetParam();
    begin(map);
    const RoadMap& rule = kMaps[map];
    for (size_t i = 0; i < 10; ++i) {
        // The game has ten slots for any map. The first map fills five and the second eight, and
        // the rest must be zero, so that no rectangle of another map is left over.
        eng::Rect want = i < rule.roads.size() ? rule.roads[i] : eng::Rect(0, 0, 0, 0);
        EXPECT_EQ(game->roadRects[i].origin, want.origin) << "slot " << i;
        EXPECT_EQ(game->roadRects[i].size.width, want.size.width) << "slot " << i;
        EXPECT_EQ(game->roadRects[i].size.height, want.size.height) << "slot " << i;
    }
    EXPECT_EQ(game->animalSpots, rule.spots);
    EXPECT_EQ(game->walkerStart, rule.start);

    std::vector<Vec2> probes;
    for (const auto& r : rule.roads) {
        for (float x : {r.minX(), r.midX(), r.maxX()}) {
            for (float y : {r.minY(), r.midY(), r.maxY()}) probes.push_back(Vec2(x, y));
        }
        // With 0.5 the four points lie just outside the rectangle, with -0.5 just inside. A point
        // outside one road may still be on a neighbour, which is why the expected value comes from
        // the whole map.
        for (float d : {0.5f, -0.5f}) {
            probes.push_back(Vec2(r.minX() - d, r.midY()));
            probes.push_back(Vec2(r.maxX() + d, r.midY()));
            probes.push_back(Vec2(r.midX(), r.minY() - d));
            probes.push_back(Vec2(r.midX(), r.maxY() + d));
        }
    }
    // A coarse net across the screen and a little beyond its edges finds road where no rectangle
    // of the rules has any.
    for (float x = -3; x < 1030; x += 11) {
        for (float y = -3; y < 775; y += 11) probes.push_back(Vec2(x, y));
    }
    for (Vec2 p : probes) EXPECT_EQ(game->isRectContainsPoint(p), onRuleRoad(map, p)) << p.x << ", " << p.y;

    auto* bg = dynamic_cast<eng::Sprite*>(h->find(kBackgroundTag));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->file(), "foodRes/fd_bg" + std::to_string(map + 1) + ".png");
    EXPECT_EQ(bg->position(), Vec2(512, 384));
    EXPECT_EQ(bg->zOrder(), 0);
    EXPECT_EQ(game->pathNode->zOrder(), 10);
    auto shown = animalsShown();
    ASSERT_EQ(shown.size(), 1u);
    int n = shown[0]->tag() - kFirstAnimalTag;
    EXPECT_NE(std::find(rule.spots.begin(), rule.spots.end(), shown[0]->position()), rule.spots.end());
    EXPECT_EQ(shown[0]->zOrder(), kAnimalZ);
    // File names count from 1 and tags from 201: animal 202 gives n = 1 and k = "2", so its
    // carrier has tag 2 and pictures under hl_dh2.
    std::string k = std::to_string(n + 1);
    EXPECT_EQ(shown[0]->file().rfind("foodRes/f_dw" + k + "/f_dw" + k + "_dj/f_dw" + k + "_dj", 0), 0u);
    ASSERT_TRUE(game->walker);
    EXPECT_EQ(game->walker->tag(), n + 1);
    EXPECT_EQ(game->walker->zOrder(), kCarrierZ);
    EXPECT_EQ(game->walker->position(), rule.start);
    EXPECT_EQ(game->walker->file().rfind("foodRes/hl_dh" + k + "/hl_dh" + k + "_", 0), 0u);

    // Both loop at 0.1 s a frame: the animal through its 15 idle frames, the carrier through its 9.
    std::set<std::string> idle, carrying, idleWant, carryingWant;
    for (int f = 1; f <= 15; ++f)
        idleWant.insert("foodRes/f_dw" + k + "/f_dw" + k + "_dj/f_dw" + k + "_dj" + std::to_string(f) + ".png");
    for (int f = 1; f <= 9; ++f)
        carryingWant.insert("foodRes/hl_dh" + k + "/hl_dh" + k + "_" + std::to_string(f) + ".png");
    // The 100 frames have to span the longer loop, 15 pictures of 0.1 s or 1.5 s. Comparing whole
    // sets shows that no picture is missed and no foreign one slips in.
    for (int f = 0; f < 100; ++f) {
        idle.insert(shown[0]->file());
        carrying.insert(game->walker->file());
        h->frame();
    }
    EXPECT_EQ(idle, idleWant);
    EXPECT_EQ(carrying, carryingWant);
}

INSTANTIATE_TEST_SUITE_P(Maps, FindFoodMaps, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "map" + std::to_string(p.param + 1); });

// The top bar: the clock at 01:00, the home button, the track, the empty bar and three unlit stars.
TEST_F(FindFoodTest, TheTopBarHoldsTheClockHomeButtonTrackAndUnlitStars) {
    begin(0);
    struct Row {
        int tag;
        const char* picture;
        Vec2 at;
        int z;
    };
    const Row rows[] = {
        {1000, "foodRes/fd_dt.png", {512, 708}, 5},       {1001, "foodRes/fd_mh.png", {513, 710}, 5},
        {1002, "foodRes/fd_num0.png", {455, 717}, 5},     {1003, "foodRes/fd_num1.png", {488, 717}, 5},
        {1004, "foodRes/fd_num0.png", {537, 717}, 5},     {1005, "foodRes/fd_num0.png", {572, 717}, 5},
        {1007, "foodRes/sliderTrack.png", {870, 714}, 6}, {1008, "foodRes/pro_start1.png", {788, 714}, 6},
        {1009, "foodRes/pro_start1.png", {869, 714}, 6},  {10010, "foodRes/pro_start1.png", {951, 714}, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        // At the start each of these tags belongs to one node. Later the lit stars reuse some of
        // them, so this check holds only before the first stage is finished.
        ASSERT_EQ(h->findAll(r.tag).size(), 1u);
        auto* s = dynamic_cast<eng::Sprite*>(h->find(r.tag));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->file(), r.picture);
        EXPECT_EQ(s->position(), r.at);
        EXPECT_EQ(s->zOrder(), r.z);
    }
    auto* home = h->find(1006);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->zOrder(), 6);
    // The node found by tag 1006 is a parent, and the button inside it has the same tag, so the
    // button has to be fetched as its child.
    auto* button = dynamic_cast<eng::ImageButton*>(home->childByTag(1006).get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position(), Vec2(72.5f, 715.5f));
    EXPECT_EQ(button->normalFile(), "foodRes/fd_home.png");
    EXPECT_EQ(button->pressedFile(), "foodRes/fd_home1.png");
    ASSERT_TRUE(game->progressBar);
    EXPECT_EQ(game->progressBar->position(), Vec2(870, 714));
    EXPECT_EQ(game->progressBar->zOrder(), 6);
    EXPECT_FLOAT_EQ(game->progressBar->percent(), 0);
    EXPECT_EQ(game->secondsLeft, 60);
}

// Map 2's start (674, 405) stands on the upright road x 615 ... 725: a finger drawn up it
// makes a walk in two steps, each at 800 points a second, 80 above the finger.
TEST_F(FindFoodTest, TheCarrierWalksEightyAboveTheFingerAtEightHundredPointsASecond) {
    begin(1);
    const Vec2 start(674, 405), top(674, 700);
    ASSERT_EQ(game->walker->position(), start);
    h->drag({start, top});
    ASSERT_FALSE(game->ready);
    std::vector<Vec2> seen{game->walker->position()};
    for (int f = 0; f < 120 && !game->ready; ++f) {
        h->frame();
        seen.push_back(game->walker->position());
    }
    ASSERT_TRUE(game->ready);
    EXPECT_EQ(seen.back(), top + Vec2(0, kRise));
    // The first step goes straight up from the carrier's start to 80 above the first finger point,
    // here (674, 485). It must be hit exactly on some frame, which shows that a step ends on its
    // target before the next begins.
    EXPECT_NE(std::find(seen.begin(), seen.end(), start + Vec2(0, kRise)), seen.end());
    int steady = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        float d = (seen[i] - seen[i - 1]).length();
        EXPECT_FLOAT_EQ(seen[i].x, start.x);
        // A frame in which a step ends may be shorter, but none may cover more than 800 points a
        // second allows.
        EXPECT_LE(d, kSpeed * kFrame + 0.01) << "frame " << i;
        if (std::fabs(d - kSpeed * kFrame) < 0.01) ++steady;
    }
    // 80 + 295 points: 0.47 s, all but the frames where a step ends at full speed.
    EXPECT_GE(steady, 25);
    // The first entry was noted before any frame ran, so the number of frames is one less than the
    // number of positions.
    EXPECT_NEAR(static_cast<double>(seen.size() - 1) * kFrame, 375.0 / kSpeed, 3 * kFrame);
}

// A touch while the carrier walks starts nothing: the walk and its line go on to the end.
TEST_F(FindFoodTest, TouchingTheCarrierWhileItWalksChangesNeitherItsWalkNorItsLine) {
    begin(1);
    h->drag({{674, 405}, {674, 560}, {674, 700}});
    // At 800 points a second 0.15 s covers about 120 of the 375 points, so the touch comes well
    // before the end.
    h->advance(0.15);
    ASSERT_FALSE(game->ready);
    ASSERT_EQ(segments().size(), 2u);
    Vec2 at = game->walker->position();
    h->down(at.x, at.y);
    h->frame();
    EXPECT_EQ(segments().size(), 2u);
    h->move(at.x, at.y - 60);
    h->frame();
    h->up(at.x, at.y - 60);
    EXPECT_EQ(segments().size(), 2u);
    walkOver();
    EXPECT_EQ(game->walker->position(), Vec2(674, 780));
}

struct LiftEdge {
    const char* name;
    bool below;  // the lift point lies below the animal, else above it
    float gap;   // between the animal and the carrier's box centred 80 above the lift point
    bool green;
};

// GoogleTest finds this by its name and parameter type and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const LiftEdge& c, std::ostream* os) { *os << c.name; }

class FindFoodLiftEdges : public FindFoodTest, public ::testing::WithParamInterface<LiftEdge> {};

// The lift check takes the box of the carrier's first picture centred 80 above the lift
// point; touching edges count.
TEST_P(FindFoodLiftEdges, TheLineTurnsGreenWhenTheBoxEightyAboveTheLiftPointMeetsTheAnimal) {
    const LiftEdge& c = GetParam();
    begin(1);
    auto* a = animal(rightAnimalTag());
    ASSERT_NE(a, nullptr);
    std::string k = std::to_string(a->tag() - kFirstAnimalTag + 1);
    eng::Size as = packSize("foodRes/f_dw" + k + "/f_dw" + k + "_dj/f_dw" + k + "_dj1.png");
    eng::Size cs = packSize(kCarrierBox);
    ASSERT_GT(as.height, 0);
    ASSERT_GT(cs.height, 0);
    float lowest = a->position().y - as.height / 2, highest = a->position().y + as.height / 2;
    // Solves for the finger height that leaves the wanted gap. With an animal from y 200 to 300
    // and a carrier 200 high, touching from below needs the box top at 200, so its centre is at
    // 100 and the finger at 20. From above, the centre is at 400 and the finger at 320.
    float y = c.below ? lowest - c.gap - cs.height / 2 - kRise : highest + c.gap + cs.height / 2 - kRise;
    h->down(674, 405);
    h->frame();
    h->move(674, 420);
    h->frame();
    // Lifts straight above or below the animal's centre, so only the height decides. The lift
    // point adds no segment, and the line still ends at (674, 420).
    h->up(a->position().x, y);
    auto drawn = segments();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(all(drawn, c.green ? kGreen : kRed));
    EXPECT_FLOAT_EQ(drawn[0]->radius, 5);
    EXPECT_EQ(drawn[0]->from, Vec2(674, 405));
    EXPECT_EQ(drawn[0]->to, Vec2(674, 420));
}

INSTANTIATE_TEST_SUITE_P(Edges, FindFoodLiftEdges,
                         ::testing::Values(LiftEdge{"touchingFromBelow", true, 0, true},
                                           LiftEdge{"justBelow", true, 0.5f, false},
                                           LiftEdge{"touchingFromAbove", false, 0, true},
                                           LiftEdge{"justAbove", false, 0.5f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FindFoodTest, APathThatLeavesTheRoadIsCutThereAndStillWalks) {
    begin(0);
    auto route = routeTo(rightAnimalTag());
    ASSERT_GE(route.size(), 6u);
    // Four accepted points make three segments. The finger then touches grass and goes on along
    // the rest of the route, which must add nothing to the line or the walk.
    std::vector<Vec2> kept(route.begin(), route.begin() + 4);
    Vec2 grass = Planner(*game).offRoad(kept.back(), 0);
    std::vector<Vec2> finger = kept;
    finger.push_back(grass);
    // Back on the road: nothing of it counts any more.
    finger.insert(finger.end(), route.begin() + 4, route.end());
    h->drag(finger);
    EXPECT_EQ(segments().size(), kept.size() - 1);
    walkOver();
    EXPECT_EQ(game->walker->position(), kept.back() + Vec2(0, kRise));
    EXPECT_TRUE(game->pathNode->segments().empty());
}

struct LiftCase {
    const char* name;
    bool liftOffRoad;  // the finger leaves the road after the last accepted point and lifts far away
    bool green;
};

void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.name; }

class FindFoodLift : public FindFoodTest, public ::testing::WithParamInterface<LiftCase> {};

// The green check uses the lift point; the walk feeds whoever the carrier ends on.
TEST_P(FindFoodLift, TheLineTurnsGreenOnlyWhenTheLiftPointReachesTheAnimal) {
    const LiftCase& c = GetParam();
    begin(1);
    int tag = rightAnimalTag();
    auto route = routeTo(tag);
    ASSERT_FALSE(route.empty());
    std::vector<Vec2> finger = route;
    // At least 450 points from the animal, much farther than the carrier's box reaches from the
    // finger, so the lift cannot count as a meeting. The line and the walk still end at the last
    // road point.
    if (c.liftOffRoad) finger.push_back(Planner(*game).offRoad(animal(tag)->position(), 450));
    h->drag(finger);
    auto drawn = segments();
    ASSERT_EQ(drawn.size(), route.size() - 1);
    EXPECT_TRUE(all(drawn, c.green ? kGreen : kRed));
    walkOver();
    EXPECT_EQ(h->audio().count("effect", kAnimalSounds[tag - kFirstAnimalTag]), 1);
    EXPECT_NE(h->find(kHappyTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lifts, FindFoodLift,
                         ::testing::Values(LiftCase{"onTheAnimal", false, true}, LiftCase{"offTheRoad", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FindFoodTest, AWalkToTheWrongAnimalLeavesBothAndTheCarrierCanBePickedUpAgain) {
    begin(0);
    feed();
    ASSERT_EQ(game->stage, 2);
    int right = rightAnimalTag(), wrong = wrongAnimalTag();
    ASSERT_GT(wrong, 0);
    auto route = routeTo(wrong);
    ASSERT_FALSE(route.empty());
    // Makes sure that the carrier's box at the end of this route, 130 by 200 and centred 80 above
    // the last point, keeps clear of the right animal. Otherwise the walk would feed it and the
    // test would prove nothing.
    ASSERT_FALSE(animal(right)->boundingBox().intersects(
        eng::Rect(route.back().x - 65, route.back().y + kRise - 100, 130, 200)));
    h->audio().clear();
    h->drag(route);
    EXPECT_TRUE(all(segments(), kRed));
    walkOver();
    EXPECT_EQ(h->audio().count("effect"), 0);
    EXPECT_EQ(animalsShown().size(), 2u);
    EXPECT_EQ(h->find(kHappyTag), nullptr);
    Vec2 stopped = route.back() + Vec2(0, kRise);
    EXPECT_EQ(game->walker->position(), stopped);

    // From where it stands to the right animal.
    auto again = routeTo(right);
    ASSERT_FALSE(again.empty());
    // A carrier is picked up by touching its box, so the new route has to begin inside it.
    EXPECT_TRUE(game->walker->boundingBox().contains(again.front()));
    h->drag(again);
    walkOver();
    EXPECT_EQ(h->audio().count("effect", kAnimalSounds[right - kFirstAnimalTag]), 1);
    EXPECT_EQ(animal(right), nullptr);
    EXPECT_NE(animal(wrong), nullptr);
}

struct Tick {
    int left;
    const char* shows;
    // Judged by whether the node was exchanged, not by what it shows: at 10 the tens digit is in
    // the set although 11 and 10 both have a 1 there.
    std::set<int> replaced;  // digit tags given a new picture by this tick
};

// The clock from 01:00 down: only the digits that change are replaced; at zero, wonderful(0).
TEST_F(FindFoodTest, TheClockCountsDownAndRunningOutBeforeStageOneGivesNoStars) {
    const Tick ticks[] = {
        {59, "0059", {kMinutesUnitsTag, kSecondsTensTag, kSecondsUnitsTag}},
        {10, "0010", {kSecondsTensTag, kSecondsUnitsTag}},
        {9, "0009", {kSecondsTensTag, kSecondsUnitsTag}},
        {1, "0001", {kSecondsUnitsTag}},
        {0, "0000", {kSecondsUnitsTag}},
    };
    begin(0);
    double start = h->now();
    EXPECT_EQ(digits(), "0100");
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.left);
        while (game->secondsLeft > t.left + 1) h->frame();
        std::map<int, std::shared_ptr<eng::Node>> before;
        // Holding shared pointers keeps the old digits alive. If they were freed, a new sprite
        // could get the same address and look like the old one.
        for (int tag = kMinutesTensTag; tag <= kSecondsUnitsTag; ++tag) before[tag] = h->find(tag)->shared_from_this();
        while (game->secondsLeft > t.left) h->frame();
        // The clock loses one per second, so 59 is due after 1 s and 0 after 60 s, within two
        // frames.
        EXPECT_NEAR(h->now() - start, 60 - t.left, 2 * kFrame);
        EXPECT_EQ(digits(), t.shows);
        for (int tag = kMinutesTensTag; tag <= kSecondsUnitsTag; ++tag) {
            EXPECT_EQ(h->find(tag) != before[tag].get(), t.replaced.count(tag) == 1) << "digit " << tag;
            EXPECT_EQ(h->find(tag)->zOrder(), kClockZ);
        }
    }
    EXPECT_FALSE(game->isScheduled("jishi"));
    EXPECT_EQ(game->rewardLevel, 0);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    h->advance(3);
    EXPECT_EQ(game->secondsLeft, 0);
    EXPECT_EQ(stickersHeld(1, 19), 0);
    EXPECT_TRUE(game->rewardDone);
}

TEST_F(FindFoodTest, TheClockEndingAWalkStopsTheCarrierAndOpensTheRewardOnce) {
    begin(0);
    auto route = routeTo(rightAnimalTag());
    ASSERT_GE(route.size(), 3u);
    // Small steps make a walk longer than the last second of the clock.
    std::vector<Vec2> fine;
    // Splits each 20-point step into four of 5 points. The end of a step is added as the start of
    // the next one, and the very last point follows after the loop.
    for (size_t i = 1; i < route.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            fine.push_back(route[i - 1] + (route[i] - route[i - 1]) * (0.25f * static_cast<float>(k)));
    }
    fine.push_back(route.back());
    // A route of 19 points is the shortest that passes, with 4 * 18 + 1 = 73 fine points.
    ASSERT_GT(fine.size(), 70u);
    while (game->secondsLeft > 5) h->frame();
    // The finger draws, then rests on the road until the clock shows 00:01.
    h->down(fine.front().x, fine.front().y);
    // Drawing takes a frame for each point and so uses up clock time. It therefore starts at five
    // seconds, and the check below makes sure that more than one second is left.
    for (size_t i = 1; i < fine.size(); ++i) {
        h->frame();
        h->move(fine[i].x, fine[i].y);
    }
    ASSERT_GT(game->secondsLeft, 1);
    while (game->secondsLeft > 1) h->frame();
    h->up(fine.back().x, fine.back().y);
    ASSERT_FALSE(game->ready);
    while (game->secondsLeft > 0) h->frame();
    h->frame();
    Vec2 stoppedAt = game->walker->position();
    // Points left in the path prove that the clock cut the walk short, which is the case this test
    // is about.
    EXPECT_FALSE(game->path.empty()) << "the walk had already ended";
    h->advance(3);
    EXPECT_EQ(game->walker->position(), stoppedAt);
    EXPECT_EQ(game->walker->actionCount(), 1u) << "only its frames should still run";
    EXPECT_EQ(h->find(kHappyTag), nullptr);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(game->rewardLevel, 0);
    EXPECT_TRUE(game->rewardDone);
}

// Left to us: the clock running out during the last happy animation opens the reward once, with
// the stars the clock found, and the animation's end adds no second reward.
TEST_F(FindFoodTest, TheClockEndingTheLastHappyAnimationOpensTheRewardOnce) {
    begin(2);
    // Five feeds are one for the first stage, two for the second and two of the three in the last,
    // which leaves a single animal.
    for (int i = 0; i < 5; ++i) feed();
    ASSERT_EQ(game->stage, 3);
    ASSERT_EQ(animalsShown().size(), 1u);
    h->drag(routeTo(rightAnimalTag()));
    walkOver();
    ASSERT_NE(h->find(kHappyTag), nullptr);
    ASSERT_EQ(h->audio().count("effect", kGood), 0);
    // Wind the clock on to its last second while the animal is happy.
    game->secondsLeft = 1;
    // The next tick comes within a second, whatever part of the current second has passed, so the
    // clock runs out halfway through the 2.0 s animation. Two stages were finished by then, hence
    // level 2.
    h->advance(1.0 + 2 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(game->rewardLevel, 2);
    // Together with the wait above this makes 2.5 s, past the end of the animation, where a second
    // reward would show up.
    h->advance(1.5);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(h->findAll(501).size(), 1u);
    EXPECT_EQ(game->rewardLevel, 2);
    h->advance(3);
    EXPECT_EQ(stickersHeld(4, 11), 1);
}

enum class Phase { Standing, Walking, Happy };

// Describes when home is pressed. Since the stages need one, two and three feeds, 1 feed leads
// into the second stage and 3 feeds into the last.
struct Moment {
    const char* name;
    int feeds;  // carriers fed first
    Phase phase;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class FindFoodHome : public FindFoodTest, public ::testing::WithParamInterface<Moment> {};

// The home button works whatever the game is doing; leaving unloads the four sounds and empties the caches.
TEST_P(FindFoodHome, TheHomeButtonLeadsToANewMapWithTheButtonSound) {
    const Moment& m = GetParam();
    begin(0);
    for (int i = 0; i < m.feeds; ++i) feed();
    if (m.phase != Phase::Standing) {
        h->drag(routeTo(rightAnimalTag()));
        h->advance(0.1);
        ASSERT_FALSE(game->ready);
    }
    if (m.phase == Phase::Happy) {
        walkOver();
        h->advance(0.5);
        ASSERT_NE(h->find(kHappyTag), nullptr);
    }
    ASSERT_EQ(h->sceneName(), "QXFindFoodScene");
    // Clears the record so that the list of effects below holds just the button's sound, once.
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{kButton});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    std::set<std::string> unloaded;
    for (const auto& f : h->audio().files("unload")) unloaded.insert(f);
    EXPECT_EQ(unloaded,
              (std::set<std::string>{"music/zoo_game2_bgm.mp3", kAnimalSounds[0], kAnimalSounds[1], kAnimalSounds[2]}));
    auto& d = eng::Director::instance();
    // A rfind from position 0 tests for a prefix, and npos means that the name does not start with
    // the game's folder.
    for (const auto& n : d.pictures().names()) EXPECT_EQ(n.rfind("foodRes/", 0), std::string::npos) << n;
    EXPECT_EQ(d.frameCache().find("foodRes/hl_dh1/hl_dh1_1.png"), nullptr);
    EXPECT_EQ(d.frameCache().find("foodRes/f_dw1/f_dw1_dj/f_dw1_dj1.png"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moments, FindFoodHome,
                         ::testing::Values(Moment{"atTheStart", 0, Phase::Standing},
                                           Moment{"whileWalking", 0, Phase::Walking},
                                           Moment{"whileTheAnimalIsHappy", 1, Phase::Happy},
                                           Moment{"inTheLastStage", 3, Phase::Standing}),
                         [](const auto& p) { return std::string(p.param.name); });

// With no pictures at all the game still starts, says what is missing, and home still leads to the map.
TEST_F(FindFoodTest, WithoutPicturesTheSceneStartsAndHomeStillLeadsToTheMap) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path empty = fs::temp_directory_path() / ("food-no-pictures-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    Harness::Options o;
    o.assets = empty.string();
    game = enter<Game>(Route::FindFood, o);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(h->logged("image not found :foodRes/fd_bg"));
    EXPECT_TRUE(h->logged("image not found :foodRes/sliderProgress.png"));
    EXPECT_EQ(game->stage, 1);
    h->advance(1.5);
    // After 1.5 s the clock has ticked once, so it runs even when there are no digit pictures to
    // show.
    EXPECT_EQ(game->secondsLeft, 59);
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    // The harness was given this folder for its assets, so it is closed before the folder is
    // removed.
    h.reset();
    fs::remove_all(empty);
}

// Thousands of random touches and drags, many of them from the carrier along its
// road, from the start until the reward leads back to the map.
TEST_F(FindFoodTest, MonkeyTouchesAndDragsReachTheRewardAtMostOnce) {
    int total = 0;
    for (int run = 0; run < 9; ++run) {
        SCOPED_TRACE(run);
        begin(run % 3);
        // A fixed seed for each run, so a failure can be played again with the same random
        // numbers. The nine runs cover each map three times.
        std::mt19937 rng(77 + run);
        std::uniform_real_distribution<float> sx(-20, 1044), sy(-20, 788), step(-45, 45);
        std::uniform_int_distribution<int> pick(0, 9);
        eng::Rect home(72.5f - 60, 715.5f - 60, 120, 120);
        // Keeps the finger off the home button, which would leave the game before the reward. A
        // point in the square around it is moved by 300 both ways: (72.5, 715.5) becomes (372.5,
        // 415.5).
        auto away = [&](Vec2 p) { return home.contains(p) ? Vec2(p.x + 300, p.y - 300) : p; };
        int touches = 0;
        // The limit counts touches, not frames. The scene's name is checked before each round
        // because a touch may have pressed the reward, after which the game object must not be
        // read.
        for (int f = 0; f < 120 * 60 && h->sceneName() == "QXFindFoodScene"; ++f) {
            Vec2 p(sx(rng), sy(rng));
            int kind = pick(rng);
            if (kind < 4 && game->walker) {
                // From the carrier's feet, a random walk.
                p = game->walker->position() - Vec2(0, 70);
            }
            p = away(p);
            h->down(p.x, p.y);
            int moves = kind < 7 ? pick(rng) : 0;
            for (int k = 0; k < moves; ++k) {
                h->frame();
                p = away(p + Vec2(step(rng), step(rng)));
                h->move(p.x, p.y);
            }
            if (pick(rng) < 3) h->frame();
            h->up(p.x, p.y);
            ++touches;
            // One touch in ten is followed by a pause of 10 to 55 frames, in which a walk can get
            // on; the others follow after at most one frame.
            int wait = pick(rng) == 0 ? 10 + pick(rng) * 5 : pick(rng) % 2;
            for (int k = 0; k < wait; ++k) h->frame();
            ASSERT_LE(h->audio().count("effect", kGood), 1);
        }
        total += touches;
        // Nothing is left but the reward, or the monkey already pressed it.
        if (h->sceneName() == "QXFindFoodScene") {
            h->advance(4);
            h->tap(512, 384);
            h->frame();
        }
        EXPECT_EQ(h->sceneName(), "QXMainScene");
        EXPECT_EQ(h->audio().count("effect", kGood), 1);
        // Ends this harness and clears the routes, so that the next run starts a game of its own.
        h.reset();
        SceneRoutes::clear();
    }
    RecordProperty("touches", total);
    EXPECT_GE(total, 2000);
}

// Pictures for a person to look at: each map with its animals, a red and a green path,
// a walking carrier, the clock and the lit stars.
TEST_F(FindFoodTest, ScreenshotsOfTheMapsPathsAndStars) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "food-shots";
    fs::create_directories(dir);
    // Checks only that a picture could be written. What it shows is left to the person looking,
    // and the files stay in the temporary folder.
    auto shot = [&](const std::string& name) { EXPECT_TRUE(h->screenshot((dir / (name + ".png")).string())); };
    begin(0);
    for (int stage = 1; stage <= 3; ++stage) {
        std::string s = std::to_string(stage);
        h->advance(0.5);
        shot("stage" + s + "_map" + std::to_string(game->bgIndex + 1));
        for (int fed = 0; fed < stage; ++fed) {
            auto route = routeTo(rightAnimalTag());
            ASSERT_FALSE(route.empty());
            if (fed == 0) {
                // Half drawn: red.
                h->down(route[0].x, route[0].y);
                // Draws by hand what feed() does in one go, because pictures are wanted in the
                // middle of the line, just after the lift and during the walk.
                for (size_t i = 1; i < route.size(); ++i) {
                    h->frame();
                    h->move(route[i].x, route[i].y);
                    if (i == route.size() / 2) shot("stage" + s + "_red");
                }
                h->frame();
                h->up(route.back().x, route.back().y);
                shot("stage" + s + "_green");
                h->advance(0.3);
                shot("stage" + s + "_walking");
                walkOver();
                h->advance(1.0);
                shot("stage" + s + "_happy");
                // With the second above this makes the same wait as in feed(), 2.0 s and two
                // frames, so both branches leave the game at the same point.
                h->advance(1.0 + 2 * kFrame);
            } else {
                feed();
            }
        }
    }
    shot("reward");
    h->advance(4);
    shot("reward_done");
}

}  // namespace
