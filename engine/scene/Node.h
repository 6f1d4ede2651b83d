#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class DrawList;

// The base of everything in the scene graph. A parent holds one reference to
// each child. Scheduling through a node uses the scheduler of the node
// context with the node as target, and a node's timers go away with it.
class Node : public Ref {
public:
    Node() = default;
    ~Node() override;

    // Factory in the engine's style: a new node, owned by the caller.
    static RefPtr<Node> create();

    // The class name shown by scene dumps ("Node", "Sprite", ...).
    virtual const char* getClassName() const { return "Node"; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // --- geometry (parent space, design points) ---
    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    // 0..1 of the content size; (0, 0) for a plain node.
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(const Vec2& anchor);
    // Off for layers and scenes: their anchor then does not move them.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    float getScale() const { return scaleX_; }  // the x scale, as engines report it
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    // --- appearance ---
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity);
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color);
    // With cascading on, a node's opacity multiplies into its children's.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    // Own opacity times the cascaded opacity of the parents that cascade.
    uint8_t getDisplayedOpacity() const;

    // --- the tree ---
    Node* getParent() const { return parent_; }
    // In drawing order: local z-order, then order of adding.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    template <typename T>
    void addChild(const RefPtr<T>& child, int localZOrder = 0) {
        addChild(child.get(), localZOrder);
    }
    // The first child (in drawing order) with the tag; nullptr if none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);
    // cleanup: stop the actions, scheduled callbacks and input listeners of
    // the whole subtree.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // Stops actions, scheduled callbacks and listeners of this subtree.
    virtual void cleanup();

    // --- the running scene ---
    // True between onEnter and onExit: the node is in the running scene.
    bool isRunning() const { return running_; }
    // Called as the node joins / leaves the running scene; overrides call
    // the base. onEnter resumes the node's actions and listeners, onExit
    // pauses them.
    virtual void onEnter();
    virtual void onExit();

    // --- transforms ---
    // Node space to parent space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (anchor, scale, rotation).
    Rect getBoundingBox() const;

    // --- drawing ---
    // Walks children with z < 0, then itself, then the rest, in order,
    // skipping invisible subtrees.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity = 255);
    // Adds this node's own triangles (none for a plain node).
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity);

    // --- actions (run by the action manager while the node is running) ---
    // Declared here, defined with the actions.
    class Action* runAction(class Action* action);
    template <typename T>
    T* runAction(const RefPtr<T>& action) {
        return runAction(static_cast<class Action*>(action.get())) ? action.get() : nullptr;
    }
    void stopAllActions();
    void stopAction(class Action* action);
    void stopActionByTag(int tag);
    class Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ---
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

protected:
    // Marks the frame as needing drawing.
    static void markDirty();

private:
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);
    // The geometry changed: the remembered transform and box are stale.
    void geometryChanged() { geometryKnown_ = false; }
    void rememberGeometry() const;

    // Hit tests and frames ask for these again and again while a node stays
    // where it is: kept until a geometry setter changes something.
    mutable AffineTransform toParent_;
    mutable Rect boundingBox_;
    mutable bool geometryKnown_ = false;

    int tag_ = -1;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int localZOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    bool running_ = false;
};

}  // namespace engine
