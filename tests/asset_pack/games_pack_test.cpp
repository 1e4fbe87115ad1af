// Checks on the pictures of the feeding, droppings, bath and dots games and
// of the sticker book: sizes, frame sequences, and that the pictures fit
// the places and hit boxes the games give them.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "PackPicture.h"
#include "engine/PropertyList.h"
#include "games/dots/QXDigitalScene.h"

namespace {

// The folder comes from a macro set when compiling. In this document plistText reads through it;
// the pictures go through PackPicture::need instead.
const std::string kDir = ZOO_ASSET_DIR;

// Patterns with fewer than three places leave the other numbers at 0.
std::string format(const char* pattern, int a, int b = 0, int c = 0) { return packName(pattern, a, b, c); }

using Image = PackPicture;
// The picture handed back may fail ok(), so tests that read pixels with at() check that first and
// skip the rest.
Image must(const std::string& rel) { return PackPicture::need(rel); }

std::string dims(const Image& i) { return std::to_string(i.w) + "x" + std::to_string(i.h); }

// Compares the first three channels one by one and leaves alpha out. The tolerance is inclusive:
// with 8, values 100 and 108 are near, 100 and 109 are not.
bool near(const uint8_t* a, const uint8_t* b, int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    return true;
}

struct Rect {
    // The right and top edges are x + w and y + h. The first road of map 1 spans x 180 to 300 and
    // y 98 to 768, the top of the screen.
    float x, y, w, h;  // lower-left corner, bottom-left origin
};

// Road rectangles of the three feeding maps.
const std::vector<std::vector<Rect>> kRoads = {
    {{180, 98, 120, 670}, {800, 98, 120, 670}, {0, 428, 1024, 125}, {0, 98, 1024, 125}, {420, 0, 135, 98}},
    {{220, 508, 804, 115},
     {0, 253, 1024, 110},
     {100, 53, 410, 115},
     {100, 163, 120, 95},
     {390, 0, 120, 53},
     {220, 363, 115, 150},
     {615, 363, 110, 405},
     {690, 0, 115, 253}},
    {{0, 438, 60, 125},
     {60, 373, 120, 190},
     {180, 373, 240, 115},
     {0, 123, 420, 115},
     {420, 0, 120, 618},
     {550, 618, 120, 150},
     {540, 503, 484, 115},
     {540, 298, 484, 115},
     {835, 238, 135, 60},
     {835, 123, 189, 115}},
};

// A positive grow widens each rectangle on all four sides, edges included. With grow 10 a road
// from x 180 to 300 takes in x 170 to 310. Overlapping rectangles do no harm, as one hit is
// enough.
bool onRoad(const std::vector<Rect>& roads, float x, float y, float grow) {
    for (const Rect& r : roads)
        if (x >= r.x - grow && x <= r.x + r.w + grow && y >= r.y - grow && y <= r.y + r.h + grow) return true;
    return false;
}

// ---------------------------------------------------------------------------

TEST(GamesPackPictures, FullScreenPicturesAre1024By768) {
    std::vector<std::string> names = {"clearRes/c_bg.png", "bathRes/b_bg.png", "stickRes/s_bg1.png",
                                      "stickRes/s_bg2.png"};
    for (int k = 1; k <= 3; ++k) {
        names.push_back(format("foodRes/fd_bg%d.png", k));
        names.push_back(format("digitalRes/d_pic%d.png", k));
        names.push_back(format("digitalRes/d_pic%d_f.png", k));
        names.push_back(format("digitalRes/d_bg%d.png", k));
    }
    for (const std::string& rel : names) {
        // Later tests turn game heights into picture rows with 768 - y, which holds for the maps
        // and dot pictures only while they keep this size.
        Image img = must(rel);
        EXPECT_EQ(img.w, 1024) << rel;
        EXPECT_EQ(img.h, 768) << rel;
    }
}

struct Frames {
    std::string prefix;  // frame i is prefix + i + ".png"
    // Frames are numbered from 1 up to and including count.
    int count;
};

// Gives ten sets for each of the three animals plus one shared set, 31 in all. Each prefix must
// end right where the frame number starts.
std::vector<Frames> frameSets() {
    std::vector<Frames> out;
    // Two of the animations differ in length from animal to animal. Both arrays are read with n -
    // 1, so animal 3 has 18 and 22 frames.
    const int wrongFrames[] = {20, 20, 18};
    const int dotAnimalFrames[] = {20, 25, 22};
    for (int n = 1; n <= 3; ++n) {
        out.push_back({format("foodRes/f_dw%d/f_dw%d_dj/f_dw%d_dj", n, n, n), 15});
        out.push_back({format("foodRes/f_dw%d/f_dw%d_happ/f_dw%d_happ", n, n, n), 20});
        out.push_back({format("foodRes/hl_dh%d/hl_dh%d_", n, n), 9});
        out.push_back({format("clearRes/c_dw%d/c_dw%d_p/c_dw%d_p", n, n, n), 9});
        out.push_back({format("clearRes/c_dw%d/c_dw%d_l/c_dw%d_l", n, n, n), 25});
        out.push_back({format("clearRes/c_dw%d/c_dw%d_bb/c_dw%d_bb", n, n, n), 7});
        out.push_back({format("bathRes/b_dw%d/b_dw%d_xh/b_dw%d_xh", n, n, n), 9});
        out.push_back({format("bathRes/b_dw%d/b_dw%d_dd/b_dw%d_dd", n, n, n), 25});
        out.push_back({format("bathRes/b_dw%d/b_dw%d_dc/b_dw%d_dc", n, n, n), wrongFrames[n - 1]});
        out.push_back({format("digitalRes/d_dw%d/d_dw%d_", n, n), dotAnimalFrames[n - 1]});
    }
    out.push_back({"shouzhi", 2});
    return out;
}

TEST(GamesPackPictures, EveryFrameHasTheSizeOfFrameOneAndTheAnimationMoves) {
    for (const Frames& set : frameSets()) {
        Image first = must(set.prefix + "1.png");
        // Without frame 1 there is no size or picture to compare with, so the set is skipped.
        if (!first.ok()) continue;
        bool moves = false;
        for (int i = 2; i <= set.count; ++i) {
            std::string rel = set.prefix + std::to_string(i) + ".png";
            Image img = must(rel);
            EXPECT_TRUE(img.w == first.w && img.h == first.h)
                << rel << " is " << dims(img) << ", frame 1 is " << dims(first);
            // One frame that differs from frame 1 is enough. The ok() check keeps a picture that
            // failed to load from counting as movement.
            moves = moves || (img.ok() && img.rgba != first.rgba);
        }
        EXPECT_TRUE(moves) << set.prefix << " shows the same picture in every frame";
    }
}

TEST(GamesPackPictures, ButtonPairsShareASizeAndThePressedLookDiffers) {
    const std::pair<const char*, const char*> pairs[] = {{"bathRes/b_pic4.png", "bathRes/b_pic4_sel.png"},
                                                         {"stickRes/s_jt1.png", "stickRes/s_jt2.png"},
                                                         {"stickRes/s_jt3.png", "stickRes/s_jt4.png"},
                                                         {"stickRes/s_sc1.png", "stickRes/s_sc2.png"}};
    for (const auto& [normal, pressed] : pairs) {
        Image a = must(normal);
        Image b = must(pressed);
        EXPECT_TRUE(a.w == b.w && a.h == b.h) << normal << " " << dims(a) << ", " << pressed << " " << dims(b);
        // The whole pixel data is compared, so a single changed byte makes the two looks differ.
        EXPECT_NE(a.rgba, b.rgba) << pressed << " looks like " << normal;
    }
}

// Digit pictures are laid side by side from their widths, so a series has
// one size; signs must differ from one another.
TEST(GamesPackPictures, DigitSeriesAreCompleteAndEvenlySized) {
    struct Series {
        const char* stem;
        int last;
    };
    // The bath series runs past the digits: pictures 10 to 12 must have the digits' size too.
    // Picture 13 is left out here and is compared with the other signs below.
    for (const Series& s : {Series{"foodRes/fd_num", 9}, Series{"bathRes/b_num", 12}, Series{"bathRes/b_res", 9},
                            Series{"stickRes/s_num", 9}}) {
        Image zero = must(std::string(s.stem) + "0.png");
        for (int d = 1; d <= s.last; ++d) {
            std::string rel = std::string(s.stem) + std::to_string(d) + ".png";
            Image img = must(rel);
            EXPECT_TRUE(img.w == zero.w && img.h == zero.h) << rel << " is " << dims(img);
        }
    }
    // Entry a holds picture 10 + a, which the failure message relies on. Starting b at a + 1
    // compares each of the six pairs once.
    std::vector<Image> signs;
    for (int k = 10; k <= 13; ++k) signs.push_back(must(format("bathRes/b_num%d.png", k)));
    for (size_t a = 0; a < signs.size(); ++a)
        for (size_t b = a + 1; b < signs.size(); ++b)
            EXPECT_NE(signs[a].rgba, signs[b].rgba) << "b_num" << 10 + a << " and b_num" << 10 + b << " look alike";
    // No size is asked of this picture, since its series above stops at 9.
    must("stickRes/s_num10.png");
}

// ---------------------------------------------------------------------------

TEST(GamesPackFood, ProgressTrackIs250WideAndTheBarFitsOnIt) {
    Image track = must("foodRes/sliderTrack.png");
    Image bar = must("foodRes/sliderProgress.png");
    EXPECT_EQ(track.w, 250);
    EXPECT_LE(bar.w, track.w);
    EXPECT_LE(bar.h, track.h);
    for (const char* star : {"foodRes/pro_start1.png", "foodRes/pro_start2.png"}) {
        Image s = must(star);
        EXPECT_LT(s.w, 81) << star << " would overlap the next star";  // stars stand 81 points apart
    }
}

// The road colour is whatever the first rectangle's centre shows; every
// point well inside a rectangle must show it, no point well outside may.
TEST(GamesPackFood, MapsDrawTheirRoadsExactlyOverTheRoadRectangles) {
    // Points close to a road's edge are judged neither way, which leaves room for soft or outlined
    // borders. For a road from x 180 to 300, road colour is required from 190 to 290 and forbidden
    // left of 170 or right of 310, unless another road lies there.
    const float margin = 10;
    for (size_t m = 0; m < kRoads.size(); ++m) {
        std::string rel = format("foodRes/fd_bg%d.png", static_cast<int>(m) + 1);
        Image map = must(rel);
        if (!map.ok()) continue;
        const Rect& r0 = kRoads[m][0];
        // Rows count from the top while the rectangles count from the bottom, so y is flipped. On
        // map 1 the sample is column 180 + 60 = 240, row 768 - 98 - 335 = 335. Anything else drawn
        // at that spot would become the road colour for the whole map.
        const uint8_t* road = map.at(static_cast<int>(r0.x + r0.w / 2), static_cast<int>(768 - r0.y - r0.h / 2));
        int wrongInside = 0, wrongOutside = 0;
        for (int y = 2; y < 768; y += 6) {
            for (int x = 2; x < 1024; x += 6) {
                // Half a pixel is added to test the pixel's centre: row 2 stands for height 765.5.
                float gx = static_cast<float>(x) + 0.5f, gy = 768 - (static_cast<float>(y) + 0.5f);
                bool road_here = near(map.at(x, y), road, 24);
                // One rectangle must hold the point with the full margin. Where two roads meet
                // edge to edge, as at y 98 on map 1 below the lower road, points between 88 and
                // 108 are therefore not required to show road.
                bool inside = false;
                for (const Rect& r : kRoads[m])
                    inside = inside || (gx >= r.x + margin && gx <= r.x + r.w - margin && gy >= r.y + margin &&
                                        gy <= r.y + r.h - margin);
                if (inside && !road_here) ++wrongInside;
                // Here the roads are grown by the margin instead of shrunk, so the unjudged band
                // covers both sides of each edge.
                if (!onRoad(kRoads[m], gx, gy, margin) && road_here) ++wrongOutside;
            }
        }
        EXPECT_EQ(wrongInside, 0) << rel << ": points on a road drawn in another colour";
        EXPECT_EQ(wrongOutside, 0) << rel << ": road colour off the roads";
    }
}

// The carrier's centre walks 80 points above the path; a new path can only
// start on it from a road point, so its box must reach down over road.
TEST(GamesPackFood, CarrierCentredEightyAboveAPathEndStillCoversRoad) {
    for (int n = 1; n <= 3; ++n) {
        // Frame 1 can stand for the whole animation because the frame test holds every frame to
        // its size.
        Image carrier = must(format("foodRes/hl_dh%d/hl_dh%d_1.png", n, n));
        if (!carrier.ok()) continue;
        for (size_t m = 0; m < kRoads.size(); ++m) {
            for (const Rect& r : kRoads[m]) {
                // path ends at the corners and the middle of each rectangle
                const float xs[] = {r.x, r.x + r.w / 2, r.x + r.w};
                const float ys[] = {r.y, r.y + r.h / 2, r.y + r.h};
                for (float ex : xs) {
                    for (float ey : ys) {
                        // A carrier 160 high has its lower edge exactly on the path end. A shorter
                        // one passes only if some other road lies within its box.
                        float cy = ey + 80;
                        bool covers = false;
                        // Scans the box from its lower left in steps of 2 points, and the first
                        // hit ends both loops. The narrowest road is 53 points, so the steps
                        // cannot stride over one.
                        for (float y = cy - static_cast<float>(carrier.h) / 2.0f;
                             y <= cy + static_cast<float>(carrier.h) / 2.0f && !covers; y += 2)
                            for (float x = ex - static_cast<float>(carrier.w) / 2.0f;
                                 x <= ex + static_cast<float>(carrier.w) / 2.0f && !covers; x += 2)
                                covers = onRoad(kRoads[m], x, y, 0);
                        EXPECT_TRUE(covers)
                            << "carrier " << n << " on map " << m + 1 << " at path end (" << ex << ", " << ey << ")";
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------

TEST(GamesPackClear, DroppingsAreSmallerThanTheGridSoNeighboursNeverOverlap) {
    // Drop spot rows of the three animals (columns are 210 apart for all).
    const float rows[3][4] = {{702, 512, 324, 135}, {702, 505, 324, 135}, {702, 514, 324, 135}};
    for (int n = 1; n <= 3; ++n) {
        float rowGap = 1e9f;
        // Rows run from top to bottom, so each difference is positive and the smallest one sets
        // the limit. Animal 2 has gaps of 197, 181 and 189, so its droppings must be less than 181
        // high.
        for (int r = 0; r + 1 < 4; ++r) rowGap = std::min(rowGap, rows[n - 1][r] - rows[n - 1][r + 1]);
        for (int i = 1; i <= 7; ++i) {
            std::string rel = format("clearRes/c_dw%d/c_dw%d_bb/c_dw%d_bb", n, n, n) + std::to_string(i) + ".png";
            Image drop = must(rel);
            EXPECT_LT(drop.w, 210) << rel;
            EXPECT_LT(drop.h, rowGap) << rel << " against rows " << rowGap << " apart";
        }
    }
}

// ---------------------------------------------------------------------------

// The scene's own tables, so the pictures and the game cannot drift apart.
const auto& kDots = QXDigitalScene::kDotTable;
// The tests below take pos as the centre of the animal's picture, with y counted from the bottom.
const auto& kAnimals = QXDigitalScene::kAnimals;

// Rounding down instead of cutting off sends -0.5 to -1, so a point off the left edge does not
// pass for column 0.
int col(float x) { return static_cast<int>(std::floor(x)); }
// Flips the height to count from the top: y 100.25 lies in row 667.
int row(float y) { return static_cast<int>(std::floor(768 - y)); }

TEST(GamesPackDots, EachDotsPictureShowsItsTwentyDotsWhereTheGameTestsThem) {
    for (int p = 0; p < 3; ++p) {
        std::string rel = format("digitalRes/d_pic%d.png", p + 1);
        Image pic = must(rel);
        if (!pic.ok()) continue;
        // This spot near the left edge at mid height must stay bare paper in each picture, since
        // its colour is what the dots are measured against.
        const uint8_t* paper = pic.at(60, 384);
        const uint8_t* dot = pic.at(col(kDots[p][0].x), row(kDots[p][0].y));
        // Checking dot 1 covers the others as well. It differs from the paper by at least 41 in
        // some channel and the others lie within 8 of it, so each still differs by at least 33.
        EXPECT_FALSE(near(dot, paper, 40)) << rel << ": dot 1 does not stand out from the paper";
        for (int k = 1; k < 20; ++k)
            EXPECT_TRUE(near(pic.at(col(kDots[p][k].x), row(kDots[p][k].y)), dot, 8))
                << rel << ": no dot at dot " << k + 1;
    }
}

// The finished drawing and the animal's first frame (placed at its spot on
// the background) both cover every dot, so the child's drawing turns into
// the same animal in the same place.
TEST(GamesPackDots, FinishedDrawingAndAnimalCoverTheDots) {
    for (int p = 0; p < 3; ++p) {
        Image done = must(format("digitalRes/d_pic%d_f.png", p + 1));
        Image frame = must(format("digitalRes/d_dw%d/d_dw%d_1.png", p + 1, p + 1));
        if (!done.ok() || !frame.ok()) continue;
        const uint8_t* paper = done.at(60, 384);
        // Steps from the centre to the picture's left edge; adding 0.5 before rounding down gives
        // the nearest whole pixel. A centre at 512 with a width of 301 gives 361.5, which becomes
        // 362.
        int left = static_cast<int>(std::floor(kAnimals[p].pos.x - frame.w / 2.0 + 0.5));
        int top = static_cast<int>(std::floor(768 - kAnimals[p].pos.y - frame.h / 2.0 + 0.5));
        for (int k = 0; k < 20; ++k) {
            int x = col(kDots[p][k].x), y = row(kDots[p][k].y);
            EXPECT_FALSE(near(done.at(x, y), paper, 10)) << "finished drawing " << p + 1 << " misses dot " << k + 1;
            // Stops the test here, because the next check reads that pixel and must not reach
            // outside the frame.
            ASSERT_TRUE(frame.inside(x - left, y - top)) << "animal " << p + 1 << " frame misses dot " << k + 1;
            // Channel 3 is alpha: the animal has to be nearly solid at the dot, not just have its
            // frame reach there.
            EXPECT_GE(frame.at(x - left, y - top)[3], 200) << "animal " << p + 1 << " is not drawn at dot " << k + 1;
        }
    }
}

// ---------------------------------------------------------------------------

std::string plistText(const std::string& rel) {
    // A file that cannot be opened yields an empty string, which the caller tests for.
    std::ifstream in(kDir + "/" + rel);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the game's own reader makes of a description; empty when it cannot read it.
std::string plistEntry(const std::string& text, const std::string& key) {
    // The text is parsed afresh on each call, and a failed parse gives an empty string instead of
    // using a null list.
    auto list = eng::PropertyList::parse(text);
    return list ? list->text(key) : std::string();
}

TEST(GamesPackBath, WaterFallsDownWithoutEndFromItsPicture) {
    std::string text = plistText("falls.plist");
    ASSERT_FALSE(text.empty()) << "falls.plist is missing";
    std::string texture = plistEntry(text, "texture");
    ASSERT_FALSE(texture.empty());
    must(texture);
    // Needs a value below zero. Empty text turns into 0 in atof and so fails here.
    EXPECT_LT(std::atof(plistEntry(text, "emitSeconds").c_str()), 0.0) << "the water must never stop by itself";
    double angle = std::atof(plistEntry(text, "angle").c_str()) * std::numbers::pi / 180.0;
    // A sine below -0.9 keeps the direction within about 25 degrees of straight down, which is 270
    // or -90 degrees.
    EXPECT_LT(std::sin(angle), -0.9) << "water is sent sideways or up";
    // Zero is allowed, as water sent downwards falls without a pull; a positive value would draw
    // it back up.
    EXPECT_LE(std::atof(plistEntry(text, "gravityY").c_str()), 0.0);
}

// The shower can be dragged only within the tub's width; that span must
// reach over every animal's picture.
TEST(GamesPackBath, TheShowerCanBeDraggedOverEachAnimal) {
    Image tub = must("bathRes/b_pic1.png");
    const float tubX = 525.5f;
    const float centres[] = {529, 526, 523};
    for (int n = 1; n <= 3; ++n) {
        Image animal = must(format("bathRes/b_dw%d/b_dw%d_xh/b_dw%d_xh1.png", n, n, n));
        // Both edges are checked because the centres do not line up. Animal 1 stands 3.5 points
        // right of the tub's centre, so the tub must be at least 7 points wider than its picture.
        EXPECT_LE(tubX - static_cast<float>(tub.w) / 2.0f, centres[n - 1] - static_cast<float>(animal.w) / 2.0f)
            << "animal " << n;
        EXPECT_GE(tubX + static_cast<float>(tub.w) / 2.0f, centres[n - 1] + static_cast<float>(animal.w) / 2.0f)
            << "animal " << n;
    }
}

// ---------------------------------------------------------------------------

TEST(GamesPackStickers, EveryKindHasItsThreeLooks) {
    for (int n = 1; n <= 19; ++n) {
        Image owned = must(format("stickRes/s_pic%d.png", n));
        Image grey = must(format("stickRes/s_pic_y%d.png", n));
        must(format("stickRes/s_stick%d.png", n));
        if (!owned.ok() || !grey.ok()) continue;
        // the not-owned look replaces the owned one at the same place
        EXPECT_TRUE(owned.w == grey.w && owned.h == grey.h) << "sticker " << n;
        int colourful = 0, tinted = 0;
        for (int y = 0; y < owned.h; ++y) {
            for (int x = 0; x < owned.w; ++x) {
                const uint8_t* a = owned.at(x, y);
                // Counts nearly solid pixels whose strongest and weakest channels lie more than 60
                // apart. Pure grey has a spread of 0, while (200, 120, 90) has 110.
                if (a[3] > 200 && std::max({a[0], a[1], a[2]}) - std::min({a[0], a[1], a[2]}) > 60) ++colourful;
                // A size mismatch above is reported without stopping the test, so the grey
                // picture's own bounds are checked before reading it.
                if (x < grey.w && y < grey.h) {
                    const uint8_t* b = grey.at(x, y);
                    // The limit is lower than for colour but leaves room for a faint tint: (120,
                    // 125, 140) has a spread of 20 and still counts as grey. One pixel above the
                    // limit fails the sticker.
                    if (b[3] > 200 && std::max({b[0], b[1], b[2]}) - std::min({b[0], b[1], b[2]}) > 30) ++tinted;
                }
            }
        }
        EXPECT_GT(colourful, 0) << "sticker " << n << " has no colour";
        EXPECT_EQ(tinted, 0) << "sticker " << n << "'s not-owned look is not grey";
    }
}

// The shelf lays the pictures out from their widths with 80-point gaps and
// a stock label after each; all must fit its 3610 x 146 content.
TEST(GamesPackStickers, ShelfPicturesAndLabelsFitTheShelf) {
    Image digit = must("stickRes/s_num0.png");
    float x = 0, prevW = 0, right = 0;
    for (int n = 1; n <= 19; ++n) {
        Image pic = must(format("stickRes/s_pic%d.png", n));
        float w = static_cast<float>(pic.w);
        // x is the picture's centre, so half of each neighbour's width joins the gap. With widths
        // of 100 the first centre is 110 and the second is 110 + 50 + 80 + 50 = 290.
        x = n == 1 ? w / 2 + 60 : x + prevW / 2 + 80 + w / 2;
        prevW = w;
        // Adds 20 points after the picture, 12 for the second digit and half a digit's width. For
        // a first picture 100 wide and digits 20 wide, the label ends at 160 + 20 + 12 + 10 = 202,
        // before the next picture starts at 240.
        right = x + w / 2 + 20 + 12 * 1 + static_cast<float>(digit.w) / 2.0f;  // a two-digit stock
        // Pictures are centred at height 68, so one up to 156 high stays under the top edge.
        EXPECT_LE(68 + static_cast<float>(pic.h) / 2.0f, 146) << "sticker " << n << " is too tall for the shelf";
    }
    // After the loop, right belongs to sticker 19, the last in the row, so this one check covers
    // the shelf's full width.
    EXPECT_LE(right, 3610);
}

}  // namespace
