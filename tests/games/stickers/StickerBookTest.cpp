/*
 * Plays simulated touches and frames against the sticker book, then compares the nodes on the
 * scene with the keys in the store and, in places, with the log and the audio calls. A test
 * usually starts the harness, seeds stocks and records of placed stickers, and then calls open(),
 * because the book is built from what the store holds at that moment. The fixture's helpers turn a
 * kind into a place on the shelf, play whole gestures and read the results back. For the page in
 * view, screen points equal page points, so one coordinate serves for the finger, the node and the
 * record. A second open() in a test replaces the book and shows what the store kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FixturePictures.h"
#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/ImageButton.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/find_goods/QXFindGoodsScene.h"
#include "stickers/QXStickerScene.h"
#include "store/Store.h"

namespace {

using Book = QXStickerScene;
using eng::Vec2;

// Besides the size, this sets where the delete button is expected: its centre lies 70 + 20 points
// right of and above the sticker's centre, as long as that place is free.
constexpr float kPlacedHalf = 70;  // the placed pictures are 140 points square

// The book's numbers, as its rules give them.
constexpr int kDeleteTag = 5, kHomeTag = 6, kSignTag = 10, kNotOwnedTag = 100, kOwnedTag = 200;
// Tags are a base plus the kind, 1 to 19, so the ranges stay apart: kind 6 is 306 when placed and
// 406 while dragged. Digits add a step for the position as well, so the third digit of kind 6 has
// tag 6 + 500 + 2 * 100 = 706.
constexpr int kPlacedTag = 300, kDraggedTag = 400, kDigitTag = 500, kDigitTagStep = 100;
// The left arrow starts beyond the right edge of the 1024-point page. It comes into view when a
// slide shifts everything by -1024, which puts it at x 52; hence the "- 1024" wherever it is
// pressed.
constexpr float kRightArrowX = 971, kLeftArrowX = 1076, kArrowY = 429.5f;
// The window covers x 161 to 864 on the screen. Its view is 146 points high, so its top lies at 14
// + 146 = 160, the same height a sticker has to be dropped above.
constexpr float kShelfX = 161, kShelfY = 14, kShelfWidth = 703;  // the shelf's visible area
constexpr double kSlideSeconds = 1.0, kDeleteDelay = 1.0;
constexpr const char* kMusic = "music/zoo_stick_bgm.mp3";

// Store keys: the stock of kind n, the count of its records on page m, record k.
std::string stockKey(int n) { return "stick" + std::to_string(n); }
std::string countKey(int n, int page) { return stockKey(n) + "_bg" + std::to_string(page); }
// Records count from 1, and the coordinates add a suffix to this key: the third copy of kind 4 on
// page 2 is kept under "stick4_bg2_3_x" and "stick4_bg2_3_y".
std::string record(int n, int page, int k) { return countKey(n, page) + "_" + std::to_string(k); }
// A coordinate as the store keeps it: six digits after the point.
std::string fixed6(float v) {
    // Expected values go through the same "%f" form as the stored text, so the tests can compare
    // strings: 412.5 becomes "412.500000". The cast only spells out the promotion a float gets in
    // a variadic call.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return buf;
}

// The centre of a placed sticker in page points, before it is turned into the store's text.
struct Record {
    float x, y;
};

// Holds the book of the latest visit and the helpers shared by the parameterized suites below. The
// helpers read the book through its members, so open() has to run before those that look at the
// shelf or the pages.
class StickerBookTest : public GameFixture {
protected:
    // A new visit of the book on the current store (a fresh harness the first time).
    Book* open() {
        // Starting here is enough for tests with an empty store. A test that seeds keys calls
        // start() first, since the store must exist before it is written, and this check then
        // leaves its harness alone.
        if (!h) start();
        book = show<Book>(Route::Stickers);
        EXPECT_NE(book, nullptr);
        return book;
    }
    // Writes the store and leaves an open book untouched, so a stock set after open() would not
    // show on the shelf by this call.
    void setStock(int n, int stock) { dm_write(stockKey(n), stock); }
    int stock(int n) { return dm_readint(stockKey(n)); }
    // Sets the count to the number of records and fills slots 1 to that number. Slots above it
    // keep whatever they held before, and the kind's stock is not changed, so a sticker can lie on
    // a page without having been taken from the shelf.
    void setRecords(int n, int page, const std::vector<Record>& records) {
        dm_write(countKey(n, page), static_cast<int>(records.size()));
        for (size_t k = 0; k < records.size(); ++k) {
            dm_write(record(n, page, static_cast<int>(k) + 1) + "_x", fixed6(records[k].x));
            dm_write(record(n, page, static_cast<int>(k) + 1) + "_y", fixed6(records[k].y));
        }
    }
    std::string x(int n, int page, int k) { return dm_read(record(n, page, k) + "_x"); }
    std::string y(int n, int page, int k) { return dm_read(record(n, page, k) + "_y"); }
    int count(int n, int page) { return dm_readint(countKey(n, page)); }

    // Shelf pictures, signs and digits are children of the scrolled content, not of the shelf, so
    // their positions do not change when the shelf scrolls.
    eng::Node* content() { return book->shelf->content(); }
    // The shelf picture of kind n in whichever look it has now.
    eng::Node* shelfPicture(int n) {
        // The owned look is tried first and the grey one is the fallback, so gestures can also be
        // aimed at a kind without stock to prove that nothing is picked up.
        if (auto owned = content()->childByTag(n + kOwnedTag)) return owned.get();
        return content()->childByTag(n + kNotOwnedTag).get();
    }
    // Scrolls kind n into the middle of the shelf and gives its screen centre.
    Vec2 onShelf(int n) {
        // The picture's position is relative to the content. Kind 9 stands at 110 + 8 * 180 =
        // 1550, so the wanted offset is 351.5 - 1550 = -1198.5 and its screen centre is (512.5,
        // 82).
        auto* pic = shelfPicture(n);
        EXPECT_NE(pic, nullptr) << n;
        if (!pic) return Vec2();
        // Near the ends the shelf cannot centre a picture, so the offset is clamped. Kind 1 at x
        // 110 would need +241.5, gets 0 and appears at 110 + 161 = 271 on the screen. That is why
        // callers use the returned point and do not assume the middle.
        float want = std::clamp(kShelfWidth / 2 - pic->position().x, book->shelf->minOffset().x, 0.0f);
        book->shelf->setOffset(Vec2(want, 0));
        return screenOfShelf(pic->position());
    }
    // Adds the scroll offset and the window's corner to a content position. The result is valid
    // until the shelf scrolls again.
    Vec2 screenOfShelf(Vec2 p) { return p + book->shelf->offset() + Vec2(kShelfX, kShelfY); }
    // The digits of n's stock label, left to right.
    std::string label(int n) {
        // Reads digit nodes by tag from the left and stops at the first gap, so a leftover digit
        // after a gap would not be seen here. The character after "stickRes/s_num" in the file
        // name is the digit. A kind without a label gives an empty string.
        std::string text;
        for (int j = 0; j < 10; ++j) {
            auto* d = dynamic_cast<eng::Sprite*>(content()->childByTag(n + kDigitTag + kDigitTagStep * j).get());
            if (!d) break;
            text += d->file().substr(std::string("stickRes/s_num").size(), 1);
        }
        return text;
    }
    // A finger that begins on the shelf picture, rises and lets go at `to`.
    void pickAndDrop(int n, Vec2 to) {
        Vec2 from = onShelf(n);
        h->down(from.x, from.y);
        h->frame();
        // A rise of 30 with no sideways part is well over the 10 points a pick-up needs, so this
        // step starts the drag for an owned kind. The frames between the steps let the book handle
        // the down, the rise, the travel and the lift one after the other.
        h->move(from.x, from.y + 30);
        h->frame();
        h->move(to.x, to.y);
        h->frame();
        h->up(to.x, to.y);
        h->frame();
    }
    // Takes the lift as a separate point, because a finger can leave the sticker before it lets
    // go. The stop half way makes it a drag of two moves, and the sticker is expected to end at
    // `to`, not at `release`.
    void moveSticker(Vec2 from, Vec2 to, Vec2 release) {
        h->down(from.x, from.y);
        h->frame();
        h->move((from.x + to.x) / 2, (from.y + to.y) / 2);
        h->frame();
        h->move(to.x, to.y);
        h->frame();
        h->up(release.x, release.y);
        h->frame();
    }
    void deleteAt(Vec2 at) {
        h->tap(at.x, at.y);
        // The button comes a full second after the tap, and two more frames carry the clock past
        // the moment at which it is due.
        h->advance(kDeleteDelay + 2 * kFrame);
        auto* button = h->find(kDeleteTag, book->onPage1 ? book->bg1.get() : book->bg2.get());
        // An ASSERT in a helper leaves the helper, not the test. The counts the caller checks
        // afterwards then fail as well.
        ASSERT_NE(button, nullptr);
        // Presses the button at its usual place. A sticker near an edge, an arrow, the home button
        // or the shelf gets its button elsewhere, so this helper suits stickers with free space to
        // their upper right.
        h->tap(at.x + kPlacedHalf + 20, at.y + kPlacedHalf + 20);
        h->frame();
    }
    // Returns once the slide is over, so the next gesture meets a book that takes touches again.
    // Tests about the slide itself tap the arrow directly instead.
    void pressArrow(float x) {
        h->tap(x, kArrowY);
        h->advance(kSlideSeconds + 2 * kFrame);
    }
    // Collects the placed stickers of all 19 kinds in the order of the page's children, which is
    // the drawing order. Callers rely on it: at one z value the restored stickers come in record
    // order and new ones in the order they were placed.
    std::vector<eng::Sprite*> placedOn(eng::Node* page) {
        std::vector<eng::Sprite*> out;
        for (const auto& c : page->children()) {
            if (c->tag() > kPlacedTag && c->tag() <= kPlacedTag + 19) {
                out.push_back(dynamic_cast<eng::Sprite*>(c.get()));
            }
        }
        return out;
    }

    // Page 1 as the book lays it out: backgrounds, shelf, arrows and home button.
    void expectPageOneLayout() const {
        // For a button the position is the one inside its wrapper node. A slide moves the wrapper,
        // so this table cannot tell a shifted arrow from one at rest; tests about slides check the
        // wrappers in `arrows` themselves.
        struct Row {
            int tag;
            const char* picture;
            const char* pressed;  // buttons only
            Vec2 at;
            int z;
        };
        const Row rows[] = {
            {0, "stickRes/s_bg1.png", nullptr, {512, 384}, 0},
            {1, "stickRes/s_bg2.png", nullptr, {1536, 384}, 0},
            {2, "stickRes/s_bg3.png", nullptr, {514.5f, 84}, 0},
            {3, "stickRes/s_jt1.png", "stickRes/s_jt2.png", {971, 429.5f}, 2},
            {4, "stickRes/s_jt3.png", "stickRes/s_jt4.png", {1076, 429.5f}, 2},
            {6, "foodRes/fd_home.png", "foodRes/fd_home1.png", {72.5f, 715.5f}, 6},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.tag);
            const eng::Node* node = nullptr;
            for (const auto& c : book->children()) {
                // A tag alone is not trusted to name a child: one whose type does not fit the row
                // is skipped, and the row fails when no child is left for it.
                if (c->tag() != r.tag) continue;
                if (r.pressed) {
                    // A button hangs under a wrapper that has the same tag, so the tag is looked
                    // up twice: once on the scene and once inside the wrapper. The z order checked
                    // at the end belongs to the wrapper.
                    auto* b = dynamic_cast<eng::ImageButton*>(c->childByTag(r.tag).get());
                    if (!b) continue;
                    EXPECT_EQ(b->normalFile(), r.picture);
                    EXPECT_EQ(b->pressedFile(), r.pressed);
                    EXPECT_EQ(b->position(), r.at);
                } else {
                    auto* s = dynamic_cast<eng::Sprite*>(c.get());
                    if (!s) continue;
                    EXPECT_EQ(s->file(), r.picture);
                    EXPECT_EQ(s->position(), r.at);
                }
                node = c.get();
            }
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->zOrder(), r.z);
        }
    }

    // Points at the scene of the last open(). Nodes taken from an earlier visit should not be used
    // after the next one.
    Book* book = nullptr;
};

TEST_F(StickerBookTest, WithNoKeysTheBookOpensOnPage1WithBothPagesEmptyAndEveryKindNotOwned) {
    open();
    ASSERT_NE(book->bg1, nullptr);
    ASSERT_NE(book->bg2, nullptr);
    EXPECT_TRUE(book->onPage1);
    expectPageOneLayout();
    EXPECT_EQ(book->bg1->position(), Vec2(512, 384));
    EXPECT_EQ(book->bg2->position(), Vec2(1536, 384));
    EXPECT_TRUE(placedOn(book->bg1.get()).empty());
    EXPECT_TRUE(placedOn(book->bg2.get()).empty());
    EXPECT_EQ(book->shelf->position(), Vec2(161, 14));
    EXPECT_EQ(book->shelf->viewSize(), eng::Size(703, 146));
    EXPECT_EQ(book->shelf->innerSize(), eng::Size(3610, 146));
    // Laid out from the pictures' widths with 80-point gaps.
    float expectX = 50 + 60;
    // Each picture is 100 points wide, so centres are 180 apart: kind 1 at 110, kind 2 at 290 and
    // kind 19 at 3350. No stock means the grey file and no sign beside the picture.
    for (int n = 1; n <= 19; ++n) {
        auto* pic = dynamic_cast<eng::Sprite*>(content()->childByTag(n + kNotOwnedTag).get());
        ASSERT_NE(pic, nullptr) << n;
        EXPECT_EQ(pic->file(), "stickRes/s_pic_y" + std::to_string(n) + ".png");
        EXPECT_EQ(pic->position(), Vec2(expectX, 68)) << n;
        EXPECT_EQ(content()->childByTag(n + kSignTag), nullptr);
        expectX += 50 + 80 + 50;
    }
    EXPECT_EQ(h->audio().count("music", kMusic), 1);
}

// The stock is given as text so that values which are not positive numbers can be tried too. "-2"
// and "junk" must look and act like 0.
struct StockCase {
    const char* stored;  // the stock's text in the store
    bool owned;
    const char* label;  // digits shown
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a parameter when a
// case fails; without it the struct would be printed as raw bytes.
void PrintTo(const StockCase& c, std::ostream* os) { *os << "stock '" << c.stored << "'"; }

class StickerStock : public StickerBookTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(StickerStock, TheShelfShowsTheLookAndTheLabelOfTheStock) {
    const StockCase& c = GetParam();
    start();
    // Seeds raw text instead of using setStock, which writes a number and so could not store
    // "junk".
    dm_write(stockKey(6), std::string(c.stored));
    open();
    auto* pic = dynamic_cast<eng::Sprite*>(shelfPicture(6));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->tag(), 6 + (c.owned ? kOwnedTag : kNotOwnedTag));
    EXPECT_EQ(pic->file(), std::string(c.owned ? "stickRes/s_pic6.png" : "stickRes/s_pic_y6.png"));
    EXPECT_EQ(label(6), c.label);
    auto sign = content()->childByTag(6 + kSignTag);
    EXPECT_EQ(sign != nullptr, c.owned);
    if (sign) {
        // The label hangs on the picture's right edge. Kind 6 stands at 1010, so the edge is 1060,
        // the sign is at 1065 and the digits of "305" are at 1080, 1092 and 1104.
        float edge = pic->position().x + 50;
        EXPECT_EQ(sign->position(), Vec2(edge + 5, 30));
        for (int j = 0; content()->childByTag(6 + kDigitTag + kDigitTagStep * j); ++j) {
            EXPECT_EQ(content()->childByTag(6 + kDigitTag + kDigitTagStep * j)->position(),
                      Vec2(edge + 20 + 12 * static_cast<float>(j), 30));
        }
    }
    // Only an owned kind can be picked up.
    pickAndDrop(6, Vec2(500, 500));
    EXPECT_EQ(placedOn(book->bg1.get()).size(), c.owned ? 1u : 0u);
}

// Cases are named by index because GoogleTest accepts only letters, digits and underscores in a
// test name, which rules out the stored text "-2".
INSTANTIATE_TEST_SUITE_P(Stocks, StickerStock,
                         ::testing::Values(StockCase{"0", false, ""}, StockCase{"-2", false, ""},
                                           StockCase{"junk", false, ""}, StockCase{"1", true, "1"},
                                           StockCase{"10", true, "10"}, StockCase{"305", true, "305"}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST_F(StickerBookTest, ARewardsStickerShowsInColourWithStock1OnTheNextVisit) {
    auto* game = enter<QXFindGoodsScene>(Route::FindGoods);
    ASSERT_NE(game, nullptr);
    // Wins a round in another scene, which writes the reward to the store. The book is opened
    // afterwards and has to pick it up from there, with no direct link between the two scenes.
    game->wonderful(1);
    h->frame();
    int awarded = 0;
    // The reward may be any of kinds 1 to 3, so the test looks for the stock that changed. If
    // several had changed, the last would be taken here and the loop at the end would fail on the
    // others.
    for (int n = 1; n <= 19; ++n) {
        if (stock(n) != 0) awarded = n;
    }
    ASSERT_GE(awarded, 1);
    ASSERT_LE(awarded, 3);
    open();
    ASSERT_NE(content()->childByTag(awarded + kOwnedTag), nullptr);
    EXPECT_EQ(label(awarded), "1");
    for (int n = 1; n <= 19; ++n) {
        if (n != awarded) {
            EXPECT_NE(content()->childByTag(n + kNotOwnedTag), nullptr) << n;
        }
    }
}

// Moves are offsets from the point where the touch begins, not from the picture's centre and not
// from the move before. The last one also gives the place where the finger lifts.
struct PickCase {
    const char* name;
    Vec2 begin;  // from the shelf picture's centre
    std::vector<Vec2> moves;
    bool picks;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class StickerPick : public StickerBookTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(StickerPick, APickUpNeedsATouchThatBeginsOnTheStickerAndRisesMoreThan10Points) {
    const PickCase& c = GetParam();
    start();
    setStock(2, 3);
    // The neighbour has stock as well, so a pick-up that went to the wrong sticker would show as a
    // dragged copy of kind 3.
    setStock(3, 3);
    open();
    Vec2 centre = onShelf(2);
    // Taken after onShelf, which sets the offset itself; otherwise the scroll check below could
    // pass because of the helper and not because of the drag.
    Vec2 offsetBefore = book->shelf->offset();
    Vec2 from = centre + c.begin;
    h->down(from.x, from.y);
    for (Vec2 m : c.moves) {
        h->frame();
        h->move(from.x + m.x, from.y + m.y);
    }
    h->frame();
    auto* dragged = h->find(2 + kDraggedTag);
    EXPECT_EQ(dragged != nullptr, c.picks);
    if (dragged) {
        // The shelf's picture, under the finger, on the scene above the pages.
        EXPECT_EQ(dynamic_cast<eng::Sprite*>(dragged)->file(), "stickRes/s_pic2.png");
        EXPECT_EQ(dragged->parent(), book);
        // The dragged copy belongs to the scene and not to a page.
        EXPECT_EQ(dragged->zOrder(), 2);
        EXPECT_EQ(dragged->position(), from + c.moves.back());
    }
    EXPECT_EQ(h->find(3 + kDraggedTag), nullptr);
    // While a sticker is held the shelf takes no touches, so it does not scroll under the finger.
    // The lift has to turn them on again, or the shelf would stay dead after the first drag.
    EXPECT_EQ(book->shelf->touchEnabled(), !c.picks);
    if (!c.picks) {
        EXPECT_FALSE(book->shelf->offset() == offsetBefore) << "a sideways drag scrolls the shelf";
    }
    Vec2 last = from + c.moves.back();
    h->up(last.x, last.y);
    h->frame();
    EXPECT_TRUE(book->shelf->touchEnabled());
    // Nothing is placed in any case. The two picked stickers are let go at y 82 + 11 = 93 and 82 +
    // 45 + 20 = 147, both below the drop line at 160, and the other touches hold no sticker.
    EXPECT_EQ(stock(2), 3);
}

// The pictures reach 50 points from their centre, so a start at 60 to the side is in the gap and
// one at 57 below misses by 7. A start 45 above the centre is on the picture and counts even
// though the finger has left it by the time it has risen 12. The first two cases bracket the
// threshold with rises of 11 and 10.
INSTANTIATE_TEST_SUITE_P(
    Touches, StickerPick,
    ::testing::Values(PickCase{"RisesEleven", Vec2(0, 0), {Vec2(-30, 0), Vec2(-30, 11)}, true},
                      PickCase{"RisesTenWhileSliding", Vec2(0, 0), {Vec2(-30, 5), Vec2(-90, 10)}, false},
                      // Begins in the gap beside sticker 2 and passes over it to sticker 3 while rising.
                      PickCase{"BeginsBeside", Vec2(60, 0), {Vec2(30, 5), Vec2(0, 40), Vec2(-20, 80)}, false},
                      // The picture spans 50 points each way from its centre on screen.
                      PickCase{"BeginsJustBelow", Vec2(0, -57), {Vec2(-20, 20), Vec2(-20, 80)}, false},
                      PickCase{"BeginsNearItsTop", Vec2(0, 45), {Vec2(-20, 12), Vec2(-20, 20)}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, ATouchBesideTheShelfWindowPicksNoHiddenSticker) {
    start();
    setStock(1, 2);
    open();
    // Sticker 1 scrolled out to the left, under the backdrop's edge.
    book->shelf->setOffset(Vec2(-200, 0));
    // With the offset at -200, sticker 1 is at 110 - 200 + 161 = 71 on the screen and its right
    // edge is at 121, left of the window that starts at 161. The node still exists there, so a hit
    // test on its place alone would find it.
    Vec2 hidden = screenOfShelf(content()->childByTag(1 + kOwnedTag)->position());
    ASSERT_LT(hidden.x + 50, kShelfX);
    h->drag({hidden, hidden + Vec2(0, 30), Vec2(500, 500)});
    h->frame();
    EXPECT_TRUE(placedOn(book->bg1.get()).empty());
    EXPECT_EQ(stock(1), 2);
}

// The two points differ when the finger slips off the sticker. The height rule and the distance
// from the finger can then be tried apart from each other.
struct DropCase {
    const char* name;
    Vec2 to;       // where the finger takes the sticker
    Vec2 release;  // where it lets go
    bool placed;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class StickerDrop : public StickerBookTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StickerDrop, OnlyAStickerLetGoAbove160UnderTheFingerIsPlacedAndTakesOneFromStock) {
    const DropCase& c = GetParam();
    start();
    setStock(9, 2);
    open();
    Vec2 from = onShelf(9);
    h->down(from.x, from.y);
    h->frame();
    h->move(from.x, from.y + 30);
    h->frame();
    h->move(c.to.x, c.to.y);
    h->frame();
    h->up(c.release.x, c.release.y);
    h->frame();
    auto placed = placedOn(book->bg1.get());
    // Stock, record count and label have to change together, or not at all.
    EXPECT_EQ(stock(9), c.placed ? 1 : 2);
    EXPECT_EQ(count(9, 1), c.placed ? 1 : 0);
    EXPECT_EQ(label(9), c.placed ? "1" : "2");
    // The dragged copy is gone either way.
    auto* dragged = h->find(9 + kDraggedTag);
    // Both ways of ending a drag are accepted: the copy may be removed or just hidden.
    EXPECT_TRUE(dragged == nullptr || !dragged->visible());
    // Stops the test before placed[0] is read from an empty list.
    ASSERT_EQ(placed.size(), c.placed ? 1u : 0u);
    if (c.placed) {
        EXPECT_EQ(placed[0]->file(), "stickRes/s_stick9.png");
        // The sticker lies where it was dragged to, not where the finger lifted. In the edge case
        // the lift is at (549, 449), yet sticker and record are at (500, 400).
        EXPECT_EQ(placed[0]->position(), c.to);
        EXPECT_EQ(placed[0]->zOrder(), 0);
        EXPECT_EQ(x(9, 1, 1), fixed6(c.to.x));
        EXPECT_EQ(y(9, 1, 1), fixed6(c.to.y));
    }
}

// The dragged copy has the shelf picture's size, 50 points each way, so a lift 49 off on both axes
// still counts as on it and one 200 off does not. Height 161 is accepted and 160 is refused.
INSTANTIATE_TEST_SUITE_P(Drops, StickerDrop,
                         ::testing::Values(DropCase{"Above160", Vec2(500, 161), Vec2(500, 161), true},
                                           DropCase{"At160", Vec2(500, 160), Vec2(500, 160), false},
                                           DropCase{"OverTheShelf", Vec2(500, 100), Vec2(500, 100), false},
                                           DropCase{"FingerOutsideThePicture", Vec2(500, 400), Vec2(700, 400), false},
                                           DropCase{"FingerAtThePictureEdge", Vec2(500, 400), Vec2(549, 449), true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Another copy of the game on the same data folder changes the stock while the book is open.
struct ElsewhereCase {
    const char* name;
    int change;  // added to the stock behind the book's back
    bool placed;
    int stockAfter;
    const char* label;
};

void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

class StickerStockElsewhere : public StickerBookTest, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(StickerStockElsewhere, PlacingTakesOneFromTheStoredStockAndNeverGoesBelowZero) {
    const ElsewhereCase& c = GetParam();
    start();
    setStock(2, 1);
    open();
    // The open book still shows a stock of 1, so the pick-up starts in both cases. The stored
    // value decides at the drop: 1 + 1 leaves 1 after placing, while 1 - 1 is 0 and the drop is
    // refused.
    dm_add(stockKey(2), c.change);
    pickAndDrop(2, Vec2(500, 500));
    EXPECT_EQ(placedOn(book->bg1.get()).size(), c.placed ? 1u : 0u);
    EXPECT_EQ(count(2, 1), c.placed ? 1 : 0);
    EXPECT_EQ(stock(2), c.stockAfter);
    EXPECT_EQ(label(2), c.label);
    // After a refusal the shelf has to catch up with the store too: the label goes and the picture
    // turns grey although nothing was placed.
    EXPECT_EQ(content()->childByTag(2 + kOwnedTag) != nullptr, c.stockAfter > 0);
    if (!c.placed) {
        EXPECT_TRUE(h->logged("sticker 2 has no stock left to place"));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, StickerStockElsewhere,
                         ::testing::Values(ElsewhereCase{"AnotherRewardIsKept", 1, true, 1, "1"},
                                           ElsewhereCase{"SpentElsewhere", -1, false, 0, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, PlacingTheLastCopyTurnsTheShelfPictureToNotOwnedAndItCannotBePickedAgain) {
    start();
    setStock(12, 1);
    open();
    // Copied before the drop, because the owned picture is gone afterwards and the grey one has to
    // stand in exactly its place.
    Vec2 at = content()->childByTag(12 + kOwnedTag)->position();
    pickAndDrop(12, Vec2(300, 500));
    EXPECT_EQ(stock(12), 0);
    EXPECT_EQ(content()->childByTag(12 + kOwnedTag), nullptr);
    auto* grey = dynamic_cast<eng::Sprite*>(content()->childByTag(12 + kNotOwnedTag).get());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->file(), "stickRes/s_pic_y12.png");
    EXPECT_EQ(grey->position(), at);
    EXPECT_EQ(content()->childByTag(12 + kSignTag), nullptr);
    EXPECT_EQ(label(12), "");
    // The book keeps its own list of shelf stickers beside the scene's nodes. A picture left in
    // the list after its node was swapped would still be there to pick.
    for (const auto& s : book->shelfStickers) EXPECT_NE(s->tag(), 12 + kOwnedTag);

    // The helper falls back to the grey picture here, so the second gesture begins on the right
    // spot and still has to do nothing.
    pickAndDrop(12, Vec2(600, 500));
    EXPECT_EQ(placedOn(book->bg1.get()).size(), 1u);
    EXPECT_EQ(stock(12), 0);
}

TEST_F(StickerBookTest, AStockOf10LosesItsSecondDigitWhenOneIsPlaced) {
    start();
    setStock(15, 10);
    open();
    // The places are noted first, so the checks below show that the sign and the first digit stay
    // put when "10" becomes "9"; just the second digit disappears.
    Vec2 sign = content()->childByTag(15 + kSignTag)->position();
    Vec2 first = content()->childByTag(15 + kDigitTag)->position();
    pickAndDrop(15, Vec2(500, 500));
    EXPECT_EQ(stock(15), 9);
    EXPECT_EQ(label(15), "9");
    ASSERT_NE(content()->childByTag(15 + kSignTag), nullptr);
    EXPECT_EQ(content()->childByTag(15 + kSignTag)->position(), sign);
    EXPECT_EQ(content()->childByTag(15 + kDigitTag)->position(), first);
    EXPECT_EQ(content()->childByTag(15 + kDigitTag + kDigitTagStep), nullptr);
}

TEST_F(StickerBookTest, EntryPreloadsEveryPictureTheBookCanShow) {
    start();
    setStock(3, 2);
    setRecords(3, 2, {{300, 300}});
    open();
    auto& cache = eng::Director::instance().pictures();
    // Goes by the book's own list of names, so a picture added to that list is covered here as
    // well. The check runs right after entry, before any gesture could have loaded something.
    for (const auto& name : Book::assetNames()) {
        if (name.ends_with(".png")) {
            EXPECT_TRUE(cache.contains(name)) << name;
        }
    }
}

// `left` is in record order after the gap is closed. With copy 1 deleted, record 2 moves to slot 1
// and record 3 to slot 2.
struct DeleteCase {
    int which;  // the copy deleted, 1 … 3
    std::vector<Record> left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << "copy " << c.which; }

class StickerDelete : public StickerBookTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(StickerDelete, DeletingACopyOnPage2ClosesTheGapInItsRecordsAndKeepsTheStock) {
    const DeleteCase& c = GetParam();
    start();
    setStock(4, 3);
    open();
    pressArrow(kRightArrowX);
    ASSERT_FALSE(book->onPage1);
    const Vec2 spots[3] = {{300, 400}, {500, 450}, {700, 500}};
    // Places all three copies by gesture, so the stock falls from 3 to 0. It has to stay 0 after
    // the delete: a deleted sticker does not return to the shelf.
    for (Vec2 at : spots) pickAndDrop(4, at);
    ASSERT_EQ(count(4, 2), 3);
    ASSERT_EQ(stock(4), 0);

    deleteAt(spots[c.which - 1]);
    EXPECT_EQ(h->find(kDeleteTag, book->bg2.get()), nullptr);
    EXPECT_EQ(stock(4), 0);
    EXPECT_EQ(count(4, 2), 2);
    for (size_t k = 0; k < c.left.size(); ++k) {
        EXPECT_EQ(x(4, 2, static_cast<int>(k) + 1), fixed6(c.left[k].x)) << k;
        EXPECT_EQ(y(4, 2, static_cast<int>(k) + 1), fixed6(c.left[k].y)) << k;
    }
    // The slot that became free at the end is set to zero and not removed. It lies beyond the
    // count of 2.
    EXPECT_EQ(x(4, 2, 3), "0.000000");
    EXPECT_EQ(y(4, 2, 3), "0.000000");
    auto shown = placedOn(book->bg2.get());
    ASSERT_EQ(shown.size(), 2u);
    for (size_t k = 0; k < 2; ++k) EXPECT_EQ(shown[k]->position(), Vec2(c.left[k].x, c.left[k].y));

    // The next visit shows what the records hold.
    open();
    EXPECT_EQ(placedOn(book->bg2.get()).size(), 2u);
    EXPECT_TRUE(placedOn(book->bg1.get()).empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, StickerDelete,
                         ::testing::Values(DeleteCase{1, {{500, 450}, {700, 500}}},
                                           DeleteCase{2, {{300, 400}, {700, 500}}},
                                           DeleteCase{3, {{300, 400}, {500, 450}}}),
                         [](const auto& p) { return "copy" + std::to_string(p.param.which); });

TEST_F(StickerBookTest, TheDeleteButtonShowsASecondAfterATapButNotAfterAMove) {
    start();
    setRecords(10, 1, {{400, 400}});
    open();
    h->tap(400, 400);
    // Looks two frames before the second is up, then moves on three frames to just past it, so the
    // delay is held from both sides.
    h->advance(kDeleteDelay - 2 * kFrame);
    EXPECT_EQ(h->find(kDeleteTag), nullptr);
    h->advance(3 * kFrame);
    // The button and its wrapper share one tag, so finding the tag on the page gives the wrapper,
    // and the button is looked up inside it.
    auto* menu = h->find(kDeleteTag, book->bg1.get());
    ASSERT_NE(menu, nullptr);
    auto* button = dynamic_cast<eng::ImageButton*>(menu->childByTag(kDeleteTag).get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position(), Vec2(400 + 70 + 20, 400 + 70 + 20));
    EXPECT_EQ(menu->zOrder(), 1);
    // A touch elsewhere takes it away.
    h->tap(800, 600);
    EXPECT_EQ(h->find(kDeleteTag), nullptr);

    // The same sticker moved instead of tapped: two seconds are twice the delay, so a button that
    // was merely waiting would have appeared.
    moveSticker(Vec2(400, 400), Vec2(450, 420), Vec2(450, 420));
    h->advance(2);
    EXPECT_EQ(h->find(kDeleteTag), nullptr);
}

TEST_F(StickerBookTest, RestoredStickersLieAtZ1AndNewOnesAtZ0UnderThem) {
    start();
    setStock(5, 1);
    setRecords(5, 1, {{400, 400}});
    open();
    // The new sticker overlaps the restored one, so which of them is on top can be seen by the
    // child and matters for the next touch.
    pickAndDrop(5, Vec2(430, 420));
    auto placed = placedOn(book->bg1.get());
    ASSERT_EQ(placed.size(), 2u);
    // Children come in drawing order: the new one first, under the restored one.
    EXPECT_EQ(placed[0]->position(), Vec2(430, 420));
    EXPECT_EQ(placed[0]->zOrder(), 0);
    EXPECT_EQ(placed[1]->position(), Vec2(400, 400));
    EXPECT_EQ(placed[1]->zOrder(), 1);
}

TEST_F(StickerBookTest, RecordsAtOrBelowTheOriginAreCountedButNotRestored) {
    start();
    // A record is restored when at least one coordinate is above zero. The first two fail on both
    // axes, the third passes on y and the fourth on x, so two stickers appear while the count
    // stays 4 and the skipped records keep their numbers.
    setRecords(3, 1, {{0, 0}, {-4, -1}, {0, 250}, {120, -3}});
    open();
    auto placed = placedOn(book->bg1.get());
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->position(), Vec2(0, 250));
    // Below the page's edge: shown on it, the record kept as it was.
    EXPECT_EQ(placed[1]->position(), Vec2(120, 0));
    EXPECT_EQ(y(3, 1, 4), "-3.000000");
    EXPECT_EQ(placed[0]->zOrder(), 1);
    EXPECT_EQ(count(3, 1), 4);
}

TEST_F(StickerBookTest, PlacesAreKeptAcrossVisitsAnd412Point5ReadsBackExactly) {
    start();
    setStock(11, 2);
    open();
    // Both values are exact in binary and fit into six decimals, so text and position can be
    // compared for equality after the round trip.
    pickAndDrop(11, Vec2(412.5f, 300.25f));
    EXPECT_EQ(x(11, 1, 1), "412.500000");
    EXPECT_EQ(y(11, 1, 1), "300.250000");
    open();
    auto placed = placedOn(book->bg1.get());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->position(), Vec2(412.5f, 300.25f));
    EXPECT_EQ(placed[0]->tag(), 311);
    // The restored sticker still finds its record.
    moveSticker(Vec2(412.5f, 300.25f), Vec2(600, 600), Vec2(600, 600));
    EXPECT_EQ(x(11, 1, 1), "600.000000");
    EXPECT_EQ(stock(11), 1);
    EXPECT_EQ(label(11), "1");
}

// A move that ends with the finger off the sticker keeps the place the child sees.
TEST_F(StickerBookTest, AMoveEndingOutsideTheStickerIsStoredAndComesBackThere) {
    start();
    setRecords(8, 1, {{300, 400}});
    open();
    // The lift is 200 points from the sticker. A sticker from the shelf would be refused in that
    // case, but one that is already placed keeps its last position, and the record follows.
    moveSticker(Vec2(300, 400), Vec2(600, 500), Vec2(800, 300));
    ASSERT_EQ(placedOn(book->bg1.get())[0]->position(), Vec2(600, 500));
    EXPECT_EQ(x(8, 1, 1), "600.000000");
    EXPECT_EQ(y(8, 1, 1), "500.000000");
    open();
    ASSERT_EQ(placedOn(book->bg1.get()).size(), 1u);
    EXPECT_EQ(placedOn(book->bg1.get())[0]->position(), Vec2(600, 500));
    // The delete shows that the sticker is still tied to its record after such a move: the count
    // falls to 0.
    deleteAt(Vec2(600, 500));
    EXPECT_EQ(count(8, 1), 0);
}

struct SameXCase {
    const char* name;
    int copy;     // 1 or 2: the copy touched
    bool remove;  // delete it, else move it to (700, 650)
    std::vector<Record> after;
};

void PrintTo(const SameXCase& c, std::ostream* os) { *os << c.name; }

class StickerSameX : public StickerBookTest, public ::testing::WithParamInterface<SameXCase> {};

TEST_P(StickerSameX, TwoCopiesWithTheSameXEachActOnTheirOwnRecord) {
    const SameXCase& c = GetParam();
    start();
    // The copies are 300 points apart in height, more than the 140 of a sticker, so a touch hits
    // just one. Their equal x means that a search of the records by x alone would find the first
    // for both.
    setRecords(7, 1, {{400, 300}, {400, 600}});
    open();
    Vec2 at = c.copy == 1 ? Vec2(400, 300) : Vec2(400, 600);
    if (c.remove) {
        deleteAt(at);
    } else {
        moveSticker(at, Vec2(700, 650), Vec2(700, 650));
    }
    // The count has to match before the loop, which reads as many slots as there are expected
    // records.
    ASSERT_EQ(count(7, 1), static_cast<int>(c.after.size()));
    for (size_t k = 0; k < c.after.size(); ++k) {
        EXPECT_EQ(x(7, 1, static_cast<int>(k) + 1), fixed6(c.after[k].x)) << k;
        EXPECT_EQ(y(7, 1, static_cast<int>(k) + 1), fixed6(c.after[k].y)) << k;
    }
    open();
    std::vector<Vec2> shown;
    for (auto* s : placedOn(book->bg1.get())) shown.push_back(s->position());
    std::vector<Vec2> want;
    // Record order gives the order of the restored children, so the two lists can be compared
    // without sorting.
    for (const auto& r : c.after) want.emplace_back(r.x, r.y);
    EXPECT_EQ(shown, want);
}

// Deleting the first copy moves the second record down to slot 1. Moving the first one rewrites
// slot 1 in place, so the order of the records does not change.
INSTANTIATE_TEST_SUITE_P(Copies, StickerSameX,
                         ::testing::Values(SameXCase{"DeleteSecond", 2, true, {{400, 300}}},
                                           SameXCase{"DeleteFirst", 1, true, {{400, 600}}},
                                           SameXCase{"MoveSecond", 2, false, {{400, 300}, {700, 650}}},
                                           SameXCase{"MoveFirst", 1, false, {{700, 650}, {400, 600}}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, TheArrowsSlideThePagesAndTouchesWaitForTheSlide) {
    start();
    setStock(13, 2);
    setRecords(13, 1, {{500, 500}});
    open();
    h->tap(kRightArrowX, kArrowY);
    h->advance(0.5);
    // Half way through the slide the page listener is off and the current page has not changed
    // yet; both switch at the end. Code that reads onPage1 during a slide therefore still gets the
    // old page.
    EXPECT_FALSE(book->touchListener->enabled());
    EXPECT_TRUE(book->onPage1);
    // A full pick-up played during the slide. It must not take a sticker, since it would be
    // unclear which page should receive it.
    pickAndDrop(13, Vec2(600, 400));
    EXPECT_EQ(stock(13), 2);
    h->advance(0.5 + 2 * kFrame);
    EXPECT_FALSE(book->onPage1);
    EXPECT_TRUE(book->touchListener->enabled());
    EXPECT_EQ(book->bg1->position(), Vec2(-512, 384));
    EXPECT_EQ(book->bg2->position(), Vec2(512, 384));
    ASSERT_EQ(book->arrows.size(), 2u);
    // The wrappers of both arrows travel with the pages by one page width. This brings the left
    // arrow from 1076 to 52 and takes the right one off the screen.
    for (const auto& a : book->arrows) EXPECT_EQ(a->position(), Vec2(-1024, 0));

    // Page 2 takes its own stickers.
    pickAndDrop(13, Vec2(600, 400));
    // Kind 13 now has one record on each page. The keys contain the page number, so neither
    // changes the other's count.
    EXPECT_EQ(count(13, 2), 1);
    EXPECT_EQ(placedOn(book->bg2.get()).size(), 1u);
    EXPECT_EQ(placedOn(book->bg1.get()).size(), 1u);

    pressArrow(kLeftArrowX - 1024);
    EXPECT_TRUE(book->onPage1);
    expectPageOneLayout();
    EXPECT_EQ(book->bg1->position(), Vec2(512, 384));
    EXPECT_EQ(book->bg2->position(), Vec2(1536, 384));
    for (const auto& a : book->arrows) EXPECT_EQ(a->position(), Vec2(0, 0));
}

TEST_F(StickerBookTest, ASecondArrowPressDuringASlideIsIgnored) {
    open();
    h->tap(kRightArrowX, kArrowY);
    h->advance(0.5);
    // The right arrow is half way across the screen now.
    h->tap(kRightArrowX - 512, kArrowY);
    h->advance(1.0 + 2 * kFrame);
    EXPECT_FALSE(book->onPage1);
    EXPECT_EQ(book->bg1->position(), Vec2(-512, 384));
    EXPECT_EQ(book->bg2->position(), Vec2(512, 384));
    for (const auto& a : book->arrows) EXPECT_EQ(a->position(), Vec2(-1024, 0));
    EXPECT_TRUE(book->touchListener->enabled());
}

// These match the rows with tags 3 and 4 in expectPageOneLayout; as there, one tag serves the
// wrapper and the button.
constexpr int kRightArrowTag = 3, kLeftArrowTag = 4;

// Off every edge of the page: a drop is refused with the stock kept; the
// edges themselves still hold a sticker (half of it shows).
struct OffPageDropCase {
    const char* name;
    Vec2 to;
    bool placed;
};

void PrintTo(const OffPageDropCase& c, std::ostream* os) { *os << c.name; }

class StickerOffPageDrop : public StickerBookTest, public ::testing::WithParamInterface<OffPageDropCase> {};

TEST_P(StickerOffPageDrop, AStickerLetGoWithItsCentreOffThePageIsRefusedAndKeepsTheStock) {
    const OffPageDropCase& c = GetParam();
    start();
    setStock(9, 3);
    open();
    pickAndDrop(9, c.to);
    EXPECT_EQ(stock(9), c.placed ? 2 : 3);
    EXPECT_EQ(count(9, 1), c.placed ? 1 : 0);
    EXPECT_EQ(placedOn(book->bg1.get()).size(), c.placed ? 1u : 0u);
    auto* dragged = h->find(9 + kDraggedTag);
    EXPECT_TRUE(dragged == nullptr || !dragged->visible());
}

// The borders are part of the page: x 0 and 1024 and y 768 are accepted. There is no case for the
// bottom, because a drop at or below 160 is already refused for its height.
INSTANTIATE_TEST_SUITE_P(Edges, StickerOffPageDrop,
                         ::testing::Values(OffPageDropCase{"PastTheRight", Vec2(1250, 368), false},
                                           OffPageDropCase{"PastTheLeft", Vec2(-30, 400), false},
                                           OffPageDropCase{"PastTheTop", Vec2(500, 800), false},
                                           OffPageDropCase{"PastTheCorner", Vec2(1100, 900), false},
                                           OffPageDropCase{"OnTheRightEdge", Vec2(1024, 368), true},
                                           OffPageDropCase{"OnTheLeftEdge", Vec2(0, 400), true},
                                           OffPageDropCase{"OnTheTopEdge", Vec2(500, 768), true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct OffPageMoveCase {
    const char* name;
    Vec2 to;
    // Each axis is limited on its own to 0 … 1024 and 0 … 768, so (-50, 1000) becomes (0, 768) and
    // (600, 900) keeps its x of 600.
    Vec2 kept;  // where the sticker stays: its centre on the screen
};

void PrintTo(const OffPageMoveCase& c, std::ostream* os) { *os << c.name; }

class StickerOffPageMove : public StickerBookTest, public ::testing::WithParamInterface<OffPageMoveCase> {};

TEST_P(StickerOffPageMove, APlacedStickerMovedOffThePageStaysOnItsEdgeAndIsStoredThere) {
    const OffPageMoveCase& c = GetParam();
    start();
    setRecords(8, 1, {{500, 400}});
    open();
    moveSticker(Vec2(500, 400), c.to, c.to);
    ASSERT_EQ(placedOn(book->bg1.get()).size(), 1u);
    EXPECT_EQ(placedOn(book->bg1.get())[0]->position(), c.kept);
    EXPECT_EQ(x(8, 1, 1), fixed6(c.kept.x));
    EXPECT_EQ(y(8, 1, 1), fixed6(c.kept.y));
    // The limited position also has to survive a visit. Screen and record agree here, unlike with
    // the older records in the test further down.
    open();
    ASSERT_EQ(placedOn(book->bg1.get()).size(), 1u);
    EXPECT_EQ(placedOn(book->bg1.get())[0]->position(), c.kept);
}

// A placed sticker may go down to y 0, behind the shelf. The line at 160 applies to stickers that
// come from the shelf, not to those already on the page.
INSTANTIATE_TEST_SUITE_P(Edges, StickerOffPageMove,
                         ::testing::Values(OffPageMoveCase{"PastTheRight", Vec2(1250, 368), Vec2(1024, 368)},
                                           OffPageMoveCase{"PastTheLeft", Vec2(-200, 450), Vec2(0, 450)},
                                           OffPageMoveCase{"PastTheTop", Vec2(600, 900), Vec2(600, 768)},
                                           OffPageMoveCase{"PastTheBottom", Vec2(300, -40), Vec2(300, 0)},
                                           OffPageMoveCase{"PastTheCorner", Vec2(-50, 1000), Vec2(0, 768)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, OlderRecordsOffThePageShowOnItsEdgeAndAreRewrittenOnlyWhenMoved) {
    start();
    // The first two lie outside the page on one axis each. They are limited for display only, so
    // after opening, the screen and the store differ on purpose.
    setRecords(6, 1, {{1250, 368}, {-100, 500}, {400, 400}});
    open();
    auto placed = placedOn(book->bg1.get());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->position(), Vec2(1024, 368));
    EXPECT_EQ(placed[1]->position(), Vec2(0, 500));
    // A tap leaves the record as it was.
    h->tap(1000, 368);
    h->frame();
    EXPECT_EQ(x(6, 1, 1), "1250.000000");
    EXPECT_EQ(y(6, 1, 1), "368.000000");
    // A move stores where the sticker now is.
    moveSticker(Vec2(1000, 368), Vec2(800, 300), Vec2(800, 300));
    EXPECT_EQ(x(6, 1, 1), "800.000000");
    EXPECT_EQ(y(6, 1, 1), "300.000000");
    // Deleting the other one removes its own record.
    deleteAt(Vec2(0, 500));
    EXPECT_EQ(count(6, 1), 2);
    EXPECT_EQ(x(6, 1, 2), "400.000000");
    open();
    std::vector<Vec2> shown;
    for (auto* s : placedOn(book->bg1.get())) shown.push_back(s->position());
    EXPECT_EQ(shown, (std::vector<Vec2>{Vec2(800, 300), Vec2(400, 400)}));
}

TEST_F(StickerBookTest, APage2StickerOverItsLeftEdgeDoesNotShowOnPage1) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "zoo-stickers-page-edge";
    fs::create_directories(dir);
    start();
    open();
    h->frame();
    // The first picture, with nothing placed, is what the second one is compared with.
    ASSERT_TRUE(h->screenshot((dir / "alone.png").string()));
    // The sticker is limited to x 0 of page 2. That page begins at screen x 1024 while page 1 is
    // shown, so without clipping the sticker's left half would reach over onto page 1.
    setRecords(5, 2, {{-100, 400}});
    open();
    h->frame();
    ASSERT_TRUE(h->screenshot((dir / "beside.png").string()));
    int w = 0, hgt = 0, w2 = 0, h2 = 0;
    auto alone = FixturePictures::pixels((dir / "alone.png").string(), w, hgt);
    auto beside = FixturePictures::pixels((dir / "beside.png").string(), w2, h2);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(hgt, 768);
    ASSERT_EQ(alone.size(), beside.size());
    // Page 1's right strip, where the sticker would lie (x 954 to 1024 at y 330 to 470).
    int differ = 0;
    // Picture rows count from the top and points from the bottom, so points 330 to 470 become rows
    // 298 to 437. The columns start at 900, left of the sticker's edge, to leave some margin.
    for (int y = 768 - 470; y < 768 - 330; ++y) {
        for (int x = 900; x < 1024; ++x)
            differ += alone[static_cast<size_t>(y * w + x)] != beside[static_cast<size_t>(y * w + x)];
    }
    EXPECT_EQ(differ, 0);
    // On page 2 it shows, on the page's left edge.
    pressArrow(kRightArrowX);
    ASSERT_EQ(placedOn(book->bg2.get()).size(), 1u);
    EXPECT_EQ(placedOn(book->bg2.get())[0]->position(), Vec2(0, 400));
    fs::remove_all(dir);
}

// The delete button of a sticker anywhere on the page lies whole on the
// screen, clear of the arrow of that page, the home button and the shelf,
// and deletes the sticker it was shown for.
struct DeleteButtonCase {
    const char* name;
    int page;
    Vec2 at;
    // Stickers at an edge are partly off the screen or under another button, so their centre
    // cannot always be tapped. This point lies on the part that can: for the one behind the shelf
    // it is (500, 85), 5 below its top at 90.
    Vec2 touch;  // on the sticker, clear of the other buttons
};

void PrintTo(const DeleteButtonCase& c, std::ostream* os) { *os << c.name; }

class StickerDeleteButton : public StickerBookTest, public ::testing::WithParamInterface<DeleteButtonCase> {};

TEST_P(StickerDeleteButton, TheDeleteButtonIsOnTheScreenClearOfTheButtonsAndDeletes) {
    const DeleteButtonCase& c = GetParam();
    start();
    setRecords(10, c.page, {{c.at.x, c.at.y}});
    open();
    if (c.page == 2) pressArrow(kRightArrowX);
    eng::Node* page = c.page == 1 ? book->bg1.get() : book->bg2.get();
    ASSERT_EQ(placedOn(page).size(), 1u);
    h->tap(c.touch.x, c.touch.y);
    h->advance(kDeleteDelay + 2 * kFrame);
    auto* menu = h->find(kDeleteTag, page);
    ASSERT_NE(menu, nullptr);
    auto* button = menu->childByTag(kDeleteTag).get();
    ASSERT_NE(button, nullptr);
    // Fixes the size, so the bounds checked below belong to a whole button of 64 points and not to
    // an empty rectangle.
    EXPECT_EQ(button->contentSize(), eng::Size(64, 64));
    auto box = [](eng::Node* n) {
        // Takes the node's own rectangle through its transform to the screen. That makes buttons
        // under different parents comparable, including arrows whose wrapper a slide has moved.
        return n->toWorld().apply(eng::Rect(0, 0, n->contentSize().width, n->contentSize().height));
    };
    eng::Rect b = box(button);
    // For the sticker at (1024, 768) the usual place would be (1114, 858), outside the screen, so
    // the book has to choose another one.
    EXPECT_GE(b.minX(), 0);
    EXPECT_GE(b.minY(), 0);
    EXPECT_LE(b.maxX(), 1024);
    EXPECT_LE(b.maxY(), 768);
    // After a slide just one arrow is in view, the right one on page 1 and the left one on page 2,
    // so the other is not compared.
    int arrow = c.page == 1 ? kRightArrowTag : kLeftArrowTag;
    for (int tag : {arrow, kHomeTag}) {
        auto* other = h->find(tag)->childByTag(tag).get();
        ASSERT_FALSE(box(other).overlaps(b)) << tag;
    }
    // The shelf strip and its backdrop, from y 0 to 168.
    EXPECT_GE(b.minY(), 168);
    // Taps the middle of the button where it really is, because deleteAt would press the usual
    // place and miss a button that was moved.
    h->tap(b.midX(), b.midY());
    h->frame();
    EXPECT_EQ(count(10, c.page), 0);
    EXPECT_TRUE(placedOn(page).empty());
    // The tap must not have reached the home button as well, which would have left the book.
    EXPECT_EQ(h->sceneName(), "QXStickerScene");
}

INSTANTIATE_TEST_SUITE_P(Places, StickerDeleteButton,
                         ::testing::Values(DeleteButtonCase{"TopLeft", 1, Vec2(0, 768), Vec2(8, 720)},
                                           DeleteButtonCase{"TopRight", 1, Vec2(1024, 768), Vec2(1000, 740)},
                                           DeleteButtonCase{"BottomLeft", 1, Vec2(0, 161), Vec2(30, 200)},
                                           DeleteButtonCase{"BottomRight", 1, Vec2(1024, 161), Vec2(1000, 200)},
                                           DeleteButtonCase{"RightOfTheMiddle", 1, Vec2(980, 600), Vec2(980, 600)},
                                           DeleteButtonCase{"UnderTheHomeButton", 1, Vec2(150, 620), Vec2(150, 600)},
                                           DeleteButtonCase{"BesideTheRightArrow", 1, Vec2(860, 390), Vec2(860, 390)},
                                           DeleteButtonCase{"BelowTheRightArrow", 1, Vec2(960, 300), Vec2(960, 300)},
                                           DeleteButtonCase{"BesideTheLeftArrow", 2, Vec2(150, 390), Vec2(150, 390)},
                                           DeleteButtonCase{"BelowTheLeftArrow", 2, Vec2(60, 300), Vec2(60, 300)},
                                           DeleteButtonCase{"BehindTheShelf", 1, Vec2(500, 20), Vec2(500, 85)},
                                           DeleteButtonCase{"Page2TopRight", 2, Vec2(1024, 768), Vec2(1000, 740)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, ATapAndAnArrowInOneFrameShowNoDeleteButtonOnTheOtherPage) {
    start();
    setRecords(7, 1, {{400, 400}});
    // The copies have the same kind and place on both pages, so a button that was due for page 1
    // but looked for its sticker on the page now shown would find a match.
    setRecords(7, 2, {{400, 400}});
    open();
    h->tap(400, 400);
    h->tap(kRightArrowX, kArrowY);
    // Covers the slide and the delay one after the other, so the button has had time to appear
    // whether its wait runs during the slide or starts after it.
    h->advance(kSlideSeconds + kDeleteDelay + 4 * kFrame);
    ASSERT_FALSE(book->onPage1);
    EXPECT_EQ(h->find(kDeleteTag, book->bg1.get()), nullptr);
    EXPECT_EQ(h->find(kDeleteTag, book->bg2.get()), nullptr);
    // Where the button would be beside the page 2 copy.
    h->tap(490, 490);
    h->frame();
    EXPECT_EQ(count(7, 1), 1);
    EXPECT_EQ(count(7, 2), 1);
    EXPECT_EQ(placedOn(book->bg2.get()).size(), 1u);
    // Its own hold still gives it its button.
    deleteAt(Vec2(400, 400));
    EXPECT_EQ(count(7, 2), 0);
    EXPECT_EQ(count(7, 1), 1);
}

TEST_F(StickerBookTest, AShelfDragThatRestsBeforeTheLiftStopsWhereTheFingerRested) {
    start();
    open();
    Vec2 from(800, 80);
    h->down(from.x, from.y);
    for (int i = 1; i <= 10; ++i) {
        h->frame();
        h->move(from.x - 30 * static_cast<float>(i), from.y);
    }
    // Ten moves of 30 points have scrolled the shelf by exactly 300, so the content follows the
    // finger one to one.
    EXPECT_FLOAT_EQ(book->shelf->offset().x, -300);
    // The rest takes the speed out of the drag. The shelf must not glide on after the lift, which
    // the two seconds of waiting would show.
    h->advance(0.5);
    h->up(from.x - 300, from.y);
    h->advance(2);
    EXPECT_FLOAT_EQ(book->shelf->offset().x, -300);
}

// A touch begins on a placed sticker that lies over the shelf, nudges it,
// then rises and picks up the shelf sticker under it.
TEST_F(StickerBookTest, APickUpOverAPlacedStickerLeavesThatStickerAndItsRecordWhereTheyWere) {
    start();
    setStock(1, 2);
    setRecords(3, 1, {{300, 200}});
    open();
    Vec2 shelfOne = screenOfShelf(content()->childByTag(1 + kOwnedTag)->position());
    // The shelf picture reaches up to y 82 + 50 = 132 and the placed sticker down to 200 - 70 =
    // 130, so y 131 lies on both.
    Vec2 from(shelfOne.x, 131);
    ASSERT_TRUE(placedOn(book->bg1.get())[0]->boundingBox().contains(from));
    h->down(from.x, from.y);
    h->frame();
    // Five points are too few for a pick-up, so this move belongs to the placed sticker. The next
    // one passes the threshold, and the placed sticker has to return to (300, 200).
    h->move(from.x, from.y + 5);
    h->frame();
    h->move(from.x, from.y + 30);
    h->frame();
    h->move(500, 500);
    h->frame();
    h->up(500, 500);
    h->frame();
    EXPECT_EQ(stock(1), 1);
    EXPECT_EQ(x(1, 1, 1), "500.000000");
    EXPECT_EQ(x(3, 1, 1), "300.000000");
    EXPECT_EQ(y(3, 1, 1), "200.000000");
    auto placed = placedOn(book->bg1.get());
    ASSERT_EQ(placed.size(), 2u);
    // The restored sticker lies at z 1 and so comes after the new one at z 0.
    EXPECT_EQ(placed[1]->position(), Vec2(300, 200));
}

// A touch that never ends is ended by the next one, wherever that one
// begins: on the page, or on an arrow that takes it.
struct UnendedCase {
    const char* name;
    // Where the next touch goes down and up again. Its own effect matters just for the arrow,
    // which must still start its slide after the old drag has been closed.
    Vec2 next;
    bool slides;
};

void PrintTo(const UnendedCase& c, std::ostream* os) { *os << c.name; }

class StickerUnended : public StickerBookTest, public ::testing::WithParamInterface<UnendedCase> {};

TEST_P(StickerUnended, ADownWithoutAnUpEndsTheOldDragWithTheStickerPlacedAndTheStockInStep) {
    const UnendedCase& c = GetParam();
    start();
    setStock(9, 2);
    setRecords(4, 1, {{300, 500}});
    open();
    // A placed sticker moved, never let go.
    h->down(300, 500);
    h->frame();
    h->move(350, 550);
    h->frame();
    // A sticker taken from the shelf, never let go.
    Vec2 from = onShelf(9);
    // This touch also follows one without a lift, so it has to close the move of the placed
    // sticker first, which is what stores (350, 550).
    h->down(from.x, from.y);
    h->frame();
    h->move(from.x, from.y + 30);
    h->frame();
    h->move(600, 450);
    h->frame();
    // The sticker from the shelf is dropped at its last position (600, 450) and not where the new
    // touch begins. It has to be placed before a slide starts, so its record is on page 1 in both
    // cases.
    h->down(c.next.x, c.next.y);
    h->up(c.next.x, c.next.y);
    h->advance(kSlideSeconds + 2 * kFrame);
    EXPECT_EQ(x(4, 1, 1), "350.000000");
    EXPECT_EQ(y(4, 1, 1), "550.000000");
    auto* dragged = h->find(9 + kDraggedTag);
    EXPECT_TRUE(dragged == nullptr || !dragged->visible());
    EXPECT_EQ(stock(9), 1);
    EXPECT_EQ(label(9), "1");
    ASSERT_EQ(count(9, 1), 1);
    EXPECT_EQ(x(9, 1, 1), "600.000000");
    EXPECT_EQ(placedOn(book->bg1.get()).size(), 2u);
    // Ending the old drag must also give the shelf its touches back, as a normal lift does.
    EXPECT_TRUE(book->shelf->touchEnabled());
    EXPECT_EQ(book->onPage1, !c.slides);
}

INSTANTIATE_TEST_SUITE_P(Next, StickerUnended,
                         ::testing::Values(UnendedCase{"OnThePage", Vec2(800, 650), false},
                                           UnendedCase{"OnTheRightArrow", Vec2(971, 429.5f), true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StickerBookTest, WithoutTheHomePictureTheBookStillLeadsHome) {
    namespace fs = std::filesystem;
    fs::path pack = fs::temp_directory_path() / "zoo-stickers-no-home";
    // Builds a copy of the picture pack that lacks one file and gives it to the harness before the
    // book opens, because the pictures are loaded on entry.
    ASSERT_TRUE(FixturePictures::packWithout(Harness::packDir(), pack.string(), "foodRes/fd_home.png"));
    Harness::Options o;
    o.assets = pack.string();
    start(o);
    open();
    EXPECT_TRUE(h->logged("image not found :foodRes/fd_home.png"));
    // Taps where the button would be. The missing picture must not take away its touch area, or
    // the child could not leave the book.
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    fs::remove_all(pack);
}

TEST_F(StickerBookTest, TheHomeButtonLeadsToANewMapAndLeavingEmptiesTheCaches) {
    start();
    setStock(1, 1);
    open();
    // Held separately so that it can be checked after the scene has changed, when `book` should no
    // longer be used.
    auto listener = book->touchListener;
    // Clears the log of calls, so the counts below come from leaving the book and not from
    // entering it.
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{"music/zoo_button.mp3"});
    // The sound plays with the tap itself, while the change of scene needs a frame.
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    EXPECT_EQ(h->audio().count("unload", kMusic), 1);
    EXPECT_FALSE(listener->enabled());
    for (const auto& name : eng::Director::instance().pictures().names()) {
        EXPECT_FALSE(name.starts_with("stickRes/")) << name;
    }
}

TEST_F(StickerBookTest, WithoutPicturesTheBookStartsAndItsHomeButtonStillLeadsToTheMap) {
    namespace fs = std::filesystem;
    fs::path empty = fs::temp_directory_path() / "zoo-stickers-no-pictures";
    fs::create_directories(empty);
    Harness::Options o;
    o.assets = empty.string();
    start(o);
    setStock(2, 4);
    setRecords(2, 1, {{300, 300}});
    open();
    EXPECT_TRUE(h->logged("image not found :stickRes/s_bg1.png"));
    // Touches anywhere do no harm.
    h->drag({Vec2(271, 82), Vec2(271, 120), Vec2(500, 500)});
    h->tap(971, 429.5f);
    h->advance(1.2);
    EXPECT_EQ(stock(2), 4);
    // onBtn goes by the sender's tag, so a bare node with the home tag does for a button that has
    // no picture to press.
    auto home = eng::Node::create();
    home->setTag(kHomeTag);
    book->onBtn(home.get());
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    fs::remove_all(empty);
}

// Random play over many visits: after each, what the screen shows is what
// the store holds, and no stock goes below zero.
TEST_F(StickerBookTest, MonkeyPlayKeepsTheStoreAndTheScreenInStep) {
    start();
    // Gives stocks of 0 to 3, so some kinds start grey and others run out during play. Kind 4 gets
    // 12 to bring a two-digit label into it.
    for (int n = 1; n <= 19; ++n) setStock(n, n % 4);
    setStock(4, 12);
    // A fixed seed makes a failure repeatable with the same standard library; the distributions,
    // unlike the generator, may give other values in another one.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> sx(1, 1023), sy(1, 767), small(-80, 80);
    std::uniform_int_distribution<int> kind(1, 19), what(0, 9);
    int touches = 0;
    for (int visit = 0; visit < 25; ++visit) {
        SCOPED_TRACE(visit);
        open();
        ASSERT_NE(book, nullptr);
        // The home button would end the visit early: no touch goes near it.
        ASSERT_NE(h->find(kHomeTag), nullptr);
        eng::Rect home = h->find(kHomeTag)->childByTag(kHomeTag)->boundingBox();
        auto clear = [&](Vec2 p) {
            // Points in the home button's corner are moved to 20 below it. The margin of 10 keeps
            // touches off its border too.
            if (p.x < home.maxX() + 10 && p.y > home.minY() - 10) p.y = home.minY() - 20;
            return p;
        };
        auto anywhere = [&] { return clear(Vec2(sx(rng), sy(rng))); };
        for (int step = 0; step < 120; ++step) {
            int w = what(rng);
            // Chosen anew for each step, because an arrow press in the step before may have
            // changed the page.
            auto& placed = book->onPage1 ? book->placed1 : book->placed2;
            if (w <= 3) {
                int n = kind(rng);
                // The start is at most 40 points from the centre on either axis, so it lies on the
                // picture. The random first move may or may not rise far enough, which mixes
                // pick-ups with scrolls of the shelf.
                Vec2 from = onShelf(n) + Vec2(small(rng) / 2, small(rng) / 2);
                Vec2 to = anywhere();
                h->down(from.x, from.y);
                h->frame();
                h->move(from.x + small(rng), from.y + small(rng));
                h->frame();
                h->move(to.x, to.y);
                // In one of the four variants the finger lifts up to 80 points to the side, so
                // some drops are refused because it has left the sticker.
                Vec2 end = clear(w == 0 ? to + Vec2(small(rng), 0) : to);
                h->up(end.x, end.y);
            } else if (w <= 5) {
                Vec2 from = placed.empty() ? anywhere() : placed[rng() % placed.size()]->position();
                Vec2 to = clear(Vec2(std::clamp(from.x + small(rng) * 3, 1.0f, 1023.0f),
                                     std::clamp(from.y + small(rng), 1.0f, 767.0f)));
                // One half of these moves ends with the finger anywhere on the page, away from the
                // sticker.
                moveSticker(from, to, w == 4 ? to : anywhere());
            } else if (w == 6) {
                if (!placed.empty()) {
                    Vec2 at = placed[rng() % placed.size()]->position();
                    h->tap(at.x, at.y);
                    h->advance(1.1);
                    Vec2 button =
                        clear(at + Vec2(kPlacedHalf + 20 + small(rng) / 8, kPlacedHalf + 20 + small(rng) / 8));
                    h->tap(button.x, button.y);
                }
            } else if (w == 7) {
                h->tap(book->onPage1 ? kRightArrowX : kLeftArrowX - 1024, kArrowY);
                // Waits between 0 and 1.35 seconds, so the next steps sometimes fall into a slide
                // that takes 1 second.
                h->advance(what(rng) * 0.15);
            } else {
                // Scroll the shelf, or tap anywhere else.
                float x0 = sx(rng) * 0.7f + 161, y0 = 30 + sy(rng) / 10;
                h->drag({Vec2(x0, y0), Vec2(x0 + small(rng) * 3, y0 + small(rng) / 10)});
                if (w == 9) {
                    Vec2 p = anywhere();
                    h->tap(p.x, p.y);
                }
            }
            ASSERT_EQ(h->sceneName(), "QXStickerScene") << "step " << step;
            ++touches;
            h->frame();
        }
        h->advance(1.2);  // any slide ends
        ASSERT_EQ(h->sceneName(), "QXStickerScene");
        // Every sticker on screen has its record, and every live record a sticker.
        for (int m = 1; m <= 2; ++m) {
            // Multisets, since two copies of one kind may lie at exactly the same place and both
            // have to be counted.
            std::multiset<std::string> screen, store;
            for (auto* s : placedOn(m == 1 ? book->bg1.get() : book->bg2.get())) {
                screen.insert(std::to_string(s->tag() - kPlacedTag) + " " + fixed6(s->position().x) + " " +
                              fixed6(s->position().y));
            }
            for (int n = 1; n <= 19; ++n) {
                for (int k = 1; k <= count(n, m); ++k) {
                    // The same rule by which the book restores a record: one coordinate above zero
                    // is enough. Records at the origin have no sticker and are left out.
                    if (std::strtod(x(n, m, k).c_str(), nullptr) > 0 || std::strtod(y(n, m, k).c_str(), nullptr) > 0) {
                        store.insert(std::to_string(n) + " " + x(n, m, k) + " " + y(n, m, k));
                    }
                }
            }
            EXPECT_EQ(screen, store) << "page " << m;
        }
        for (int n = 1; n <= 19; ++n) {
            EXPECT_GE(stock(n), 0) << n;
            // A kind without stock has no label, so there is no text to compare.
            if (stock(n) > 0) {
                EXPECT_EQ(label(n), std::to_string(stock(n))) << n;
            }
        }
        // Now and then a reward arrives between visits.
        dm_add(stockKey(kind(rng)), 1);
    }
    RecordProperty("touches", touches);
}

// Pictures for a person to look at: page 1 with stickers, the shelf
// scrolled, a sticker on its way and page 2.
TEST_F(StickerBookTest, ScreenshotsOfPagesShelfAndDrag) {
    namespace fs = std::filesystem;
    // A fixed folder that is not removed afterwards, so the pictures can be opened once the run is
    // over. The checks here just say that each was written, not what it shows.
    fs::path dir = "/tmp/stickers-shots";
    fs::create_directories(dir);
    start();
    // Leaves each third kind grey and gives the others their own number as stock, so the shelf
    // shows both looks and labels of one and two digits.
    for (int n = 1; n <= 19; ++n) setStock(n, n % 3 == 0 ? 0 : n);
    setRecords(1, 1, {{250, 550}, {820, 260}});
    setRecords(14, 1, {{520, 420}});
    setRecords(18, 2, {{300, 600}});
    open();
    h->frame();
    EXPECT_TRUE(h->screenshot((dir / "page1.png").string()));
    onShelf(16);
    h->frame();
    EXPECT_TRUE(h->screenshot((dir / "shelf_scrolled.png").string()));
    Vec2 from = onShelf(7);
    h->frame();
    h->down(from.x, from.y);
    h->frame();
    h->move(from.x, from.y + 30);
    h->frame();
    h->move(640, 380);
    h->frame();
    // Taken before the lift, so the sticker is still the dragged copy above the page.
    EXPECT_TRUE(h->screenshot((dir / "dragging.png").string()));
    h->up(640, 380);
    h->frame();
    pressArrow(kRightArrowX);
    h->frame();
    EXPECT_TRUE(h->screenshot((dir / "page2.png").string()));
}

}  // namespace
