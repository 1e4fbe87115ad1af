/*
 * Feeds handmade SDL events to one EventRouter and checks its running count of touches after each.
 * The table is one continuous story: a row depends on the button or finger still down from the
 * rows above it, so their order matters. The shared Director is reset before and after, so that
 * its state does not pass between tests.
 */
#include "platform/EventRouter.h"

#include <gtest/gtest.h>

#include "engine/Director.h"

namespace {

class QuietApp : public eng::Application {
public:
    bool launched() override { return true; }
    void enteredBackground() override {}
    void enteredForeground() override {}
};

SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = 100;
    e.button.y = 100;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window, not in pixels as for the mouse, so
    // this is the middle.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    return e;
}

}  // namespace

// The frame loop draws at once what a touch begun or ended changed; moves,
// other buttons and a second finger are not such touches.
TEST(EventRouterTest, CountsTheTouchesThatBeginOrEnd) {
    eng::Director::instance().reset();
    QuietApp app;
    platform::EventRouter router(app);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    struct Case {
        const char* what;
        SDL_Event event;
        unsigned long touches;  // counted after the event
    } cases[] = {
        {"right button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), 0},
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), 1},
        {"drag", motion, 1},
        {"finger while the mouse is down", finger(SDL_FINGERDOWN, 7), 1},
        {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), 2},
        {"up again", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), 2},
        {"finger down", finger(SDL_FINGERDOWN, 3), 3},
        {"second finger", finger(SDL_FINGERDOWN, 4), 3},
        {"second finger up", finger(SDL_FINGERUP, 4), 3},
        {"finger up", finger(SDL_FINGERUP, 3), 4},
    };
    for (const auto& c : cases) {
        // Finger 7 lands while the left button is down and leaves the count at 1; finger 3 lands
        // after the release and raises it from 2 to 3.
        router.handle(c.event);
        EXPECT_EQ(router.touches(), c.touches) << c.what;
    }
    eng::Director::instance().reset();
}
