/*
 * Moves a content node behind a clipping window by finger, by glide and by tween. While a touch is
 * down, its events shift the offset and record timed samples; once it lifts, ended() turns the
 * samples into a speed and step(), run each frame, carries the motion on. Offset changes pass
 * through applyOffset(), which places the content and tells the delegate. The dragging, gliding
 * and tweening flags decide what step() does, and a new touch cancels both kinds of automatic
 * motion.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Canvas.h"
#include "engine/Director.h"

namespace eng {

namespace {
constexpr float kTweenSeconds = 0.15f;
// Applied once per step() whatever its dt, so a glide starting at 10 points per frame drops below
// kGlideStop on the 36th step.
constexpr float kGlideDecay = 0.92f;  // per frame
constexpr float kGlideStop = 0.5f;    // points per frame
// The glide takes the finger's speed over this last stretch before the lift,
// so a finger that rested there lets the content stop where it is.
constexpr double kGlideWindow = 0.1;
constexpr double kGlideFrame = 1.0 / 60;  // the glide moves by its speed once a frame
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, std::shared_ptr<Node> content) {
    auto v = std::make_shared<ScrollView>();
    v->setAnchor(Vec2(0, 0));
    v->setContentSize(viewSize);
    v->setContent(content ? content : Node::create());
    return v;
}

void ScrollView::setContent(std::shared_ptr<Node> content) {
    // The old content has to leave the tree before content_ is overwritten, as the pointer is what
    // identifies it to removeChild().
    if (content_) removeChild(content_, true);
    content_ = std::move(content);
    if (!content_) return;
    content_->setAnchor(Vec2(0, 0));
    // New content takes over the current scroll position; the offset itself does not change, so
    // the delegate is not told.
    content_->setPosition(offset_);
    addChild(content_, 0, content_->tag());
}

void ScrollView::setInnerSize(Size s) {
    if (content_) content_->setContentSize(s);
}

Size ScrollView::innerSize() const { return content_ ? content_->contentSize() : Size(); }

// A view 300 wide over content 800 wide gives -500. Content smaller than the view gives 0, which
// keeps the lower bound at or below maxOffset(), as std::clamp requires.
Vec2 ScrollView::minOffset() const {
    Size in = innerSize(), view = viewSize();
    return Vec2(std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height));
}

Vec2 ScrollView::clampToEdges(Vec2 o) const {
    Vec2 lo = minOffset(), hi = maxOffset();
    return Vec2(std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y));
}

// An animated call only records the tween; step() does the moving from the next frame on. The
// target may lie past an edge: with bounces off applyOffset() clamps it, otherwise step() springs
// it back afterwards.
void ScrollView::setOffset(Vec2 o, bool animated) {
    if (animated) {
        tweenFrom_ = offset_;
        tweenTo_ = o;
        tweenTime_ = 0;
        tweening_ = true;
        gliding_ = false;
        return;
    }
    tweening_ = false;
    applyOffset(o);
}

void ScrollView::applyOffset(Vec2 o) {
    if (!bounces_) o = clampToEdges(o);
    offset_ = o;
    if (content_) content_->setPosition(o);
    if (delegate_) delegate_->scrolled(this);
}

Vec2 ScrollView::constrain(Vec2 d) const {
    if (direction_ == Direction::Horizontal) d.y = 0;
    if (direction_ == Direction::Vertical) d.x = 0;
    return d;
}

void ScrollView::setTouchEnabled(bool e) {
    touchEnabled_ = e;
    if (!e) {
        dragging_ = false;
        gliding_ = false;
    }
}

bool ScrollView::moving() const { return dragging_ || gliding_ || tweening_; }

// The listener is made once and reused when the node enters again. Its callbacks hold a bare this,
// so onExit() takes it off the dispatcher.
void ScrollView::onEnter() {
    Node::onEnter();
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->setSwallows(false);
        listener_->onBegan = [this](const Touch& t) { return began(t); };
        listener_->onMoved = [this](const Touch& t) { moved(t); };
        listener_->onEnded = [this](const Touch& t) { ended(t); };
    }
    if (!listener_->registered()) Director::instance().events().add(listener_, this);
    scheduleEveryFrame("scroll", [this](float dt) { step(dt); });
}

void ScrollView::onExit() {
    if (listener_) Director::instance().events().remove(listener_);
    unschedule("scroll");
    // Cleared so that a view entering a scene again does not resume an old drag or glide.
    dragging_ = gliding_ = tweening_ = false;
    Node::onExit();
}

bool ScrollView::began(const Touch& t) {
    if (!touchEnabled_) return false;
    // A hidden ancestor hides this view too, so the whole parent chain has to be visible.
    for (Node* n = this; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    Rect area(0, 0, viewSize().width, viewSize().height);
    if (!area.contains(toLocal(t.location))) return false;
    dragging_ = true;
    gliding_ = false;
    tweening_ = false;
    velocity_ = Vec2();
    recent_.assign(1, Sample{clock_, offset_});
    return true;
}

void ScrollView::moved(const Touch& t) {
    if (!dragging_ || !touchEnabled_) return;
    Vec2 d = constrain(t.location - t.previous);
    applyOffset(offset_ + d);
    recent_.push_back(Sample{clock_, offset_});
    // Only the last sample before the window is needed, to know where the window began.
    size_t old = 0;
    while (old + 1 < recent_.size() && recent_[old + 1].time <= clock_ - kGlideWindow) ++old;
    // With samples at 0, 0.05 and 0.12 and the clock at 0.2, the window begins at 0.1: the first
    // is erased and 0.05 stays as the base.
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(old));
}

void ScrollView::ended(const Touch&) {
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = Vec2();
    if (!recent_.empty()) {
        // The content stays put between events: at the window's start it was where the last earlier event left it.
        double from = clock_ - kGlideWindow;
        const Sample* base = &recent_.front();
        for (const Sample& s : recent_) {
            if (s.time <= from) base = &s;
        }
        // Moving 30 points in the full 0.1 s gives a factor of 1/6, so 5 points per frame. If the
        // clock has not advanced since the base sample, the span is raised to one frame, which
        // avoids dividing by zero.
        double span = std::max(clock_ - std::max(base->time, from), kGlideFrame);
        velocity_ = (offset_ - base->offset) * static_cast<float>(kGlideFrame / span);
    }
    recent_.clear();
    gliding_ = touchEnabled_ && velocity_.length() >= kGlideStop;
}

void ScrollView::step(float dt) {
    // Runs during a drag as well, because the samples are stamped with this clock.
    clock_ += dt;
    if (dragging_) return;
    if (tweening_) {
        tweenTime_ += dt;
        float k = std::min(1.0f, tweenTime_ / kTweenSeconds);
        // Cleared before applyOffset(), so a new tween started from the delegate's scrolled() is
        // not cancelled here.
        if (k >= 1.0f) tweening_ = false;
        applyOffset(tweenFrom_ + (tweenTo_ - tweenFrom_) * k);
        return;
    }
    if (gliding_) {
        velocity_ = velocity_ * kGlideDecay;
        if (velocity_.length() < kGlideStop) {
            gliding_ = false;
        } else {
            applyOffset(offset_ + velocity_);
        }
        Vec2 inside = clampToEdges(offset_);
        // A glide that crosses an edge ends and falls through to the spring back in the same step.
        // With bounces off the offset is clamped, so the glide runs on at the edge until its speed
        // fades.
        if (!(inside == offset_)) gliding_ = false;
        if (gliding_) return;
    }
    // Pulled past an edge and let go: spring back.
    Vec2 inside = clampToEdges(offset_);
    if (!(inside == offset_)) setOffset(inside, true);
}

void ScrollView::visit(Canvas& canvas, const Affine& parentToWorld) {
    if (!visible()) return;
    Affine world = toParent().then(parentToWorld);
    canvas.pushClip(world.apply(Rect(0, 0, viewSize().width, viewSize().height)));
    Node::visit(canvas, parentToWorld);
    canvas.popClip();
}

}  // namespace eng
