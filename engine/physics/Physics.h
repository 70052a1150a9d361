#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/physics/ZoneIndex.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class Collider;
class World;

/// Where a ray cast met a collider.
struct RaycastHit {
    /// The collider hit. A raw pointer, valid within the current frame; keep a
    /// Handle<Collider> to hold on to it longer.
    Collider* collider = nullptr;
    /// World point of the hit and the surface normal there.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    /// Metres from the ray's origin.
    float distance = 0.0f;
};

/// Whether a ray cast sees trigger zones.
enum class TriggerQuery { Ignore, Collide };

/// The world's colliders: ray casts, and the trigger pass that tells zones and bodies when
/// they begin and stop overlapping. Add it once at start-up, outside the frame loop:
/// `world.AddSystem<Physics>(world)`; it takes in the colliders that already exist, and
/// every collider created later registers itself.
///
/// Trigger pass, at every fixed step after the components' FixedStep:
///  - it pairs every zone (an enabled trigger collider on an active node) with every
///    moving body (an enabled non-trigger collider marked movingBody) that overlaps it,
///    touching included, and notifies both nodes' components with the other node when a
///    pair of nodes begins or stops overlapping (TriggerContacts: once per node pair, the
///    zone's node first, leaves before entries, in creation order);
///  - it compares positions at the step, not paths between steps: a body that crosses a
///    thin zone within one step is not seen;
///  - what did not change is not looked at: a collider hears of its own changes (its
///    setters, SetEnabled, its node moving or changing activity: NodeWatcher) and puts
///    itself on the pass's list, and the pass visits only the colliders on it; a body
///    whose shape stayed as it was keeps last step's zones while no zone moved, came or
///    went, and zones are sorted again only then; the pairs found are the ones a full test
///    would find;
///  - a zone or body created, enabled or activated where they already overlap reports the
///    entry at the next step at which its components have started;
///  - a zone or body switched off (SetEnabled(false), its node made inactive, its trigger
///    or body flag cleared) ends its pairs at the next step: both nodes hear the leave
///    (an inactive node's own components hear nothing, since only active components are
///    notified);
///  - a zone or body destroyed, alone or with its node, ends its pairs at once: the other
///    node hears the leave right away, from within the destruction, while the departing
///    node still exists and its tag can be read; the departing collider's own node, if it
///    lives on, hears it at the next step. So no flag set on entry stays set by a body or a
///    zone that no longer exists. A handler of such a leave may destroy the departing node
///    again: a destruction already under way is not started over.
/// Handlers may create, destroy, move and switch colliders; the changes count from the next
/// step.
class Physics final : public WorldSystem {
public:
    /// Takes in every collider `world` holds already; the physics lives as long as the world.
    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The nearest collider met by a ray from `origin` along `direction` (normalised here)
    /// within `maxDistance` metres, among enabled colliders on active nodes whose layer is in
    /// `layerMask`; triggers only with TriggerQuery::Collide. A ray that starts inside a
    /// shape does not hit that shape. A zero direction or a distance not above 0 hits nothing.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask layerMask = AllLayers,
                                      TriggerQuery triggers = TriggerQuery::Ignore) const;

    /// Every collider this physics knows, enabled or not, in no particular order. Valid
    /// until a collider is created or destroyed.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

    /// One trigger pass (what each fixed step runs).
    void StepTriggers();
    /// Zone-body collider pairs overlapping as of the last pass.
    std::size_t ContactCount() const { return contacts_.Count(); }

    /// Runs StepTriggers.
    void OnFixedStep(World& world) override;

private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// Whether the collider's shape around its node, as the pass made it, is the one these
    /// world rotation and scale give (its fields unchanged).
    static bool SameShapeAround(const Collider& collider, const glm::quat& rotation, const glm::vec3& scale);
    /// Makes the shape again: only its placement when the node only moved. True when the
    /// shape is not the one it was.
    bool RebuildShape(Collider& collider) const;
    /// Whether this pass's zones are last pass's, in the same order (none changed shape).
    bool SameZonesAsLastPass() const;
    /// Gathers this pass's zones and bodies from every collider's part.
    void GatherLists();
    /// Looks for room around the body that touches few zones (see Collider); false when
    /// there is none, or the body waits before looking again.
    bool FindRoom(Collider& body);
    /// True, reading the body's placement, when the body had no pairs and, its shape around
    /// the node unchanged and moved to where the node now stands, stays surely inside its
    /// room and clear of the room's zones: it keeps no pairs, and its shape is left to be
    /// made when needed.
    bool StaysClear(Collider& body) const;
    /// Adds the zones the body overlaps to `pairs`.
    void FindZonesOf(Collider& body, std::vector<TriggerContacts::Pair>& pairs);
    /// Whether the body's pairs found this pass into fresh_ are its pairs of last pass.
    bool SameRunAsLastPass(const Collider& body) const;

    World& world_;
    std::vector<Collider*> colliders_;
    std::uint64_t nextId_ = 1;
    TriggerContacts contacts_;
    std::uint64_t pass_ = 0;
    // The colliders that told of a change since the last pass (each once), and the list
    // being looked at.
    std::vector<Collider*> queued_;
    std::vector<Collider*> looking_;
    // This pass's zones and bodies, in the colliders' order, kept while no collider changes
    // its part and none that had one goes away.
    std::vector<Collider*> passZones_;
    std::vector<Collider*> bodies_;
    bool listsStale_ = true;
    // The bodies whose shape changed this pass, and their pairs found anew.
    std::vector<Collider*> changedBodies_;
    std::vector<TriggerContacts::Pair> fresh_;
    // The zones as the index holds them, made again only when a zone changed, came or went
    // (each keeps its collider's id: a freed collider's address may come back).
    std::vector<TriggerProxy> zones_;
    ZoneIndex zoneIndex_;
    std::uint64_t zoneBuild_ = 1;  // counts the index's builds: a body's room holds for one
    std::vector<int> found_;
    // Each body's pairs together, this pass's and the last; a body that did not move takes
    // its run of the last pass's over.
    std::vector<TriggerContacts::Pair> pairs_;
    std::vector<TriggerContacts::Pair> lastPairs_;
    // The pairs sorted as the contacts take them; sorted again only when the pairs changed.
    std::vector<TriggerContacts::Pair> overlapping_;
};

}  // namespace engine
