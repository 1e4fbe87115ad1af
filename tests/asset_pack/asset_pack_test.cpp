// Checks on the generated asset pack that a program can make: picture sizes,
// frame sequences, how the find-the-goods pieces fit together, the reward
// pictures of the sticker pools, and that every sound is an MP3.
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
#include <memory>
#include <string>
#include <vector>

#include "PackPicture.h"
#include "engine/PropertyList.h"

namespace {

const std::string kAssets = ZOO_ASSET_DIR;

std::string fmt(const char* pattern, int a) { return packName(pattern, a); }
std::string fmt(const char* pattern, int a, int b) { return packName(pattern, a, b); }

using Picture = PackPicture;
// A picture that cannot be read fails the test here but comes back with size 0 by 0, so loops that
// go on to measure or read pixels skip it first where that matters.
Picture need(const std::string& rel) { return PackPicture::need(rel); }

bool sameSize(const Picture& a, const Picture& b) { return a.w == b.w && a.h == b.h; }

// The size comes first because a 2x3 and a 3x2 picture can hold the same bytes. Every byte counts,
// alpha included, and an unreadable picture differs from any that loaded.
bool samePixels(const Picture& a, const Picture& b) { return sameSize(a, b) && a.rgba == b.rgba; }

std::string sizeText(const Picture& p) { return std::to_string(p.w) + "x" + std::to_string(p.h); }

// Half-up rounding of a picture's corner when its centre lies on a half point.
int corner(double centre, int size) { return static_cast<int>(std::floor(centre - size / 2.0 + 0.5)); }

// Each key is both the folder and the start of the file name: m_lh leads to
// mainRes/m_lh/m_lh1.png.
const char* kAnimalKeys[] = {"m_lh", "m_sz", "m_dx", "m_x",  "m_cjl", "m_ds", "m_xm", "m_tn",
                             "m_ey", "m_qe", "m_hm", "m_hs", "m_hz",  "m_bm", "m_m",  "m_ml"};

// ---------------------------------------------------------------------------

TEST(AssetPackPictures, FullScreenPicturesAre1024By768) {
    for (const char* rel : {"mainRes/m_bg1.png", "mainRes/m_bg2.png", "mainRes/m_bg3.png", "mainRes/m_bg4.png",
                            "findRes/f_bg1.png", "findRes/f_bg2.png", "findRes/f_bg3.png", "wonderful/w_bg1.png"}) {
        Picture p = need(rel);
        EXPECT_EQ(p.w, 1024) << rel;
        EXPECT_EQ(p.h, 768) << rel;
    }
}

// The screens are laid out around these pictures: a replacement must keep
// its size, or panels, buttons and decorations would overlap or leave gaps.
TEST(AssetPackPictures, LayoutPicturesKeepTheirSizes) {
    // A picture and the exact size the layout gives it, in pixels.
    struct Pinned {
        const char* rel;
        int w, h;
    };
    const Pinned pinned[] = {
        {"findRes/f_dt.png", 190, 130},       {"wonderful/w_bg2.png", 620, 620}, {"mainRes/m_yl.png", 130, 170},
        {"mainRes/m_pd.png", 300, 140},       {"mainRes/m_pen.png", 320, 100},   {"mainRes/m_shu.png", 190, 230},
        {"mainRes/m_tz1.png", 120, 104},      {"foodRes/fd_home.png", 110, 100}, {"mainRes/m_ch_btn.png", 124, 96},
        {"particles/right_star.png", 64, 64},
    };
    for (const Pinned& p : pinned) {
        Picture pic = need(p.rel);
        // Width and height are tested together so that one message shows the whole size found and
        // the whole size wanted.
        EXPECT_TRUE(pic.w == p.w && pic.h == p.h)
            << p.rel << " is " << sizeText(pic) << ", the layout wants " << p.w << "x" << p.h;
    }
}

// Pictures shown at the same spot in turn share one size.
TEST(AssetPackPictures, InterchangeablePicturesShareOneSize) {
    // The Chinese name cards, the English name cards and the first pictures of the five pop-ups.
    // Sizes must agree within a group; the groups are not compared with one another.
    std::vector<std::vector<std::string>> groups(3);
    for (int n = 1; n <= 16; ++n) {
        groups[0].push_back(fmt("mainRes/m_zp/m_ch%d.png", n));
        groups[1].push_back(fmt("mainRes/m_zp/m_en%d.png", n));
    }
    for (int g = 1; g <= 5; ++g) groups[2].push_back(fmt("mainRes/m_pop/m_pop%d_1.png", g));
    for (const auto& group : groups) {
        Picture first = need(group.front());
        for (const std::string& rel : group) {
            Picture p = need(rel);
            EXPECT_TRUE(sameSize(p, first))
                << rel << " is " << sizeText(p) << ", " << group.front() << " " << sizeText(first);
        }
    }
}

// An animation stored as numbered pictures, counted from 1.
struct Sequence {
    std::string prefix;  // frame n is prefix + n + ".png"
    int frames;
};

// Lists 28 animations: 16 animals, the selection frame, 5 pop-ups, 3 reward figures and 3 stars.
// The frame counts are written here by hand, so an animation that grows or shrinks needs its
// number changed too.
std::vector<Sequence> sequences() {
    std::vector<Sequence> out;
    for (const char* key : kAnimalKeys) out.push_back({std::string("mainRes/") + key + "/" + key, 7});
    out.push_back({"mainRes/m_zp/m_kuang", 8});
    for (int g = 1; g <= 5; ++g) out.push_back({fmt("mainRes/m_pop/m_pop%d_", g), 8});
    out.push_back({"wonderful/w_cg/w_cg", 9});
    out.push_back({"wonderful/w_lh/w_lh", 9});
    out.push_back({"wonderful/w_cjl/w_cjl", 9});
    // The number is used twice, for the folder and for the file: 2 gives
    // wonderful/w_star2/w_star2_, whose first frame is w_star2_1.png.
    for (int i = 1; i <= 3; ++i) out.push_back({fmt("wonderful/w_star%d/w_star%d_", i, i), 9});
    return out;
}

TEST(AssetPackPictures, EveryFrameHasTheSizeOfFrameOneAndTheSequenceMoves) {
    for (const Sequence& seq : sequences()) {
        Picture first = need(seq.prefix + "1.png");
        // need() has already reported the missing frame, and comparing the others with an empty
        // picture would just repeat the failure.
        if (!first.ok()) continue;
        bool moves = false;
        for (int n = 2; n <= seq.frames; ++n) {
            std::string rel = seq.prefix + std::to_string(n) + ".png";
            Picture p = need(rel);
            EXPECT_TRUE(sameSize(p, first)) << rel << " is " << sizeText(p) << ", frame 1 " << sizeText(first);
            // One readable frame that differs from frame 1 is enough; a frame that failed to load
            // does not count as movement.
            moves = moves || (p.ok() && !samePixels(p, first));
        }
        EXPECT_TRUE(moves) << seq.prefix << " shows the same picture in every frame";
    }
}

// Measures frame 1 alone, since the test of the sequences holds the other frames to the same size.
// The shorter side must reach 100 for a finger, and the longer side may not pass 260.
TEST(AssetPackPictures, MapAnimalsAreBigEnoughToTapAndFitTheMap) {
    for (const char* key : kAnimalKeys) {
        Picture p = need(std::string("mainRes/") + key + "/" + key + "1.png");
        EXPECT_GE(std::min(p.w, p.h), 100) << key << " is " << sizeText(p);
        EXPECT_LE(std::max(p.w, p.h), 260) << key << " is " << sizeText(p);
    }
}

TEST(AssetPackPictures, ButtonPairsHaveOneSizeAndLookDifferent) {
    // the language buttons replace one another in place, so they must cover each other
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"mainRes/m_tz1.png", "mainRes/m_tz2.png"},
        {"foodRes/fd_home.png", "foodRes/fd_home1.png"},
        {"mainRes/m_ch_btn.png", "mainRes/m_en_btn.png"},
    };
    // Level 1 has three items to find and levels 2 and 3 have four, which adds 11 pairs to the
    // three above. These counts must agree with the items in findPictures().
    for (int level = 1; level <= 3; ++level)
        for (int k = 1; k <= (level == 1 ? 3 : 4); ++k)
            pairs.push_back({fmt("findRes/f_pic%d_%d.png", level, k), fmt("findRes/f_pic%d_%d_sel.png", level, k)});
    for (const auto& [normal, other] : pairs) {
        Picture a = need(normal);
        Picture b = need(other);
        EXPECT_TRUE(sameSize(a, b)) << normal << " " << sizeText(a) << " vs " << other << " " << sizeText(b);
        // A pair that looks the same would give the player no sign that the button was pressed or
        // the state had changed.
        EXPECT_FALSE(samePixels(a, b)) << other << " looks exactly like " << normal;
    }
}

