/*
 * Keeps the scene tree, in which parents own their children and children point back without
 * owning. Adding or removing a child of a running node passes the enter and exit calls down its
 * subtree and marks the screen when the child shows. Transforms are relative to the parent and are
 * chained upwards for world coordinates. Drawing follows the sorted child list, with negative z
 * before the node itself. Actions, timers and event listeners live in the Director's services
 * under the node's address, so they have to be taken out there before the node goes.
 */
#include "engine/Node.h"

#include <algorithm>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/Canvas.h"
#include "engine/Director.h"

namespace eng {

namespace {
// Arrival numbers rise across all nodes and settle the order of siblings with equal z.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
}  // namespace

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
    auto& d = Director::instance();
    d.actions().removeAll(this);
    d.scheduler().removeAll(this);
    d.events().removeFor(this);
    // A child held elsewhere can outlive this node and must not keep a dangling parent pointer.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Node::setZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // Only flagged here; the sorting waits until children() is next asked for.
    if (parent_) parent_->childrenDirty_ = true;
    looksChanged();
}

Affine Node::toParent() const {
    // Translate to the position, scale, then move the anchor point to the origin.
    Affine a;
    a.sx = scaleX_;
    a.sy = scaleY_;
    // With position 100, scale 2, anchor 0.5 and width 40 the shift is 60, so the local middle 20
    // lands on 2 * 20 + 60 = 100.
    a.tx = position_.x - scaleX_ * anchor_.x * contentSize_.width;
    a.ty = position_.y - scaleY_ * anchor_.y * contentSize_.height;
    return a;
}

Affine Node::toWorld() const {
    Affine a = toParent();
    for (Node* p = parent_; p; p = p->parent_) a = a.then(p->toParent());
    return a;
}

Vec2 Node::toLocal(Vec2 world) const { return toWorld().inverse().apply(world); }

// A plain Node draws nothing. Derived types count as drawing unless they override this.
bool Node::drawsItself() const { return typeid(*this) != typeid(Node); }

