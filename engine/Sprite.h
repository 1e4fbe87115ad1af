#pragma once
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace eng {

// A node that shows a picture, or nothing until it is given a frame.
class Sprite : public Node {
public:
    // Null when the picture cannot be loaded.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createEmpty(Size size = Size());
    const char* kind() const override { return "sprite"; }

    void setFrame(std::shared_ptr<SpriteFrame> frame);
    const std::shared_ptr<SpriteFrame>& frame() const { return frame_; }
    // The picture shown now, or empty.
    std::string file() const;
    // The part of the picture shown now that is not transparent, placed in
    // the parent's space; the bounding box when no picture is shown.
    Rect drawnBox() const;
    void setColor(const Color& c);
    Color color() const { return color_; }

    void draw(Canvas& canvas, const Affine& toWorld) override;

protected:
    bool drawsInsideItself() const override { return true; }

private:
    std::shared_ptr<SpriteFrame> frame_;
    Color color_;
};

}  // namespace eng
