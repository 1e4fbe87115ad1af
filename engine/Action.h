#pragma once
#include <memory>

namespace eng {

class Node;

// Something that changes a node over time. An action runs on one node at a time.
class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;
    // Seconds the action lasts; 0 for instant actions; negative for never-ending ones.
    virtual double duration() const = 0;
    virtual void start(Node* target);
    // Advances by dt seconds and returns the part of dt left over once the action is done.
    virtual double advance(double dt) = 0;
    virtual bool done() const = 0;
    virtual void stop();
    Node* target() const { return target_; }
    // A fresh copy that can run again from the start.
    virtual std::shared_ptr<Action> clone() const = 0;

protected:
    Node* target_ = nullptr;
};

// An action that maps the time elapsed to a progress of 0..1.
class TimedAction : public Action {
public:
    explicit TimedAction(double seconds) : duration_(seconds < 0 ? 0 : seconds) {}
    double duration() const override { return duration_; }
    void start(Node* target) override;
    double advance(double dt) override;
    bool done() const override { return done_; }
    double elapsed() const { return elapsed_; }

protected:
    // t runs from 0 to 1.
    virtual void update(float t) = 0;

private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace eng
