/*
 * Drains SDL's queue and turns its events into calls on the Director, the application or the key
 * gate. Mouse and finger share one touch: whichever goes down first holds it, and the two down
 * flags keep the other out until it lifts. Window positions become design coordinates before the
 * Director sees them. Window events resize the view, end the game if the gate agrees, or move the
 * application between background and foreground.
 */
#include "platform/EventRouter.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace platform {

namespace {

eng::Vec2 fromWindow(float x, float y) { return eng::Director::instance().toDesign(eng::Vec2(x, y)); }

// Touch positions come normalised to the window, 0..1 from the top left.
eng::Vec2 fromFinger(const SDL_TouchFingerEvent& f) {
    auto view = eng::Director::instance().view();
    // With no view, a frame of 1024 by 768 is assumed: a finger at (0.5, 0.25) becomes (512, 192).
    eng::Size frame = view ? view->frameSize() : eng::Size(1024, 768);
    return fromWindow(f.x * frame.width, f.y * frame.height);
}

}  // namespace

void EventRouter::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void EventRouter::handle(const SDL_Event& e) {
    auto& d = eng::Director::instance();
    switch (e.type) {
        // Only a signal (the session ending, say) quits: closing the window is a request of
        // its own below, which the child lock turns away.
        case SDL_QUIT:
            d.end();
            break;
        case SDL_WINDOWEVENT:
            window(e.window);
            break;
        case SDL_KEYDOWN:
            // Auto-repeats are dropped, so a held key reaches the gate once and its start time is
            // not renewed.
            if (!e.key.repeat && keys_) keys_->down(static_cast<int>(e.key.keysym.sym), now_());
            break;
        case SDL_KEYUP:
            if (!e.key.repeat && (!keys_ || keys_->up(static_cast<int>(e.key.keysym.sym))))
                d.keyUp(static_cast<int>(e.key.keysym.sym));
            break;
        // SDL also reports touches as mouse events; those are taken from the finger events.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                mouseDown_ = true;
                // Press and release both count and moves do not, so a tap adds 2.
                ++touches_;
                d.touchDown(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                d.touchMove(fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was ignored, because a finger held the touch, ends nothing and
            // is not counted.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                ++touches_;
                d.touchUp(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        // One finger at a time is the touch; others are ignored until it lifts.
        case SDL_FINGERDOWN:
            if (!fingerDown_ && !mouseDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                ++touches_;
                d.touchDown(fromFinger(e.tfinger));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) d.touchMove(fromFinger(e.tfinger));
            break;
        case SDL_FINGERUP:
            // The flag is needed beside the id, since finger_ keeps its old value after the lift.
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                ++touches_;
                d.touchUp(fromFinger(e.tfinger));
            }
            break;
        default:
            break;
    }
}

void EventRouter::window(const SDL_WindowEvent& e) {
    switch (e.event) {
        // The close button, or Alt+F4 through the window manager.
        case SDL_WINDOWEVENT_CLOSE:
            if (!keys_ || keys_->closes()) {
                eng::Director::instance().end();
            } else if (!closeRefused_) {
                closeRefused_ = true;
                eng::Log::print("child lock: the window stays open; hold Escape for 3 seconds to end the game");
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (auto view = eng::Director::instance().view())
                view->setFrameSize(eng::Size(static_cast<float>(e.data1), static_cast<float>(e.data2)));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            toBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            toForeground();
            break;
        default:
            break;
    }
}

void EventRouter::toBackground() {
    // Minimised and hidden can both arrive for one change; the flag passes on the first only, so
    // the two hooks strictly alternate.
    if (background_) return;
    background_ = true;
    app_.enteredBackground();
}

void EventRouter::toForeground() {
    // Also drops the shown event of a newly opened window, which was never in the background.
    if (!background_) return;
    background_ = false;
    app_.enteredForeground();
}

}  // namespace platform
