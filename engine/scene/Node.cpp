/*
 * Maintains the node tree and two values derived from it, world placement and activity in the
 * hierarchy. Placement is lazy: setters change local values and mark the subtree dirty, and the
 * next read works the cache out from the nearest clean ancestor down. Activity is eager: a change
 * is pushed through the descendants at once. SetParent ties both together, relinking the node
 * before it marks placement, refreshes activity and notifies components.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Rotation.h"
#include "engine/scene/Component.h"
#include "engine/scene/NodeWatcher.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// An axis with zero scale gives 0 instead of infinity or NaN: (6, 5, 4) by (2, 0, 4) is (3, 0, 1).
glm::vec3 SafeDivide(const glm::vec3& value, const glm::vec3& by) {
    auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {divide(value.x, by.x), divide(value.y, by.y), divide(value.z, by.z)};
}

}  // namespace

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Defined here because destroying the owned components needs the full Component type, which the
// header only declares.
Node::~Node() = default;

void Node::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are bit positions of a 32-bit mask");
    layer_ = layer;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Reads the parent's stored result, so the parent must be up to date first; the recursion ensures
// this by settling each node before its children. Switching on a node under an inactive parent
// leaves the result false and sends nothing.
void Node::RefreshActiveInHierarchy() {
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (activeInHierarchy_ != was) {
        for (const auto& component : components_) world_->RefreshRunnable(*component);
        for (NodeWatcher* watcher = watchers_; watcher; watcher = watcher->nextWatcher_) watcher->NodeActivityChanged(*this);
    }
    // Components waiting for this node to become active may start now (World::StartPending).
    if (activeInHierarchy_ && !was) {
        world_->NoteActivation();
        world_->WakeWaitingComponents(*this);
    }
    for (Node* child : children_) child->RefreshActiveInHierarchy();
}

void Node::KeepAcrossLoads() {
    if (parent_) SetParent(nullptr, true);
    keepAcrossLoads_ = true;
}

// Leaves the node in no list at all, so the caller must link it again, as SetParent does straight
// afterwards.
void Node::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        world_->RemoveRoot(*this);
    }
}

void Node::SetParent(Node* parent, bool keepWorld) {
    assert(IsAlive() && "SetParent on a destroyed node");
    assert(parent != this && (!parent || !parent->IsDescendantOf(this)) && "a node cannot become its own descendant");
    assert((!parent || parent->world_ == world_) && "nodes of different worlds cannot be joined");
    if (parent == parent_) return;  // placement and sibling order stay as they are
    // Read before the relinking: a dirty node derives its placement through parent_, so reading
    // later would mix the old local values with the new parent.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    else world_->roots_.push_back(this);
    if (parent) keepAcrossLoads_ = false;
    if (keepWorld) {
        if (parent) {
            // A parent at (10, 0, 0) with scale 2 and no turn gives world (14, 0, 0) the local
            // position (2, 0, 0).
            localPosition_ = parent->InverseTransformPoint(position);
            localRotation_ = glm::normalize(parent->InverseRotation() * rotation);
            localScale_ = SafeDivide(scale, parent->LossyScale());
        } else {
            localPosition_ = position;
            localRotation_ = rotation;
            localScale_ = scale;
        }
    }
    // The reads above left the node clean, so this mark goes through, raises the version and
    // reaches the descendants. It precedes the notifications below so that their receivers see the
    // new placement.
    MarkWorldDirty();
    RefreshActiveInHierarchy();
    NotifyParentChanged();
}

void Node::NotifyParentChanged() {
    for (const auto& component : components_) {
        if (component->IsAlive() && component->created_) component->OnParentChanged();
    }
    for (Node* child : children_) child->NotifyParentChanged();
}

Node* Node::Root() {
    Node* root = this;
    while (root->parent_) root = root->parent_;
    return root;
}

int Node::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, against the remaining siblings. Moving the first of four to index
    // 9 leaves three, clamps to 3 and puts it last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// A match deep under the first child wins over a direct second child. The node's own name is not
// tested.
Node* Node::FindChild(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
        if (Node* found = child->FindChild(name)) return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* node = parent_; node; node = node->parent_) {
        if (node == ancestor) return true;
    }
    return false;
}

void Node::SpreadMove() {
    for (NodeWatcher* watcher = watchers_; watcher; watcher = watcher->nextWatcher_) watcher->NodeMoved(*this);
    // The flag is cleared before the dirty test because a child that had only shifted locally must
    // now also take rotation and scale from its moved parent.
    for (Node* child : children_) {
        // As MarkWorldDirty, without a call for each child that has nothing to pass on.
        child->positionOnly_ = false;
        if (child->worldDirty_) continue;
        child->worldDirty_ = true;
        ++child->worldVersion_;
        if (child->watchers_ || !child->children_.empty()) child->SpreadMove();
    }
}

void Node::AddWatcher(NodeWatcher& watcher) {
    assert(!watcher.nextWatcher_ && watchers_ != &watcher && "a watcher watches one node, once");
    watcher.nextWatcher_ = watchers_;
    watchers_ = &watcher;
}

void Node::RemoveWatcher(NodeWatcher& watcher) {
    // Walks the links rather than the watchers, so removing the head needs no special case. An
    // unknown watcher changes nothing.
    for (NodeWatcher** link = &watchers_; *link; link = &(*link)->nextWatcher_) {
        if (*link != &watcher) continue;
        *link = watcher.nextWatcher_;
        watcher.nextWatcher_ = nullptr;
        return;
    }
}

void Node::UpdateWorldCache() const {
    if (!worldDirty_) return;
    if (!parent_) return RefreshWorld();
    // Climbs until a clean ancestor or the root is reached, then fills the caches on the way back
    // down.
    if (parent_->worldDirty_) parent_->UpdateWorldCache();
    if (!positionOnly_) {
        worldScale_ = parent_->worldScale_ * localScale_;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        inverseStale_ = true;
    }
    // Scale, then turn, then shift. With a parent at (10, 0, 0), scale 2, turned 180 degrees about
    // Y, local (1, 0, 0) becomes (2, 0, 0), then (-2, 0, 0), then (8, 0, 0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
    // positionOnly_ may stay set on a clean node, since the next mark sets it afresh.
    worldDirty_ = false;
}

const glm::quat& Node::InverseRotation() const {
    if (worldDirty_) UpdateWorldCache();
    if (inverseStale_) {
        worldInverseRotation_ = glm::inverse(worldRotation_);
        inverseStale_ = false;
    }
    return worldInverseRotation_;
}

glm::vec3 Node::LocalEulerAngles() const { return RotationToEuler(localRotation_); }

void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToRotation(degrees)); }

void Node::SetPositionUnderParent(const glm::vec3& position) {
    // Node::InverseTransformPoint of the parent, worked out here rather than called.
    const Node& parent = *parent_;
    // Must come first: this call also refreshes the parent's cached position and scale, which the
    // next line reads directly. Requires a parent, which SetPosition checks.
    const glm::quat& inverse = parent.InverseRotation();
    localPosition_ = SafeDivide(inverse * (position - parent.worldPosition_), parent.worldScale_);
    MarkPositionMoved();
}

void Node::SetRotation(const glm::quat& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up.
    SetLocalRotation(parent_ ? glm::normalize(parent_->InverseRotation() * rotation) : rotation);
}

void Node::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Node::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Node::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Node::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 direction = target - Position();
    // A target closer than about 1e-6 gives no usable direction to normalize, so the rotation
    // stays unchanged.
    if (glm::dot(direction, direction) < 1e-12f) return;
    // Left-handed: +Z is forward, as everywhere in the game.
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), up));
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    UpdateWorldCache();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    const glm::quat& inverse = InverseRotation();
    return SafeDivide(inverse * (world - worldPosition_), worldScale_);
}

bool Node::IsLiveComponent(const Component& component) { return component.IsAlive(); }

void Node::Attach(std::unique_ptr<Component> component, const std::type_info& created, std::size_t createdHash,
                  unsigned char phases) {
    assert(IsAlive() && "AddComponent on a destroyed node");
    component->node_ = this;
    component->class_ = &created;
    component->classHash_ = createdHash;
    component->phases_ = phases;
    // A hash of 130 sets bit 2, as does 66, so a set bit means the class may be present and a
    // clear one that it was never added.
    classBits_ |= ClassBit(createdHash);
    // The reference stays valid after the move below, which transfers the pointer and not the
    // component.
    Component& added = *component;
    components_.push_back(std::move(component));
    world_->Register(added);
}

void Node::ReserveComponents(std::size_t count) { components_.reserve(count); }

}  // namespace engine
