// A finger on the window lands on the design point that is drawn under it,
// whether the view stretches the design area or keeps its shape with borders.
#include <gtest/gtest.h>

#include "engine/View.h"

namespace {

struct Case {
    const char* what;
    eng::View::Fit fit;
    eng::Size frame;
    eng::Vec2 finger;  // frame pixels from the top left
    eng::Vec2 design;  // design points from the bottom left
};

const Case kCases[] = {
    {"stretchTopLeft", eng::View::Fit::Stretch, {1280, 800}, {0, 0}, {0, 768}},
    {"stretchMiddle", eng::View::Fit::Stretch, {1280, 800}, {640, 400}, {512, 384}},
    {"stretchBottomRight", eng::View::Fit::Stretch, {1280, 800}, {1280, 800}, {1024, 0}},
    // 1280 x 800 shows 4:3 as 1066.7 x 800 with borders of 106.7 on either side.
    {"boxedLeftEdge", eng::View::Fit::Letterbox, {1280, 800}, {106.6667f, 800}, {0, 0}},
    {"boxedMiddle", eng::View::Fit::Letterbox, {1280, 800}, {640, 400}, {512, 384}},
    {"boxedRightEdge", eng::View::Fit::Letterbox, {1280, 800}, {1173.3333f, 0}, {1024, 768}},
    // A tall window: borders above and below.
    {"boxedTall", eng::View::Fit::Letterbox, {1024, 1000}, {0, 116}, {0, 768}},
    {"boxedBorderIsOutside", eng::View::Fit::Letterbox, {1280, 800}, {50, 400}, {-54.4f, 384}},
};

class ViewFit : public ::testing::TestWithParam<Case> {};

TEST_P(ViewFit, FingerLandsOnTheDrawnDesignPoint) {
    const Case& c = GetParam();
    eng::View view("test", c.frame);
    view.setDesignResolution(eng::Size(1024, 768), c.fit);
    eng::Vec2 p = view.toDesign(c.finger);
    EXPECT_NEAR(p.x, c.design.x, 0.01);
    EXPECT_NEAR(p.y, c.design.y, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Fits, ViewFit, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace
