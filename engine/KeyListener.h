/*
 * Pairs a key-release callback with a node that only EventDispatcher, as a friend, can set.
 */
#pragma once
#include <functional>
#include <memory>

namespace eng {

class Node;

class KeyListener {
public:
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }
    std::function<void(int key)> onReleased;
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    // Null at first; a plain pointer that does not keep the node alive.
    Node* node_ = nullptr;
};

}  // namespace eng