TEST(AssetPackPictures, NameCardsSitInsideTheSelectionFrame) {
    // the card is shown 25 points below the centre of the frame's last picture
    Picture frame = need("mainRes/m_zp/m_kuang8.png");
    for (int n = 1; n <= 16; ++n) {
        for (const char* pattern : {"mainRes/m_zp/m_ch%d.png", "mainRes/m_zp/m_en%d.png"}) {
            std::string rel = fmt(pattern, n);
            Picture card = need(rel);
            if (!card.ok() || !frame.ok()) continue;
            EXPECT_LE(card.w, frame.w) << rel;
            // Half the card's height plus the 25 points of offset is how far it reaches below the
            // frame's centre. A card 100 high reaches 75, so the frame must be at least 150 high.
            EXPECT_LE(25 + card.h / 2.0, frame.h / 2.0) << rel << " hangs out below the frame";
        }
    }
}

// ---------------------------------------------------------------------------
// find the goods

struct FindPicture {
    int level;  // 1..3, as in the file names
    // The middle of the file names: num with item 1 gives f_num1.png for the found look and
    // f_num_y1.png for the one still missing.
    const char* target;
    std::vector<std::pair<double, double>> items;  // item centres, bottom-left origin
    double panelY;                                 // panel centre at rest
    // Panel centres from left to right, in ascending order, as the overlap check subtracts each
    // from the next.
    std::vector<double> panelX;
};

