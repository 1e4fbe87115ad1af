// Drawing every node kind the game relies on, headless, checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Files.h"
#include "engine/Layer.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "platform/OffscreenFrame.h"
#include "platform/Screenshot.h"
#include "platform/SdlPictureDecoder.h"

using eng::Director;
using eng::Vec2;

namespace {

// A scene with one element of each kind is built from small solid pictures, then rendered without
// a window and probed at single pixels. SetUp resets the shared Director, gives it a view, a
// decoder and an asset folder, writes the pictures, builds the scene and ticks once; this order
// counts, because sprites load their files as the scene is built. One test saves a screenshot at
// the design size and reads it back, the other renders to a wider surface to check the stretching.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::instance();
        d.reset();
        // Window and design space have the same size, so one design point is one pixel in the
        // screenshot.
        d.setView(eng::View::create("render test", eng::Size(1024, 768)));
        d.view()->setDesignResolution(eng::Size(1024, 768), eng::View::Fit::Stretch);
        d.pictures().setDecoder(std::make_shared<platform::SdlPictureDecoder>());
        eng::Files::setAssetRoots({assets_.path()});
        writeSolidPng(assets_.file("grey.png"), 4, 4, kGrey);
        writeSolidPng(assets_.file("red.png"), 40, 40, kRed);
        writeSolidPng(assets_.file("blue.png"), 40, 40, kBlue);
        writeSolidPng(assets_.file("green.png"), 200, 40, kGreen);
        // The two colours make mirroring visible, which a solid picture could not show.
        writePng(assets_.file("halves.png"), 40, 20, [](int x, int) { return x < 20 ? kYellow : kCyan; });
        buildScene();
        d.tick(1.0 / 60);
    }
    // The Director is one shared instance, so a scene left in it would reach the next test. This
    // runs before the asset folder is destroyed with the fixture.
    void TearDown() override { Director::instance().reset(); }

    std::shared_ptr<eng::Sprite> sprite(const std::string& file, Vec2 at) {
        auto s = eng::Sprite::create(file);
        EXPECT_TRUE(s) << file;
        s->setPosition(at);
        return s;
    }

    // Every element sits in its own area of the design space, centred on the
    // points that the checks below look at.
    void buildScene() {
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        scene->addChild(layer);

        auto bg = sprite("grey.png", Vec2(0, 0));
        bg->setAnchor(Vec2(0, 0));
        // The 4 x 4 picture is scaled by 256 and 192 to fill the design space. Every probe that
        // expects grey relies on it lying below the rest, at z -10.
        bg->setScale(1024 / 4.0f, 768 / 4.0f);
        layer->addChild(bg, -10);

        layer->addChild(sprite("red.png", Vec2(100, 600)));  // 80..120 x 580..620
        layer->addChild(sprite("halves.png", Vec2(250, 600)));
        auto mirrored = sprite("halves.png", Vec2(350, 600));
        // The picture spans 330..370, so flipping puts cyan on 330..350 and yellow on 350..370.
        mirrored->setFlippedX(true);
        layer->addChild(mirrored);
        auto hidden = sprite("blue.png", Vec2(450, 600));
        hidden->setVisible(false);
        layer->addChild(hidden);
        // Added first but drawn on top: z decides, not the order of adding.
        layer->addChild(sprite("red.png", Vec2(550, 600)), 2);   // 530..570
        layer->addChild(sprite("blue.png", Vec2(560, 600)), 1);  // 540..580

        auto bar = eng::ProgressBar::create("green.png");
        ASSERT_TRUE(bar);
        bar->setAnchor(Vec2(0, 0));
        bar->setPosition(100, 380);  // 100..300 x 380..420
        // Half of the 200 points is filled: green on 100..200, and the background shows on
        // 200..300.
        bar->setPercent(50);
        layer->addChild(bar);

        auto lines = eng::DrawNode::create();
        // The 5 is a radius, not a full width: the line covers y 395..405, and its round ends
        // reach x 395 and 605.
        lines->drawSegment(Vec2(400, 400), Vec2(600, 400), 5, eng::Color(1, 0, 0, 1));
        layer->addChild(lines);

        // A 200 x 100 window at (700, 350) onto 400 x 300 of blue.
        auto content = eng::Node::create();
        auto fill = sprite("blue.png", Vec2(0, 0));
        fill->setAnchor(Vec2(0, 0));
        // The 40 x 40 picture becomes 400 x 300, larger than the window both ways. The window
        // shows 700..900 x 350..450, so the probes at (800, 500) and (950, 400) must find grey.
        fill->setScale(10, 7.5f);
        content->addChild(fill);
        auto view = eng::ScrollView::create(eng::Size(200, 100), content);
        view->setInnerSize(eng::Size(400, 300));
        view->setPosition(700, 350);
        layer->addChild(view);

        Director::instance().runFirstScene(scene);
    }

    TempDir assets_;
};

