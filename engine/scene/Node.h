#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <typeinfo>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace engine {

class Component;
class NodeWatcher;
class World;
template <class T>
T* ComponentAs(Component* component);
template <class T>
std::size_t ClassHash();
template <class T>
constexpr unsigned char PhasesOf();

/// A scene-graph node: name, tag, layer, active flag, a local placement relative to its
/// parent and ordered children. Nodes are created and destroyed only through the World,
/// which owns them; code that keeps a node across frames holds a Handle<Node>.
class Node final : public Object {
public:
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    /// Physics layer, 0..31; layer masks test bit (1 << Layer()).
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    /// The node's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and in every ancestor; only such nodes' components are notified.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Survives World::UnloadScene. Only meaningful on a root node; a node kept this way
    /// becomes a root if it was not one.
    bool KeepsAcrossLoads() const { return keepAcrossLoads_; }
    void KeepAcrossLoads();

    // Hierarchy.
    Node* Parent() const { return parent_; }
    /// The topmost ancestor (this node when it is a root).
    Node* Root();
    /// Re-parents the node (nullptr makes it a root). With keepWorld the node keeps its
    /// world position, rotation and scale; otherwise it keeps its local ones. The node goes
    /// last among its new siblings; re-parenting to the current parent changes nothing.
    void SetParent(Node* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Node*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Depth-first search of the descendants by name; nullptr when absent.
    Node* FindChild(const std::string& name) const;
    bool IsDescendantOf(const Node* ancestor) const;

    // Placement. Rotations are unit quaternions; Euler angles are degrees (x, y, z).
    // The world placement is asked for, and the local one set, from everywhere, many times
    // a frame: the case of a node whose world placement is known (or already marked stale)
    // is in line here, the work of finding it out of line.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        MarkPositionMoved();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation) {
        localRotation_ = rotation;
        MarkWorldDirty();
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        MarkWorldDirty();
    }

