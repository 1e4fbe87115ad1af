#pragma once
#include <functional>
#include <memory>

#include "engine/Geometry.h"

namespace eng {

class Node;

// A single touch, in design points with the origin at the bottom left.
struct Touch {
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

// One-touch listener attached to a node. Listeners of nodes drawn in front
// hear a touch first; a swallowing listener that claims a touch keeps it
// from the listeners behind.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;

    bool swallows() const { return swallow_; }
    void setSwallows(bool s) { swallow_ = s; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    Node* node() const { return node_; }
    bool registered() const { return node_ != nullptr; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

}  // namespace eng
