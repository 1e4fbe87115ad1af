#include "engine/Director.h"

#include <utility>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Scene.h"
#include "engine/ScreenChanges.h"

namespace eng {

namespace {

// Walks a frame without drawing it, noting the pictures it would draw, so
// that those still decoding can be finished together before the frame.
class PictureProbe : public Canvas {
public:
    explicit PictureProbe(const Rect& visible) { clips_.push_back(visible); }
    void drawPicture(Texture& texture, const Rect&, const Rect&, bool, const Color&, float) override {
        if (texture.pending()) found.push_back(&texture);
    }
    void drawSegment(Vec2, Vec2, float, const Color&) override {}
    void pushClip(const Rect& area) override { clips_.push_back(area.intersection(clips_.back())); }
    void popClip() override {
        if (clips_.size() > 1) clips_.pop_back();
    }
    Rect visibleArea() const override { return clips_.back(); }
    std::vector<Texture*> found;

private:
    std::vector<Rect> clips_;
};

// Passes a frame on to the real canvas, leaving out its first pictures and
// segments: those a full-screen opaque picture drawn after them hides.
class CoveredSkip : public Canvas {
public:
    CoveredSkip(Canvas& real, size_t hidden) : real_(real), hidden_(hidden) {}
    void drawPicture(Texture& texture, const Rect& src, const Rect& dst, bool flipX, const Color& tint,
                     float rotationDegrees) override {
        if (hidden_ > 0) {
            --hidden_;
        } else {
            real_.drawPicture(texture, src, dst, flipX, tint, rotationDegrees);
        }
    }
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) override {
        if (hidden_ > 0) {
            --hidden_;
        } else {
            real_.drawSegment(from, to, radius, color);
        }
    }
    void pushClip(const Rect& area) override { real_.pushClip(area); }
    void popClip() override { real_.popClip(); }
    Rect visibleArea() const override { return real_.visibleArea(); }
    void makeRoomFor(Texture& texture) override { real_.makeRoomFor(texture); }

private:
    Canvas& real_;
    size_t hidden_;
};

}  // namespace

Director& Director::instance() {
    // Never destroyed: nodes may still be let go during process exit.
    static Director* d = new Director();
    return *d;
}

void Director::setView(std::shared_ptr<View> view) {
    view_ = std::move(view);
    ScreenChanges::mark();
}

Size Director::designSize() const { return view_ ? view_->designSize() : Size(1024, 768); }

Vec2 Director::toDesign(Vec2 p) const {
    if (view_) return view_->toDesign(p);
    return {p.x, designSize().height - p.y};
}

void Director::runFirstScene(std::shared_ptr<Scene> scene) { next_ = std::move(scene); }
void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (scene) next_ = std::move(scene);
}

void Director::switchScene() {
    std::shared_ptr<Scene> old = std::move(running_);
    std::shared_ptr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    old.reset();
    running_ = std::move(incoming);
    ScreenChanges::mark();
    // The scene coming in says where it may lead; what was decoded ahead for
    // it and is neither taken nor wanted next goes once it has entered.
    pictures_.setAhead({});
    if (running_) {
        running_->onEnter();
        if (observer_) observer_(running_->className());
        running_->onEntryDone();
    }
    // What the first frame will draw and is still to come counts beside what
    // the scene that left holds; the rest of its preload, after that frame.
    PictureProbe first(Rect(0, 0, designSize().width, designSize().height));
    if (running_ && pictures_.pending()) running_->visit(first, Affine{});
    pictures_.settleAhead(first.found);
}

void Director::tick(double dt) {
    if (ended_) return;
    if (Clock::isVirtual()) Clock::advance(dt);
    if (endRequested_) {
        if (running_) {
            running_->onExit();
            running_->cleanup();
            running_.reset();
        }
        next_.reset();
        ended_ = true;
        return;
    }
    // What the last scene let go is freed now, after the new scene's first
    // frame, and before the rest of the new scene's pictures come.
    pictures_.freeRemoved();
    pictures_.decodeSlice();
    pictures_.collect();
    hidden_ = 0;  // what frameDiffers found holds for the frame it walked only
    if (!animating_) return;
    ++frames_;
    // Whatever a frame starts (a new scene's content, actions, timers) counts its time from the next frame.
    actions_.beginFrame();
    scheduler_.beginFrame();
    if (next_) switchScene();
    actions_.update(dt);
    scheduler_.update(dt);
}

void Director::draw(Canvas& canvas) {
    if (!running_) return;
    // The pictures of this frame still to decode go first, then the rest start.
    if (pictures_.pending()) {
        PictureProbe probe(canvas.visibleArea());
        running_->visit(probe, Affine{});
        pictures_.finish(probe.found, [&] {
            for (Texture* t : probe.found) canvas.makeRoomFor(*t);
        });
    }
    pictures_.collect();
    // Just walked by frameDiffers: what the cover hides need not be drawn.
    if (size_t hidden = std::exchange(hidden_, 0)) {
        CoveredSkip skip(canvas, hidden);
        running_->visit(skip, Affine{});
    } else {
        running_->visit(canvas, Affine{});
    }
    pictures_.frameDrawn();
}

bool Director::frameDiffers(bool lost) {
    if (!lost && !ScreenChanges::pending()) return false;
    const Rect screen(0, 0, designSize().width, designSize().height);
    candidate_.begin(screen);
    if (running_) running_->visit(candidate_, Affine{});
    ScreenChanges::shown();
    // Changes only where nothing shows them (off screen, hidden or covered) draw nothing.
    if (!lost && candidate_ == shown_) return false;
    std::swap(shown_, candidate_);
    hidden_ = shown_.hidden();
    return true;
}

void Director::touchDown(Vec2 p) {
    touchedAt_ = frames_;
    held_ = true;
    if (ended_ || !running_) return;
    events_.touchBegan(running_.get(), p);
}
void Director::touchMove(Vec2 p) {
    touchedAt_ = frames_;
    if (!ended_) events_.touchMoved(p);
}
void Director::touchUp(Vec2 p) {
    touchedAt_ = frames_;
    held_ = false;
    if (!ended_) events_.touchEnded(p);
}
void Director::keyUp(int key) {
    if (!ended_) events_.keyReleased(key);
}

void Director::reset() {
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    next_.reset();
    events_.removeAll();
    scheduler_.clear();
    actions_.clear();
    frameCache_.removeAll();
    pictures_.removeAll();
    pictures_.setAhead({});
    pictures_.settleAhead();
    // Waited for, not left to the workers: what comes after a reset (a
    // process exiting, say) must not meet them still freeing.
    pictures_.waitForRelease();
    view_.reset();
    shown_.begin(Rect());
    hidden_ = 0;
    ScreenChanges::mark();
    animating_ = true;
    endRequested_ = false;
    ended_ = false;
    frames_ = 0;
    touchedAt_ = 0;
    held_ = false;
    interval_ = 1.0 / 60;
    stats_ = false;
    observer_ = nullptr;
}

}  // namespace eng