    glm::vec3 Position() const {
        if (worldDirty_) RefreshWorld();
        return worldPosition_;
    }
    void SetPosition(const glm::vec3& position) {
        if (parent_) SetPositionUnderParent(position);
        else SetLocalPosition(position);
    }
    glm::quat Rotation() const {
        if (worldDirty_) RefreshWorld();
        return worldRotation_;
    }
    void SetRotation(const glm::quat& rotation);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// Product of the scales down the chain (ignores the shear of rotated non-uniform scale).
    glm::vec3 LossyScale() const {
        if (worldDirty_) RefreshWorld();
        return worldScale_;
    }
    /// Changes whenever the world placement may have changed since it was last read (the
    /// node or an ancestor moved, turned, scaled or changed parent), and only then: what
    /// was derived from the placement at one value still holds while it stays the same.
    std::uint32_t WorldVersion() const { return worldVersion_; }
    /// Tells `watcher` of the node's changes from now on (see NodeWatcher), until
    /// RemoveWatcher; a watcher is added once.
    void AddWatcher(NodeWatcher& watcher);
    void RemoveWatcher(NodeWatcher& watcher);
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    /// Turns the node so its forward (+Z) axis points at `target`, keeping `up` as up.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components.
    /// Creates a component on this node. Its creation notification is sent at once, or at
    /// the end of the instantiation that is building this node.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), typeid(T), ClassHash<T>(), PhasesOf<T>());
        return raw;
    }
    /// Room for `count` components in all, for a builder that knows how many it will add.
    void ReserveComponents(std::size_t count);
    /// First live component of type T (or derived) on this node, in creation order.
    template <class T>
    T* GetComponent() const {
        if (!MayHold<T>()) return nullptr;
        for (const auto& component : components_) {
            if (auto* match = ComponentAs<T>(component.get()); match && IsLiveComponent(*component)) return match;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        if (!MayHold<T>()) return found;
        for (const auto& component : components_) {
            if (auto* match = ComponentAs<T>(component.get()); match && IsLiveComponent(*component))
                found.push_back(match);
        }
        return found;
    }
    /// This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* node = this; node; node = node->parent_) {
            if (T* found = node->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    /// This node first, then its descendants depth-first; inactive nodes only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const Node* child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    World& GetWorld() const { return *world_; }

private:
    friend class World;
    Node(World& world, std::string name);

    /// `created` is the class the component was made as, `createdHash` its hash_code(),
    /// `phases` the per-frame notifications it overrides.
    void Attach(std::unique_ptr<Component> component, const std::type_info& created, std::size_t createdHash,
                unsigned char phases);
    static bool IsLiveComponent(const Component& component);
    /// False when no component of T's class was ever added here (T final; any other T may
    /// be anywhere): one bit test spares the walks up and down the tree a look at each
    /// component.
    template <class T>
    bool MayHold() const {
        if constexpr (std::is_final_v<T>) return (classBits_ & ClassBit(ClassHash<T>())) != 0;
        else return true;
    }
    static std::uint64_t ClassBit(std::size_t classHash) { return std::uint64_t{1} << (classHash % 64); }
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* component : GetComponents<T>()) found.push_back(component);
        for (const Node* child : children_) child->CollectInChildren(found, includeInactive);
    }
    /// In line: a node moved many times a frame is marked by its first move, and most moved
    /// nodes have neither watchers nor children to pass the mark on to.
    void MarkWorldDirty() {
        positionOnly_ = false;
        // A dirty node's descendants are always dirty too, so the mark stops there.
        if (worldDirty_) return;
        worldDirty_ = true;
        // Counted when a placement that may have been read goes stale: while the node stays
        // dirty nobody can have read the newer one, so one step covers every move until then.
        ++worldVersion_;
        if (watchers_ || !children_.empty()) SpreadMove();
    }
    /// MarkWorldDirty for a move of the local position alone: when nothing else moved
    /// before the placement is read again, the world rotation and scale (and the inverse of
    /// the rotation) still hold, and only the position is worked out again.
    void MarkPositionMoved() {
        if (worldDirty_) return;
        MarkWorldDirty();
        positionOnly_ = true;
    }
    /// Tells the watchers of a node just marked, and marks its descendants, in depth-first
    /// order (the watchers hear of the moves in the order of the tree).
    void SpreadMove();
    void UpdateWorldCache() const;
    /// UpdateWorldCache of a node known dirty, with a root's (a copy of its local placement)
    /// in line: walkers at the root read their placement after every move.
    void RefreshWorld() const {
        if (parent_) {
            UpdateWorldCache();
            return;
        }
        if (!positionOnly_) {
            worldScale_ = localScale_;
            worldRotation_ = localRotation_;
            inverseStale_ = true;
        }
        worldPosition_ = localPosition_;
        worldDirty_ = false;
    }
    void SetPositionUnderParent(const glm::vec3& position);
    /// The inverse of the world rotation, kept with the placement: the children of a node
    /// that stays put are placed in world terms (moved, turned) every frame.
    const glm::quat& InverseRotation() const;
    void RefreshActiveInHierarchy();
    void NotifyParentChanged();
    void DetachFromParent();

    // First, beside the object's own flag: what the frame loop reads of the node of every
    // component it visits, each frame, in the node's first cache line.
    bool activeInHierarchy_ = true;
    bool activeSelf_ = true;
    bool keepAcrossLoads_ = false;
    // Set while DestroyNodeNow runs, so a destroy asked from within OnDestroyed (or a
    // trigger leave it causes) does not start over on the same node.
    bool destroying_ = false;
    int layer_ = 0;
    World* world_;
    Node* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    std::size_t worldIndex_ = 0;

    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // One bit per class ever added (by hash): never cleared, so it only ever says "maybe".
    std::uint64_t classBits_ = 0;
    // Linked through the watchers themselves: most nodes have none, a collider's node one.
    NodeWatcher* watchers_ = nullptr;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    // World placement is derived on demand and cached until this node or an ancestor moves.
    mutable bool worldDirty_ = true;
    // While dirty: only the local position changed since the placement was last worked out
    // (no turn, scale, new parent or move of an ancestor).
    bool positionOnly_ = false;
    std::uint32_t worldVersion_ = 0;
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable bool inverseStale_ = true;
    mutable glm::quat worldInverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
