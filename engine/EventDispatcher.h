#pragma once
#include <memory>
#include <vector>

#include "engine/KeyListener.h"
#include "engine/TouchListener.h"

namespace eng {

class Node;

// Hands touches and key releases to the listeners of the running scene.
class EventDispatcher {
public:
    void add(std::shared_ptr<TouchListener> listener, Node* node);
    void add(std::shared_ptr<KeyListener> listener, Node* node);
    void remove(const std::shared_ptr<TouchListener>& listener);
    void removeFor(Node* node);
    void removeAll();
    size_t touchListenerCount() const { return touch_.size(); }
    size_t keyListenerCount() const { return keys_.size(); }

    // root is the running scene; it decides which listeners are in front.
    void touchBegan(Node* root, Vec2 point);
    void touchMoved(Vec2 point);
    void touchEnded(Vec2 point);
    bool touchActive() const { return active_; }
    void keyReleased(int key);

private:
    std::vector<std::shared_ptr<TouchListener>> touch_;
    std::vector<std::shared_ptr<KeyListener>> keys_;
    std::vector<std::shared_ptr<TouchListener>> claimed_;
    Touch touch_state_;
    bool active_ = false;
};

}  // namespace eng
