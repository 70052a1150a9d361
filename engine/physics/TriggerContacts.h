#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Node.h"

namespace engine {

class Collider;
class World;

/// The zone-body collider pairs that overlap, and the enter and leave notifications their
/// changes send. Notifications go per pair of nodes: a node hears that another entered when
/// the first of their collider pairs begins to overlap and that it left when the last one
/// ends, so two colliders of one body crossing one zone make one entry and one leave (and
/// a zone handed from one of them to the other within a step notices nothing).
/// Each notification reaches the zone's node first, then the body's (World::DispatchTrigger);
/// leaves go before entries, each in collider-id order.
class TriggerContacts {
public:
    /// One overlapping pair; the pointers are valid while both colliders are registered.
    struct Pair {
        std::uint64_t zoneId = 0;
        std::uint64_t bodyId = 0;
        Collider* zone = nullptr;
        Collider* body = nullptr;
    };

    /// Notifies through `world`, which must outlive it.
    explicit TriggerContacts(World& world) : world_(world) {}

    /// Sends the leaves Forget owes to the nodes of removed colliders. Run before the pass
    /// gathers its pairs, since the handlers may change colliders.
    void SendOwedLeaves();
    /// Brings the pairs to `overlapping` (sorted by zone id, then body id; every collider in
    /// it registered). Handlers may create, destroy or switch colliders meanwhile: each
    /// notification is decided by the state as it stands when its turn comes.
    void Update(const std::vector<Pair>& overlapping);
    /// Ends every pair of a collider that is going away. Where that ends the overlap of two
    /// nodes, the other node hears the leave at once (its collider's node may be about to
    /// be freed, so there is no later moment at which to tell it); the collider's own node,
    /// if it outlives its collider, hears it at the start of the next Update.
    void Forget(const Collider& collider);

    /// Overlapping collider pairs.
    std::size_t Count() const { return pairs_.size(); }

private:
    using NodePair = std::pair<const Node*, const Node*>;
    /// How many collider pairs of two nodes overlap, and whether they were told of it.
    struct NodeOverlap {
        int pairs = 0;
        bool announced = false;
    };
    /// A node pair to bring in line with its count, zone's node first.
    struct Affected {
        Node* zone;
        Node* body;
    };
    struct OwedLeave {
        Handle<Node> receiver;
        Handle<Node> other;
    };

    static NodePair KeyOf(const Node* first, const Node* second);
    void Count(const Pair& pair, int change);
    /// Sends the one notification (if any) that brings the two nodes' announced state in
    /// line with their count, as it stands now.
    void Settle(Node& zone, Node& body, bool leaving);

    World& world_;
    std::vector<Pair> pairs_;  // sorted by (zoneId, bodyId)
    // Node addresses serve only as keys: an entry never outlives its nodes, since every
    // collider is forgotten when it is destroyed.
    std::map<NodePair, NodeOverlap> nodes_;
    std::vector<OwedLeave> owed_;
    std::vector<Pair> ended_;
    std::vector<Pair> began_;
    std::vector<Affected> affected_;
};

}  // namespace engine