bool Node::showing() const {
    if (!running_) return false;
    // Starts at the parent because reachesScreen() checks this node's own flag.
    for (const Node* n = parent_; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return reachesScreen(toWorld());
}

bool Node::reachesScreen(const Affine& world) const {
    if (!visible_) return false;
    if (drawsItself()) {
        // A node that may draw outside its box cannot be ruled out by that box.
        if (!drawsInsideItself()) return true;
        Rect box = world.apply(Rect(0, 0, contentSize_.width, contentSize_.height));
        Size screen = Director::instance().designSize();
        // As when drawing: a rectangle only touching the screen's edge shows nothing.
        if (box.overlaps(Rect(0, 0, screen.width, screen.height))) return true;
    }
    // Children may lie outside their parent's box, so they are tried even when the box misses the
    // screen.
    for (const auto& c : children_) {
        if (c->reachesScreen(c->toParent().then(world))) return true;
    }
    return false;
}

Rect Node::boundingBox() const { return toParent().apply(Rect(0, 0, contentSize_.width, contentSize_.height)); }

void Node::addChild(std::shared_ptr<Node> child) {
    if (child) {
        // Read before the call: argument order is unspecified, and the move could empty the
        // pointer first.
        int z = child->z_;
        int tag = child->tag_;
        addChild(std::move(child), z, tag);
    }
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
    if (child) {
        int tag = child->tag_;
        addChild(std::move(child), z, tag);
    }
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    if (!child || child.get() == this) return;
    // Changes parents without cleanup, so the child's actions and timers stay registered. The
    // parameter keeps it alive in between.
    if (child->parent_) child->removeFromParent(false);
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that is not running nothing happens yet; the parent's own onEnter() will
    // reach the child.
    if (running_) {
        child->onEnter();
        child->onEntryDone();
        // Asked after onEnter(), because showing() is false for a node that is not running.
        if (child->showing()) ScreenChanges::mark();
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Children with z 1, 0, 0 end up as the two zeros in order of arrival, then the one.
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<std::shared_ptr<Node>>& Node::children() const {
    sortChildren();
    return children_;
}

std::shared_ptr<Node> Node::childByTag(int tag) const {
    for (const auto& c : children()) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::shared_ptr<Node> keep = *it;  // alive until its exit handling is done
    children_.erase(it);
    if (keep->running_) {
        // Has to come before onExit() clears running_, and while parent_ still leads up to the
        // root.
        if (keep->showing()) ScreenChanges::mark();
        keep->onExit();
    }
    if (cleanup) keep->cleanup();
    // Cut last, so that exit and cleanup handlers can still reach the parent.
    keep->parent_ = nullptr;
}

void Node::removeChild(const std::shared_ptr<Node>& child, bool cleanup) { removeChild(child.get(), cleanup); }

void Node::removeChildByTag(int tag, bool cleanup) {
    if (auto c = childByTag(tag)) removeChild(c.get(), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->showing(); }))
        ScreenChanges::mark();
    // Handlers find the list already empty and can add children without disturbing this loop.
    std::vector<std::shared_ptr<Node>> old;
    old.swap(children_);
    for (auto& c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::onEnter() {
    running_ = true;
    // A handler may add or remove children, so the loop runs over a copy that also keeps them
    // alive. A child added meanwhile enters through addChild(), since running_ is already set, and
    // is not in the copy to be entered twice.
    auto copy = children();
    for (auto& c : copy) c->onEnter();
}

void Node::onEntryDone() {
    auto copy = children();
    for (auto& c : copy) c->onEntryDone();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not entered.
    running_ = false;
    auto copy = children();
    for (auto& c : copy) c->onExit();
}

void Node::cleanup() {
    // Event listeners are not touched here; the destructor removes those.
    stopAllActions();
    unscheduleAll();
    auto copy = children();
    for (auto& c : copy) c->cleanup();
}

void Node::runAction(std::shared_ptr<Action> action) { Director::instance().actions().add(std::move(action), this); }
void Node::stopAllActions() { Director::instance().actions().removeAll(this); }
size_t Node::actionCount() const { return Director::instance().actions().count(this); }

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval) {
    Director::instance().scheduler().add(this, key, std::move(fn), interval, Scheduler::kForever, 0);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    Director::instance().scheduler().add(this, key, std::move(fn), delay, 1, delay);
}

void Node::scheduleEveryFrame(const std::string& key, std::function<void(float)> fn) {
    Director::instance().scheduler().add(this, key, std::move(fn), 0, Scheduler::kForever, 0);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().remove(this, key); }
void Node::unscheduleAll() { Director::instance().scheduler().removeAll(this); }
bool Node::isScheduled(const std::string& key) const { return Director::instance().scheduler().has(this, key); }

// Must walk in the same order as visit(). With children at z -1 and 0 and the counter at 0, the
// first gets 1, this node 2 and the second 3. Hidden nodes are numbered too.
void Node::numberForDrawing(int& counter) {
    const auto& kids = children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->numberForDrawing(counter);
    drawOrder_ = ++counter;
    for (; i < kids.size(); ++i) kids[i]->numberForDrawing(counter);
}

void Node::visit(Canvas& canvas, const Affine& parentToWorld) {
    // Hides the whole subtree, as the children are visited from here.
    if (!visible_) return;
    Affine world = toParent().then(parentToWorld);
    // Pushed before the first child, so the clip also bounds children with negative z and the
    // node's own drawing. The flag must not change before the matching popClip() below.
    if (clipsChildren_) canvas.pushClip(world.apply(Rect(0, 0, contentSize_.width, contentSize_.height)));
    const auto& kids = children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(canvas, world);
    draw(canvas, world);
    for (; i < kids.size(); ++i) kids[i]->visit(canvas, world);
    if (clipsChildren_) canvas.popClip();
}

void Node::draw(Canvas&, const Affine&) {}

}  // namespace eng