struct Probe {
    const char* what;
    float x, y;  // design points
    SDL_Color expected;
};

const Probe kProbes[] = {
    {"sprite at its position", 100, 600, kRed},
    {"beside the sprite", 130, 600, kGrey},
    {"left half of a picture", 240, 600, kYellow},
    {"right half of a picture", 260, 600, kCyan},
    {"left half of the mirrored picture", 340, 600, kCyan},
    {"right half of the mirrored picture", 360, 600, kYellow},
    {"hidden sprite", 450, 600, kGrey},
    {"higher z over lower z", 555, 600, kRed},
    {"lower z where it is uncovered", 575, 600, kBlue},
    {"progress bar's filled left half", 150, 400, kGreen},
    {"progress bar's empty right half", 250, 400, kGrey},
    {"segment's middle", 500, 400, kRed},
    {"segment within its radius", 500, 404, kRed},
    {"segment beyond its radius", 500, 408, kGrey},
    {"segment's round cap", 396, 400, kRed},
    {"beyond the cap", 607, 400, kGrey},
    {"scroll view content inside the viewport", 800, 400, kBlue},
    {"content above the viewport", 800, 500, kGrey},
    {"content right of the viewport", 950, 400, kGrey},
};

TEST_F(RenderTest, ScreenshotShowsEveryElementWhereItBelongs) {
    TempDir out;
    std::string png = out.file("frame.png");
    ASSERT_TRUE(platform::saveScreenshot(png));
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    EXPECT_EQ(img->w, 1024);
    EXPECT_EQ(img->h, 768);
    for (const auto& p : kProbes) {
        // Design y grows upwards and picture rows grow downwards, so y 600 is read from row 168.
        SDL_Color c = pixelAt(img, static_cast<int>(p.x), static_cast<int>(768 - p.y));
        EXPECT_TRUE(near(c, p.expected)) << p.what << ": got " << describe(c) << ", want " << describe(p.expected);
    }
    SDL_FreeSurface(img);
}

// Keeping the proportions would scale by 0.9375 both ways, leaving the scene 960 pixels wide with
// 160 bare pixels on either side, and the corners would not be grey.
TEST_F(RenderTest, WiderOutputStretchesWithoutBorders) {
    auto frame = platform::OffscreenFrame::create(1280, 720);
    ASSERT_TRUE(frame);
    frame->render();
    SDL_Surface* s = frame->surface();
    // The background reaches every corner: no letterbox bars.
    for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}}) {
        SDL_Color c = pixelAt(s, x, y);
        EXPECT_TRUE(near(c, kGrey)) << "corner " << x << "," << y << ": " << describe(c);
    }
    // x scales by 1.25 and y by 0.9375: the red sprite (80..120 x 580..620)
    // spans pixels 100..150 across and 139..176 down.
    EXPECT_TRUE(near(pixelAt(s, 145, 158), kRed)) << describe(pixelAt(s, 145, 158));
    // Back in design points this is (83.2, 616.5), just inside the sprite's upper left corner. The
    // next probe, at 155 / 1.25 = 124, is just past its right edge at 120.
    EXPECT_TRUE(near(pixelAt(s, 104, 142), kRed)) << describe(pixelAt(s, 104, 142));
    EXPECT_TRUE(near(pixelAt(s, 155, 158), kGrey)) << describe(pixelAt(s, 155, 158));
    // The segment keeps its place under the uneven scale: y 400 → pixel 345.
    EXPECT_TRUE(near(pixelAt(s, 625, 345), kRed)) << describe(pixelAt(s, 625, 345));
}

}  // namespace
