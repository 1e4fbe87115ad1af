#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ActionManager.h"
#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameCache.h"
#include "engine/FrameDigest.h"
#include "engine/Geometry.h"
#include "engine/PictureCache.h"
#include "engine/Scheduler.h"
#include "engine/View.h"

namespace eng {

class Canvas;
class Scene;

// Owns the view, the running scene and the engine's services, and runs frames.
class Director {
public:
    static Director& instance();

    std::shared_ptr<View> view() const { return view_; }
    void setView(std::shared_ptr<View> view);
    Size designSize() const;
    // Top-left frame pixels to bottom-left design points.
    Vec2 toDesign(Vec2 framePoint) const;

    void setFrameInterval(double seconds) { interval_ = seconds; }
    double frameInterval() const { return interval_; }
    void setShowStats(bool show) { stats_ = show; }
    bool showStats() const { return stats_; }

    // Both take effect at the start of the next frame.
    void runFirstScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    bool switchPending() const { return next_ != nullptr; }

    // Ends the program: the running scene leaves at the next frame.
    void end() { endRequested_ = true; }
    bool endRequested() const { return endRequested_; }
    bool ended() const { return ended_; }

    // The frame loop; the platform stops it in the background.
    void stopFrames() { animating_ = false; }
    void startFrames() { animating_ = true; }
    bool framesRunning() const { return animating_; }

    // One frame of dt seconds: scene switch, actions, timers.
    void tick(double dt);
    void draw(Canvas& canvas);
    // Whether a frame drawn now would show anything the screen does not show
    // already; `lost` when the screen no longer shows the last frame. After
    // true the caller draws and shows the frame, leaving out what a full-screen
    // opaque picture hides.
    bool frameDiffers(bool lost);
    // After frameDiffers(false) said true: where the new frame differs from the
    // one shown, for a screen that keeps its pixels; false: the whole screen.
    bool changedArea(Rect& area) const { return shown_.changedArea(candidate_, area); }
    unsigned long frames() const { return frames_; }
    // No finger down, none for the last 30 frames and no switch waiting: the
    // scene rests, and the platform decodes ahead what a tap may open next.
    bool resting() const { return !held_ && !switchPending() && frames_ - touchedAt_ >= kRestFrames; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    PictureCache& pictures() { return pictures_; }
    FrameCache& frameCache() { return frameCache_; }
    Audio& audio() { return audio_; }

    // Touches and keys from the platform, in design points.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void keyUp(int key);

    // Told the class name of each scene as it starts running.
    void setSceneObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

    // Drops every scene, timer, listener and cached picture; for a new run in the same process.
    void reset();

private:
    Director() = default;
    void switchScene();

    std::shared_ptr<View> view_;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> next_;
    double interval_ = 1.0 / 60;
    bool stats_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    unsigned long frames_ = 0;
    unsigned long touchedAt_ = 0;
    bool held_ = false;  // a finger is down
    static constexpr unsigned long kRestFrames = 30;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    PictureCache pictures_;
    FrameCache frameCache_;
    Audio audio_;
    std::function<void(const std::string&)> observer_;
    FrameDigest shown_, candidate_;
    // Pictures and segments at the start of the next frame drawn that a cover hides.
    size_t hidden_ = 0;
};

}  // namespace eng
