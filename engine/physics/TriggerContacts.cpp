#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

bool Before(const TriggerContacts::Pair& a, const TriggerContacts::Pair& b) {
    return a.zoneId != b.zoneId ? a.zoneId < b.zoneId : a.bodyId < b.bodyId;
}

}  // namespace

TriggerContacts::NodePair TriggerContacts::KeyOf(const Node* first, const Node* second) {
    return std::less<const Node*>()(first, second) ? NodePair{first, second} : NodePair{second, first};
}

void TriggerContacts::Count(const Pair& pair, int change) {
    NodeOverlap& overlap = nodes_[KeyOf(pair.zone->GetNode(), pair.body->GetNode())];
    overlap.pairs += change;
}

void TriggerContacts::Settle(Node& zone, Node& body, bool leaving) {
    auto it = nodes_.find(KeyOf(&zone, &body));
    if (it == nodes_.end()) return;
    NodeOverlap& overlap = it->second;
    const bool inside = overlap.pairs > 0;
    if (inside == overlap.announced || leaving == inside) return;
    overlap.announced = inside;
    if (!inside) nodes_.erase(it);
    const Handle<Node> zoneHandle(&zone);
    const Handle<Node> bodyHandle(&body);
    world_.DispatchTrigger(zone, body, inside);
    if (zoneHandle && bodyHandle) world_.DispatchTrigger(body, zone, inside);
}

void TriggerContacts::SendOwedLeaves() {
    std::vector<OwedLeave> owed;
    owed.swap(owed_);
    for (const OwedLeave& leave : owed) {
        Node* receiver = leave.receiver.Get();
        Node* other = leave.other.Get();
        if (receiver && other) world_.DispatchTrigger(*receiver, *other, false);
    }
}

void TriggerContacts::Update(const std::vector<Pair>& overlapping) {
    ended_.clear();
    began_.clear();
    std::set_difference(pairs_.begin(), pairs_.end(), overlapping.begin(), overlapping.end(),
                        std::back_inserter(ended_), Before);
    std::set_difference(overlapping.begin(), overlapping.end(), pairs_.begin(), pairs_.end(),
                        std::back_inserter(began_), Before);
    if (ended_.empty() && began_.empty()) return;
    // Every count changes before anyone is told, so one body handing a zone over from one of
    // its colliders to another within a step is neither a leave nor an entry.
    affected_.clear();
    for (const Pair& pair : ended_) {
        Count(pair, -1);
        affected_.push_back({pair.zone->GetNode(), pair.body->GetNode()});
    }
    for (const Pair& pair : began_) {
        Count(pair, +1);
        affected_.push_back({pair.zone->GetNode(), pair.body->GetNode()});
    }
    pairs_ = overlapping;
    // Handlers may destroy colliders and nodes (which forgets their pairs and may settle the
    // same node pairs first) or switch them; each notification is decided by the state as
    // it stands when its turn comes, and nodes that died meanwhile are skipped.
    std::vector<std::pair<Handle<Node>, Handle<Node>>> turns;
    turns.reserve(affected_.size());
    for (const Affected& affected : affected_) turns.emplace_back(affected.zone, affected.body);
    for (bool leaving : {true, false}) {
        for (const auto& [zoneHandle, bodyHandle] : turns) {
            Node* zone = zoneHandle.Get();
            Node* body = bodyHandle.Get();
            if (zone && body) Settle(*zone, *body, leaving);
        }
    }
}

void TriggerContacts::Forget(const Collider& collider) {
    auto mine = [&collider](const Pair& pair) { return pair.zone == &collider || pair.body == &collider; };
    affected_.clear();
    for (const Pair& pair : pairs_) {
        if (!mine(pair)) continue;
        Count(pair, -1);
        affected_.push_back({pair.zone->GetNode(), pair.body->GetNode()});
    }
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), mine), pairs_.end());
    // Every count is settled before any handler runs, so a handler that destroys more
    // colliders finds them consistent.
    Node* own = collider.GetNode();
    std::vector<OwedLeave> tellNow;
    for (const Affected& affected : affected_) {
        auto it = nodes_.find(KeyOf(affected.zone, affected.body));
        if (it == nodes_.end() || it->second.pairs > 0) continue;
        const bool announced = it->second.announced;
        nodes_.erase(it);
        if (!announced) continue;  // its entry was never sent, so no leave is owed either
        Node* partner = affected.zone == own ? affected.body : affected.zone;
        tellNow.push_back({partner, own});
        owed_.push_back({own, partner});
    }
    for (const OwedLeave& leave : tellNow) {
        Node* receiver = leave.receiver.Get();
        Node* other = leave.other.Get();
        if (receiver && other) world_.DispatchTrigger(*receiver, *other, false);
    }
}

}  // namespace engine
