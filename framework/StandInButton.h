#pragma once
#include <functional>
#include <memory>

#include "engine/Node.h"
#include "engine/TouchListener.h"

// An empty, invisible button that takes the place of a picture button whose
// picture cannot be loaded, so the way out it offers (the reward screen's
// background, the home button) still exists. A touch that begins and ends on
// its rectangle calls the handler with the button as sender.
class StandInButton : public eng::Node {
public:
    using Handler = std::function<void(eng::Node*)>;
    static std::shared_ptr<StandInButton> create(eng::Size size, Handler handler);

    void onEnter() override;
    void onExit() override;

private:
    bool inside(eng::Vec2 world) const;

    Handler handler_;
    std::shared_ptr<eng::TouchListener> listener_;
    bool held_ = false;
};
