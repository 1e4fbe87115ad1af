#pragma once
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/ScreenChanges.h"

namespace eng {

// Colour, depth and stencil bits asked of the drawing surface.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The window the design space is shown in. Stretching scales each axis
// on its own, so the whole design area fills the frame; letterboxing scales
// both alike and centres the design area, with borders where it is narrower.
class View {
public:
    enum class Fit { Stretch, Letterbox };

    static std::shared_ptr<View> create(const std::string& title, Size frame = Size(1024, 768));
    View(std::string title, Size frame) : title_(std::move(title)), frame_(frame) {}

    const std::string& title() const { return title_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size s) {
        frame_ = s;
        ScreenChanges::mark();
    }
    void setDesignResolution(Size design, Fit fit);
    Size designSize() const { return design_; }
    Fit fit() const { return fit_; }
    float scaleX() const { return design_.width > 0 ? frame_.width / design_.width : 1; }
    float scaleY() const { return design_.height > 0 ? frame_.height / design_.height : 1; }
    // Where the design area lies in the frame, in frame pixels from the top left.
    Rect shownArea() const;
    // A frame pixel measured from the top left, as design points from the bottom left.
    Vec2 toDesign(Vec2 framePoint) const;

private:
    std::string title_;
    Size frame_;
    Size design_{1024, 768};
    Fit fit_ = Fit::Stretch;
};

}  // namespace eng
