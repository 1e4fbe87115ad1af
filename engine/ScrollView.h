#pragma once
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/TouchListener.h"

namespace eng {

// A window onto a larger content node that the finger drags around. It
// does not swallow touches, so the scene's own listener hears them too.
class ScrollView : public Node {
public:
    // Draws only its children.
    bool drawsItself() const override { return false; }
    enum class Direction { Horizontal, Vertical, Both };

    static std::shared_ptr<ScrollView> create(Size viewSize, std::shared_ptr<Node> content = nullptr);
    const char* kind() const override { return "scrollview"; }

    void setContent(std::shared_ptr<Node> content);
    Node* content() const { return content_.get(); }
    void setViewSize(Size s) { setContentSize(s); }
    Size viewSize() const { return contentSize(); }
    // The size of the content area (the content node's size).
    void setInnerSize(Size s);
    Size innerSize() const;

    // Where the content's lower-left corner lies relative to the view's.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset, bool animated = false);
    Vec2 minOffset() const;
    Vec2 maxOffset() const { return Vec2(0, 0); }

    void setDirection(Direction d) { direction_ = d; }
    Direction direction() const { return direction_; }
    void setTouchEnabled(bool e);
    bool touchEnabled() const { return touchEnabled_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    // Whether the content may be pulled past its edges, springing back after.
    void setBounces(bool b) { bounces_ = b; }
    void updateInsets() {}
    bool dragging() const { return dragging_; }
    bool moving() const;

    void onEnter() override;
    void onExit() override;
    void visit(Canvas& canvas, const Affine& parentToWorld) override;

private:
    void applyOffset(Vec2 o);
    Vec2 constrain(Vec2 delta) const;
    Vec2 clampToEdges(Vec2 o) const;
    void step(float dt);
    bool began(const Touch& t);
    void moved(const Touch& t);
    void ended(const Touch& t);

    std::shared_ptr<Node> content_;
    std::shared_ptr<TouchListener> listener_;
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Both;
    Vec2 offset_;
    Vec2 velocity_;
    // Where the content was at each event of the current drag, by the view's own clock.
    struct Sample {
        double time;
        Vec2 offset;
    };
    std::vector<Sample> recent_;
    double clock_ = 0;
    bool touchEnabled_ = true;
    bool bounces_ = true;
    bool dragging_ = false;
    bool gliding_ = false;
    bool tweening_ = false;
    Vec2 tweenFrom_, tweenTo_;
    float tweenTime_ = 0;
};

}  // namespace eng