// The layout of the three find-the-goods pictures as numbers, shared by the tests below. Moving an
// item or a panel in the game means changing it here as well, or the tests measure the wrong spot.
const std::vector<FindPicture>& findPictures() {
    static const std::vector<FindPicture> pictures = {
        {1, "mx", {{827, 566}, {790, 395}, {316.5, 419.5}}, 78, {235, 512, 789}},
        {2, "num", {{749.5, 243}, {178.5, 545}, {532.5, 535.5}, {779.5, 595}}, 72, {207.5, 422, 636.5, 851}},
        {3, "word", {{799, 356.5}, {639, 704}, {216, 467.5}, {487, 237.5}}, 72, {207.5, 422, 636.5, 851}},
    };
    return pictures;
}

// The two looks replace each other inside a panel, so they need one size no larger than the panel,
// and they must differ for the player to see that an item was found.
TEST(AssetPackFind, TargetLooksShareASizeAndFitThePanel) {
    Picture panel = need("findRes/f_dt.png");
    for (const FindPicture& fp : findPictures()) {
        for (size_t k = 1; k <= fp.items.size(); ++k) {
            std::string foundName = "findRes/f_" + std::string(fp.target) + std::to_string(k) + ".png";
            std::string missingName = "findRes/f_" + std::string(fp.target) + "_y" + std::to_string(k) + ".png";
            Picture found = need(foundName);
            Picture missing = need(missingName);
            EXPECT_TRUE(sameSize(found, missing)) << foundName << " " << sizeText(found) << " vs " << sizeText(missing);
            EXPECT_LE(found.w, panel.w) << foundName << " is wider than the panel";
            EXPECT_LE(found.h, panel.h) << foundName << " is taller than the panel";
            EXPECT_FALSE(samePixels(found, missing)) << missingName << " looks found already";
        }
    }
}

TEST(AssetPackFind, PanelsAtRestStayOnScreenAndApart) {
    Picture panel = need("findRes/f_dt.png");
    for (const FindPicture& fp : findPictures()) {
        // With the pinned panel height of 130, the lowest centre of 72 leaves the bottom edge at
        // 7.
        EXPECT_GE(fp.panelY - panel.h / 2.0, 0.0) << "panels of picture " << fp.level << " hang below the screen";
        // Neighbours are apart when the distance of their centres is at least one panel width. For
        // levels 2 and 3 that is 214.5 against the pinned width of 190.
        for (size_t i = 1; i < fp.panelX.size(); ++i)
            EXPECT_LE(panel.w, fp.panelX[i] - fp.panelX[i - 1]) << "panels of picture " << fp.level << " overlap";
    }
}

TEST(AssetPackFind, TrayAtRestSitsOnTheBottomEdge) {
    Picture tray = need("findRes/f_pic1.png");
    // The height of the tray's centre at rest. With the tolerance of 1 below, tray heights from
    // 159 to 163 pass.
    const double centre = 80.5;
    EXPECT_NEAR(centre - tray.h / 2.0, 0.0, 1.0) << "tray is " << sizeText(tray);
    EXPECT_GE(tray.w, 1024) << "tray is " << sizeText(tray);
}

