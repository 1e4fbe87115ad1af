#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ScreenChanges.h"

namespace eng {

class Action;
class Canvas;

// A node of the scene graph. Parents own their children; everything else
// holds nodes through shared pointers or plain observers.
class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // What kind of node this is, for tooling ("node", "sprite", ...).
    virtual const char* kind() const { return "node"; }
    // The class name shown for the running scene's layer.
    virtual std::string className() const { return kind(); }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }
    void setZOrder(int z);

    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) {
        if (p == position_) return;
        bool showed = showing();
        position_ = p;
        moved(showed);
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) {
        if (a == anchor_) return;
        bool showed = showing();
        anchor_ = a;
        moved(showed);
    }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        if (sx == scaleX_ && sy == scaleY_) return;
        bool showed = showing();
        scaleX_ = sx;
        scaleY_ = sy;
        moved(showed);
    }
    bool flippedX() const { return flippedX_; }
    void setFlippedX(bool f) {
        if (f == flippedX_) return;
        flippedX_ = f;
        looksChanged();
    }
    bool visible() const { return visible_; }
    void setVisible(bool v) {
        if (v == visible_) return;
        bool showed = showing();
        visible_ = v;
        moved(showed);
    }
    // Children are drawn only inside this node's own rectangle.
    bool clipsChildren() const { return clipsChildren_; }
    void setClipsChildren(bool c) {
        if (c == clipsChildren_) return;
        clipsChildren_ = c;
        changed();
    }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) {
        if (s == contentSize_) return;
        bool showed = showing();
        contentSize_ = s;
        moved(showed);
    }

    // Content rectangle placed in the parent's space.
    Rect boundingBox() const;
    Affine toParent() const;
    Affine toWorld() const;
    Vec2 toLocal(Vec2 world) const;

    Node* parent() const { return parent_; }
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int z);
    void addChild(std::shared_ptr<Node> child, int z, int tag);
    // Children in drawing order: by z, equal z in the order they were added.
    const std::vector<std::shared_ptr<Node>>& children() const;
    std::shared_ptr<Node> childByTag(int tag) const;
    void removeChild(const std::shared_ptr<Node>& child, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    // True while the node is part of the running scene.
    bool running() const { return running_; }
    virtual void onEnter();
    virtual void onEntryDone();
    virtual void onExit();
    // Stops the actions and timers of this node and its subtree.
    virtual void cleanup();

    void runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    size_t actionCount() const;

    // Timers keyed by name; scheduling a name again replaces it.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    // Every frame.
    void scheduleEveryFrame(const std::string& key, std::function<void(float)> fn);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    virtual void visit(Canvas& canvas, const Affine& parentToWorld);
    virtual void draw(Canvas& canvas, const Affine& toWorld);
    // Drawing order counter; also orders listeners front to back.
    int drawOrder() const { return drawOrder_; }
    void numberForDrawing(int& counter);

protected:
    // Something this node shows is different now; only matters on screen.
    void changed() const {
        if (running_) ScreenChanges::mark();
    }
    // How the node looks changed, not where it is: it shows only if the node is seen.
    void looksChanged() const {
        if (showing()) ScreenChanges::mark();
    }
    // Where or how large the node is changed: it shows if the node was seen before or is now.
    void moved(bool showedBefore) const {
        if (showedBefore || showing()) ScreenChanges::mark();
    }
    // Whether the node may be seen now: in the running scene, shown with all its
    // parents, and something of its subtree not wholly off screen.
    bool showing() const;
    // True for a node that draws nothing outside its own content rectangle.
    virtual bool drawsInsideItself() const { return false; }
    // False for a node that draws nothing itself, only its children.
    virtual bool drawsItself() const;

private:
    void sortChildren() const;
    // Whether this subtree, placed on screen by `world`, may draw anything there.
    bool reachesScreen(const Affine& world) const;

    int tag_ = -1;
    int z_ = 0;
    unsigned arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    float scaleX_ = 1, scaleY_ = 1;
    bool flippedX_ = false;
    bool visible_ = true;
    bool clipsChildren_ = false;
    Size contentSize_;
    Node* parent_ = nullptr;
    mutable std::vector<std::shared_ptr<Node>> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    int drawOrder_ = 0;
};

}  // namespace eng
