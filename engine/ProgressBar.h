#pragma once
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

// A picture shown from its left edge up to a percentage of its width.
class ProgressBar : public Node {
public:
    static std::shared_ptr<ProgressBar> create(const std::string& file);
    const char* kind() const override { return "progress"; }
    float percent() const { return percent_; }
    void setPercent(float p);
    std::string file() const;
    void draw(Canvas& canvas, const Affine& toWorld) override;

private:
    std::shared_ptr<SpriteFrame> frame_;
    float percent_ = 0;
};

}  // namespace eng
