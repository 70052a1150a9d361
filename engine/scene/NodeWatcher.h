#pragma once

namespace engine {

class Node;

/// Something that keeps what it derived from a node (its world placement, its activity)
/// and wants to hear when that may be out of date, instead of asking again every step.
/// Node::AddWatcher links it into the node's list; it stays there until RemoveWatcher, and
/// must be removed before it or the node goes.
///
/// NodeMoved is called when the node's world placement may have changed since someone last
/// read it (the node or an ancestor moved, turned, scaled or changed parent: the moments
/// its WorldVersion counts); a placement left unread is not reported again, so a watcher
/// that wants to hear of the next move reads the placement (Position, Rotation,
/// LossyScale) when it handles this one. NodeActivityChanged is called when the node's
/// activity in the hierarchy changed. Both run inside the node's setters, so they only
/// take note; they must not change nodes.
class NodeWatcher {
public:
    virtual void NodeMoved(Node& node) = 0;
    virtual void NodeActivityChanged(Node& node) = 0;

protected:
    NodeWatcher() = default;
    NodeWatcher(const NodeWatcher&) = delete;
    NodeWatcher& operator=(const NodeWatcher&) = delete;
    ~NodeWatcher() = default;

private:
    friend class Node;
    NodeWatcher* nextWatcher_ = nullptr;
};

}  // namespace engine
