#pragma once
#include <memory>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs the actions of all nodes; an action ticks only while its node is running.
class ActionManager {
public:
    void add(std::shared_ptr<Action> action, Node* target);
    void removeAll(Node* target);
    size_t count(const Node* target) const;
    size_t size() const;
    // Starts a frame; actions run from now on get their first step in the next one.
    void beginFrame() { ++frame_; }
    void update(double dt);
    void clear();

private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target;
        bool alive = true;
        unsigned long born = 0;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    bool updating_ = false;
    unsigned long frame_ = 0;
};

}  // namespace eng
