/*
 * Keeps a tree of nodes sorted by z and walks it to draw. Geometry setters only mark the
 * remembered transform stale; the next reader rebuilds it, and visit combines transforms and
 * opacities from parent to child on the way down. Adding and removing also drive onEnter and
 * onExit, so a child starts and stops running with its parent. The parent holds references to its
 * children, while the pointer back up is plain and is cleared on removal. Changes to order or
 * visibility raise the context's tree version, which needs a live NodeContext.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/NodeContext.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {

// Global order of adding: children with equal z draw in the order they came.
unsigned long nextOrderOfArrival() {
    static unsigned long counter = 0;
    return ++counter;
}

}  // namespace

Node::~Node() {
    // A node that outlives its engine context has no timers or watchers left.
    if (NodeContext* context = NodeContext::find()) {
        // Checked by hand, not through scheduler(), because a context may be there without timers.
        if (context->timers) context->timers->unscheduleAllForTarget(this);
        NodeContext::notifyDestroyed(*this);
    }
    // A child may live on through someone else's reference; its plain parent pointer would then
    // dangle.
    for (auto& child : children_) child->parent_ = nullptr;
}

RefPtr<Node> Node::create() { return makeRef<Node>(); }

void Node::markDirty() { NodeContext::markDirty(); }

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    // An equal value leaves the remembered transform valid and asks for no frame. The other
    // geometry setters follow the same pattern.
    if (position_ == position) return;
    position_ = position;
    geometryChanged();
    // Only a node in the running scene needs a new frame; addChild asks for one when a node joins
    // a running parent.
    if (running_) markDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    geometryChanged();
    if (running_) markDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchor_ == ignore) return;
    ignoreAnchor_ = ignore;
    geometryChanged();
    if (running_) markDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    geometryChanged();
    if (running_) markDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    geometryChanged();
    if (running_) markDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    geometryChanged();
    if (running_) markDirty();
}

// --- appearance ---

void Node::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // Raised even when the node is not running, unlike the redraw request below.
    NodeContext::treeChanged();
    if (running_) markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    if (running_) markDirty();
}

void Node::setColor(const Color3B& color) {
    if (color_ == color) return;
    color_ = color;
    if (running_) markDirty();
}

uint8_t Node::getDisplayedOpacity() const {
    // 255 means nothing is inherited, which is the case for a root or below a parent that does not
    // cascade.
    unsigned inherited = 255;
    if (parent_ && parent_->cascadeOpacity_) inherited = parent_->getDisplayedOpacity();
    // Adding 127 before dividing rounds to the nearest step: 128 under an inherited 128 gives
    // (16384 + 127) / 255 = 64. The sum is done in unsigned because it does not fit in 8 bits.
    // visit uses the same formula, so both must change together.
    return static_cast<uint8_t>((opacity_ * inherited + 127) / 255);
}

// --- the tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        Log::print("Warning: cannot add a null child to a %s", getClassName());
        return;
    }
    // Moving a node means removing it from its old parent first, so that no node sits in two child
    // lists.
    if (child->parent_) {
        Log::print("Warning: a %s already has a parent; it is not added again",
                   child->getClassName());
        return;
    }
    // A node cannot become its own descendant: the tree would be a loop.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            Log::print("Warning: a %s cannot be added below itself", child->getClassName());
            return;
        }
    }
    // The child is in the list and knows its parent before onEnter runs, so an override can
    // already use the tree. Under a parent that is not running, the child waits for that parent's
    // own onEnter.
    insertChild(child, localZOrder);
    child->parent_ = this;
    NodeContext::treeChanged();
    if (running_) {
        child->onEnter();
        markDirty();
    }
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextOrderOfArrival();
    // After every child with a z at or below: equal z keeps the order of adding.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const RefPtr<Node>& c) { return zz < c->localZOrder_; });
    // With z values -1, 0, 0, 2 a new 0 goes in at index 3, just before the 2. The list must stay
    // sorted by z, since both this search and the split in visit depend on it.
    children_.insert(at, RefPtr<Node>(child));
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    // Without a parent there is no list to reorder; the z is stored, and addChild(Node*) reads it
    // later.
    if (!parent_) {
        localZOrder_ = z;
        return;
    }
    // Re-inserted as the newest of its new z, as a fresh add would be.
    Node* parent = parent_;
    // Erasing the list's entry may drop the last reference, so the node is held until it is
    // inserted again. It stays running throughout: no onExit or onEnter is called for a change of
    // z.
    RefPtr<Node> keep(this);
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const RefPtr<Node>& c) { return c.get() == this; });
    if (it != siblings.end()) siblings.erase(it);
    parent->insertChild(this, z);
    NodeContext::treeChanged();
    if (running_) markDirty();
}

// Null or a node that is not a direct child is ignored without a warning.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        Log::print("Warning: no child with tag %d to remove", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Kept alive here: onExit and cleanup run code that may drop the last
    // other reference.
    RefPtr<Node> child = children_[index];
    // The child leaves while it is still in the list with its parent set, so its onExit and
    // cleanup can still reach the parent.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the children: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Not found means that code run by onExit or cleanup has already removed it, and the rest was
    // done there.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        NodeContext::treeChanged();
    }
    if (running_) markDirty();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy, because onExit and cleanup may change children_ during the loop; it also keeps each
    // child alive until the end.
    const auto children = children_;
    for (const auto& child : children) {
        // An earlier child's exit may already have taken this one out.
        if (child->parent_ != this) continue;
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
    }
    // Children added while the others left stay.
    for (const auto& child : children) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
            child->parent_ = nullptr;
        }
    }
    NodeContext::treeChanged();
    if (running_ && !children.empty()) markDirty();
}

void Node::cleanup() {
    // Dropping callbacks or telling the watchers may release the last outside reference to this
    // node.
    RefPtr<Node> keep(this);
    unscheduleAllCallbacks();
    NodeContext::notifyCleanup(*this);
    const auto children = children_;
    for (const auto& child : children) child->cleanup();
}

// --- the running scene ---

void Node::onEnter() {
    // Set before the children enter: a child added by one of their onEnter calls then enters
    // through addChild, as the copy below does not hold it.
    running_ = true;
    NodeContext::treeChanged();
    const auto children = children_;
    for (const auto& child : children) {
        // Skips children that were removed, or have already entered, since the copy was made.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Children leave before their parent, the reverse of onEnter, so a child's onExit still sees a
    // running parent.
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    running_ = false;
    NodeContext::treeChanged();
}

// --- transforms ---

AffineTransform Node::getNodeToParentTransform() const {
    if (!geometryKnown_) rememberGeometry();
    return toParent_;
}

void Node::rememberGeometry() const {
    // Node space: origin at the content's bottom-left corner. The anchor is
    // the point that sits at the position and that scale and rotation turn
    // around; a node that ignores the anchor keeps its corner at the position.
    Vec2 anchorInPoints;
    if (!ignoreAnchor_) {
        anchorInPoints = Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    }
    // concat applies the left transform first, so the order is anchor to origin, scale, rotate,
    // move. For a 100x50 node with anchor (0.5, 0.5), scale 2 and position (10, 20), the corner
    // (0, 0) goes to (-50, -25), then (-100, -50), and ends at (-90, -30), while the anchor point
    // lands on (10, 20). Moving to the position before scaling would scale the position too.
    AffineTransform t = AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y);
    if (scaleX_ != 1.0f || scaleY_ != 1.0f)
        t = t.concat(AffineTransform::scaling(scaleX_, scaleY_));
    if (rotation_ != 0.0f) t = t.concat(AffineTransform::rotation(rotation_));
    t = t.concat(AffineTransform::translation(position_.x, position_.y));

    toParent_ = t;
    boundingBox_ = t.applyToBox(Rect(0, 0, contentSize_.width, contentSize_.height));
    geometryKnown_ = true;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Walks up to the root on each call; only the single steps are remembered, so a moved parent
    // needs no word to its children.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    if (!geometryKnown_) rememberGeometry();
    return boundingBox_;
}

// --- drawing ---

void Node::visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    const auto displayed = static_cast<uint8_t>((opacity_ * unsigned(parentOpacity) + 127) / 255);
    // A node that does not cascade cuts off the fading from above as well: its children start
    // again from 255.
    const uint8_t forChildren = cascadeOpacity_ ? displayed : 255;
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(list, toWorld, forChildren);
    }
    draw(list, toWorld, displayed);
    // Goes on at the index where the first loop stopped, so children with z 0 and up cover the
    // node's own drawing.
    for (; i < children_.size(); ++i) children_[i]->visit(list, toWorld, forChildren);
}

void Node::draw(DrawList&, const AffineTransform&, uint8_t) {}

// --- scheduling ---

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // The node stays alive until its own callback returns, even if the
    // callback removes it from the scene.
    NodeContext::scheduler().schedule(
        [this, cb = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            cb(dt);
        },
        this, interval, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    NodeContext::scheduler().scheduleOnce(
        [this, cb = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            cb(dt);
        },
        this, delay, key);
}

// Key and node together name the timer, matching the target given to schedule.
void Node::unschedule(const std::string& key) { NodeContext::scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return NodeContext::scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { NodeContext::scheduler().unscheduleAllForTarget(this); }

}  // namespace engine