// Lays each item over its background at the place the game shows it and compares the colours, so
// that an item blends in and its outline does not give it away.
TEST(AssetPackFind, ItemPicturesMatchTheBackgroundUnderThem) {
    Picture tray = need("findRes/f_pic1.png");
    for (const FindPicture& fp : findPictures()) {
        Picture bg = need(fmt("findRes/f_bg%d.png", fp.level));
        if (!bg.ok()) continue;
        for (size_t k = 1; k <= fp.items.size(); ++k) {
            std::string rel = fmt("findRes/f_pic%d_%d.png", fp.level, static_cast<int>(k));
            Picture item = need(rel);
            if (!item.ok()) continue;
            auto [cx, cy] = fp.items[k - 1];
            // A width of 100 centred on 316.5 starts at 266.5, which rounds up to column 267; a
            // width of 101 starts exactly at 266.
            int x0 = corner(cx, item.w);
            // Item centres count up from the bottom while picture rows count down from the top, so
            // the height is turned over first: 566 in a background 768 high becomes 202.
            int y0 = corner(bg.h - cy, item.h);
            // This has to stop the test, because at() checks no bounds and the loops below would
            // read outside the background.
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + item.w <= bg.w && y0 + item.h <= bg.h)
                << rel << " leaves the screen";
            // The tray rests on the bottom edge, so its height is also where its top lies. The
            // item's lower edge must not be below that, give or take one point.
            EXPECT_GE(cy - item.h / 2.0, tray.h - 1.0) << rel << " lies under the tray";
            long opaque = 0;
            double diff = 0;
            for (int y = 0; y < item.h; ++y) {
                for (int x = 0; x < item.w; ++x) {
                    const uint8_t* p = item.at(x, y);
                    // Soft edges and transparent pixels let the background through when drawn, so
                    // their stored colour says nothing about a mismatch.
                    if (p[3] < 250) continue;
                    const uint8_t* q = bg.at(x0 + x, y0 + y);
                    ++opaque;
                    diff += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                }
            }
            // At least a fifth of the pixels must be solid, 2000 for a 100x100 item. Otherwise an
            // almost empty picture could pass the colour check on a handful of pixels.
            EXPECT_GE(opaque, static_cast<long>(item.w) * item.h / 5) << rel << " shows too little";
            // Keeps the division below from dividing by zero when no pixel is solid.
            if (opaque > 0) {
                // The mean difference per colour channel, on a scale of 0 to 255. If each solid
                // pixel is off by 5 in red, green and blue, the sum is 15 per pixel and the mean
                // 5, which passes.
                EXPECT_LT(diff / (3.0 * static_cast<double>(opaque)), 6.0) << rel << " differs from the background under it";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// reward screen

TEST(AssetPackReward, StickerPicturesAndWordsExistForEveryPoolEntry) {
    // The number of stickers in the pools of levels 1, 2 and 3, 19 in all. A sticker added to a
    // pool needs its number raised here to be checked.
    const int poolSize[] = {3, 8, 8};
    Picture panel = need("wonderful/w_bg2.png");
    Picture firstPic = need("wonderful/w_pic1_1.png");
    Picture firstWord = need("wonderful/w_word1_1.png");
    for (int level = 1; level <= 3; ++level) {
        // Starts empty for each level, so the first sticker has nothing to repeat; from then on
        // each is compared with its neighbour.
        Picture previous;
        for (int k = 1; k <= poolSize[level - 1]; ++k) {
            std::string picName = fmt("wonderful/w_pic%d_%d.png", level, k);
            std::string wordName = fmt("wonderful/w_word%d_%d.png", level, k);
            Picture pic = need(picName);
            Picture word = need(wordName);
            EXPECT_TRUE(sameSize(pic, firstPic)) << picName << " is " << sizeText(pic);
            EXPECT_TRUE(sameSize(word, firstWord)) << wordName << " is " << sizeText(word);
            EXPECT_FALSE(samePixels(pic, previous)) << picName << " repeats the sticker before it";
            previous = pic;
        }
    }
    // the sticker (508, 343) and its word (554, 176) lie on the panel, which lies on the screen
    EXPECT_LE(panel.w, 1024);
    EXPECT_LE(panel.h, 768);
    // The panel is centred on the screen at (512, 384). At its pinned size of 620 by 620 it spans
    // 202 to 822 across and 74 to 694 upwards.
    const double left = 512 - panel.w / 2.0, right = 512 + panel.w / 2.0;
    const double bottom = 384 - panel.h / 2.0, top = 384 + panel.h / 2.0;
    // Checking the first sticker covers all, as the loop holds the others to its size. With those
    // edges it can be up to 612 wide, limited by the left side, and 538 high, limited by the
    // bottom.
    EXPECT_TRUE(508 - firstPic.w / 2.0 >= left && 508 + firstPic.w / 2.0 <= right && 343 - firstPic.h / 2.0 >= bottom &&
                343 + firstPic.h / 2.0 <= top)
        << "sticker " << sizeText(firstPic) << " leaves the panel " << sizeText(panel);
    // The word sits right of the centre and low, so the right and bottom edges limit it: at most
    // 536 wide and 204 high.
    EXPECT_TRUE(554 - firstWord.w / 2.0 >= left && 554 + firstWord.w / 2.0 <= right &&
                176 - firstWord.h / 2.0 >= bottom && 176 + firstWord.h / 2.0 <= top)
        << "word " << sizeText(firstWord) << " leaves the panel " << sizeText(panel);
}

// ---------------------------------------------------------------------------
// particles and sounds

std::string readFile(const std::string& rel) {
    // Binary mode keeps the sound bytes as they are. A file that cannot be opened reads as an
    // empty text, which the callers test for.
    std::ifstream in(kAssets + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the game's own reader makes of a description; empty when it cannot read it.
std::string plistValue(const std::string& text, const std::string& key) {
    auto list = eng::PropertyList::parse(text);
    return list ? list->text(key) : std::string();
}

TEST(AssetPackParticles, StarBurstEndsByItselfAndHasItsPicture) {
    std::string text = readFile("right_star.plist");
    ASSERT_FALSE(text.empty()) << "right_star.plist is missing";
    std::string texture = plistValue(text, "texture");
    ASSERT_FALSE(texture.empty()) << "right_star.plist names no texture";
    // The texture is named relative to the pack's root, so it can be loaded like any other
    // picture; a failed load fails the test.
    need(texture);
    double emit = std::atof(plistValue(text, "emitSeconds").c_str());
    // The longest a single particle can live: its base life plus the full variation.
    double life = std::atof(plistValue(text, "life").c_str()) + std::atof(plistValue(text, "lifeVar").c_str());
    EXPECT_GE(emit, 0.0) << "the burst must stop emitting";
    // The last particle may be born just as emission ends, so the burst can last for both times
    // together. Emitting for 0.2 s with a life of 0.5 and a variation of 0.1 gives 0.8 s, which
    // passes.
    EXPECT_LT(emit + life, 1.0) << "the burst lasts too long";
}

// Names 54 files: 16 animal names spoken in two languages and 22 effects and tunes. The list is
// kept by hand, so a new sound is checked once it is added here.
std::vector<std::string> soundNames() {
    std::vector<std::string> out;
    for (int i = 1; i <= 16; ++i) {
        out.push_back(fmt("music/mu_ch%d.mp3", i));
        out.push_back(fmt("music/mu_en%d.mp3", i));
    }
    for (const char* name :
         {"zoo_button",    "zoo_good",      "zoo_star",      "zoo_pass",     "zoo_wrong",     "zoo_bath",
          "zoo_monkey",    "zoo_tiger",     "zoo_panda",     "zoo_elephant", "zoo_hippo",     "zoo_horse",
          "zoo_crocodile", "zoo_seal",      "zoo_zebra",     "zoo_bgm",      "zoo_game1_bgm", "zoo_game2_bgm",
          "zoo_game3_bgm", "zoo_game4_bgm", "zoo_game5_bgm", "zoo_stick_bgm"})
        out.push_back(std::string("music/") + name + ".mp3");
    return out;
}

TEST(AssetPackSounds, EverySoundIsAnMp3) {
    for (const std::string& rel : soundNames()) {
        std::string data = readFile(rel);
        // Stops the test on a missing or tiny file, which also guarantees that the bytes read
        // below exist.
        ASSERT_GT(data.size(), 1000u) << rel << " is missing or empty";
        // char may be signed, and then 0xff would compare as -1; the cast makes the byte tests
        // work on every platform.
        auto b0 = static_cast<uint8_t>(data[0]), b1 = static_cast<uint8_t>(data[1]);
        bool id3 = data.compare(0, 3, "ID3") == 0;
        // An MP3 without an ID3 tag starts straight with a frame, whose first eleven bits are all
        // set. For the bytes ff fb, fb & e0 is e0, so they pass.
        bool frameSync = b0 == 0xff && (b1 & 0xe0) == 0xe0;
        EXPECT_TRUE(id3 || frameSync) << rel << " is not an MP3";
    }
}

}  // namespace
