#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

// Timers of nodes. A timer ticks only while its node is in the running
// scene, and is gone once the node is cleaned up or destroyed.
class Scheduler {
public:
    static constexpr int kForever = -1;

    // repeats: kForever, or the number of firings (1 for a one-shot timer).
    void add(Node* target, const std::string& key, std::function<void(float)> fn, float interval, int repeats,
             float delay);
    void remove(Node* target, const std::string& key);
    void removeAll(Node* target);
    bool has(const Node* target, const std::string& key) const;
    size_t size() const;
    // Starts a frame; timers added from now on wait for the next one.
    void beginFrame() { ++frame_; }
    void update(double dt);
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        double interval;
        int repeats;
        double delay;
        double elapsed = 0;
        bool started = false;
        bool alive = true;
        unsigned long born = 0;
    };
    std::vector<std::shared_ptr<Timer>> timers_;
    bool updating_ = false;
    unsigned long frame_ = 0;
};

}  // namespace eng
