#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/scene/Component.h"

namespace engine {
namespace {

// The accumulator is a double summed from float deltas; without slack a 0.02 s frame
// could leave it a hair under one fixed step.
constexpr double FixedStepSlack = 1e-9;
// The dead are swept out of the component lists once they are an eighth of them, or 256
// in a small world.
constexpr std::size_t DeadShareDivisor = 8;
constexpr std::size_t SweepSlack = 256 * DeadShareDivisor;
// The components that stopped being runnable leave the phase lists once they are an
// eighth of the entries, or 4 in a small world: until then each costs a phase a test.
constexpr std::size_t IdleShareDivisor = 8;
constexpr std::size_t IdleSlack = 4 * IdleShareDivisor;
constexpr unsigned char AnyPhase = 7;

}  // namespace

World::World() : tasks_(time_), tweens_(time_) {}

World::~World() {
    // Notify while every system (physics registries and the like) still exists, and end the
    // tasks before the objects their frames may point at are freed.
    const std::vector<Node*> roots = roots_;
    for (Node* root : roots) DestroyNodeNow(*root);
    tasks_.Clear();
    systems_.clear();
    graveyard_.clear();
}

void World::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    focusChanged_ = true;
}

template <class Call>
void World::ForEachActiveComponent(const std::vector<Component*>& components, Call call) {
    // By index over the count at entry: components created meanwhile wait for the next
    // phase, and destroyed ones stay in memory (skipped) until the end of the frame.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components[i];
        if (component->runnable_) call(*component);
    }
}

template <bool TrackTurn, class Call>
void World::RunPhase(const std::vector<Component*>& phase, Call call) {
    // Nothing leaves the list within a frame, and a component that becomes runnable
    // meanwhile takes its place by creation order: it is called in this phase if it comes
    // after the one that was called, as every component whose turn comes while it is
    // runnable, and not if it comes before. Components created meanwhile wait for the next
    // phase: they start first. The list only changes when it grows, so the walk keeps its
    // place by pointer until then.
    phaseListsGrew_ = false;
    Component* const* at = phase.data();
    Component* const* end = at + phase.size();
    while (at != end) {
        Component* component = *at++;
        if (!component->calls_) continue;
        if constexpr (TrackTurn) updating_ = component;
        call(*component);
        if (phaseListsGrew_) {
            phaseListsGrew_ = false;
            // The one just called is still listed (destroyed, its memory waits for the end
            // of the frame): go on after it.
            const auto after = std::upper_bound(phase.begin(), phase.end(), component->serial_,
                                                [](std::uint64_t serial, const Component* other) { return serial < other->serial_; });
            at = phase.data() + (after - phase.begin());
            end = phase.data() + phase.size();
        }
    }
}

template <class Hook>
void World::RunHook(SystemHook hook, FrameProfileClock& clock, Hook call) {
    const std::vector<std::size_t>& hooked = hookedSystems_[hook];
    for (std::size_t i = 0; i < hooked.size(); ++i) {
        call(*systems_[hooked[i]]);
        clock.LapSystem(hooked[i]);
    }
}

void World::RefreshRunnable(Component& component) {
    const bool runnable = component.started_ && component.IsActiveAndEnabled();
    if (runnable != component.runnable_) {
        component.runnable_ = runnable;
        // What a sleeper skipped while it slept may depend on whether it was runnable: it
        // hears of the change before it, and wakes.
        if (component.asleep_) {
            if (component.IsAlive()) component.OnWake();
            component.asleep_ = false;
        }
    }
    const bool calls = runnable && !component.asleep_;
    if (calls == component.calls_) return;
    component.calls_ = calls;
    if (!(component.phases_ & AnyPhase)) return;
    if (component.listed_) {
        // Still in its place in the lists: a phase skips it while it is idle.
        if (calls) --idleListed_;
        else ++idleListed_;
        return;
    }
    component.listed_ = true;
    phaseListsGrew_ = true;
    const std::pair<unsigned char, std::vector<Component*>*> phases[] = {
        {Component::FixedStepPhase, &fixedSteppers_},
        {Component::UpdatePhase, &updaters_},
        {Component::AfterUpdatePhase, &afterUpdaters_}};
    for (const auto& [bit, list] : phases) {
        if (!(component.phases_ & bit)) continue;
        const auto at = std::lower_bound(list->begin(), list->end(), component.serial_,
                                         [](const Component* other, std::uint64_t serial) { return other->serial_ < serial; });
        list->insert(at, &component);
    }
}

std::uint64_t World::LastUpdateFrame(const Component& component) const {
    if (updatedFrame_ == time_.frameCount) return time_.frameCount;
    if (updating_ && component.serial_ < updating_->serial_) return time_.frameCount;
    return time_.frameCount - 1;
}

void World::WakeNewDeltaSleepers() {
    std::vector<Component*> sleepers;
    sleepers.swap(newDeltaSleepers_);
    for (Component* component : sleepers) {
        component->wakesOnNewDelta_ = false;
        if (!component->IsAlive() || !component->asleep_) continue;
        component->OnWake();
        component->Wake();
    }
    // Those put back to sleep by OnWake are listed again; the buffer goes back otherwise.
    if (newDeltaSleepers_.empty()) {
        sleepers.clear();
        newDeltaSleepers_.swap(sleepers);
    }
}

void World::PruneIdle() {
    auto idle = [](Component* component) {
        if (component->calls_) return false;
        component->listed_ = false;
        return true;
    };
    for (std::vector<Component*>* phase : {&fixedSteppers_, &updaters_, &afterUpdaters_})
        phase->erase(std::remove_if(phase->begin(), phase->end(), idle), phase->end());
    idleListed_ = 0;
}

void World::Step(double deltaSeconds) {
    assert(deltaSeconds >= 0.0 && "a frame delta cannot be negative");
    time_.unscaledDeltaTime = static_cast<float>(deltaSeconds);
    time_.deltaTime = static_cast<float>(deltaSeconds) * time_.timeScale;
    time_.realTime += time_.unscaledDeltaTime;
    time_.gameTime += time_.deltaTime;
    ++time_.frameCount;
    // Sleepers that skip their frames by counting them at one delta wake on another.
    if (std::memcmp(&time_.deltaTime, &lastDelta_, sizeof lastDelta_) != 0) {
        lastDelta_ = time_.deltaTime;
        if (!newDeltaSleepers_.empty()) WakeNewDeltaSleepers();
    }

    FrameProfileClock clock(profile_);
    if (profile_) ++profile_->frames;
    pointer_.Latch();
    if (focusChanged_) {
        focusChanged_ = false;
        ForEachActiveComponent(components_, [this](Component& component) { component.OnFocusChanged(focused_); });
    }
    clock.Lap(&FrameProfile::components);
    RunHook(FrameStartHook, clock, [this](WorldSystem& system) { system.OnFrameStart(*this); });

    StartPending();
    const float frameDelta = time_.deltaTime;
    time_.deltaTime = Time::FixedDeltaTime;
    fixedAccumulator_ += frameDelta;
    int fixedSteps = 0;
    while (fixedAccumulator_ + FixedStepSlack >= Time::FixedDeltaTime && fixedSteps < MaxFixedStepsPerFrame) {
        RunPhase<false>(fixedSteppers_, [](Component& component) { component.FixedStep(); });
        clock.Lap(&FrameProfile::components);
        RunHook(FixedStepHook, clock, [this](WorldSystem& system) { system.OnFixedStep(*this); });
        fixedAccumulator_ -= Time::FixedDeltaTime;
        ++fixedSteps;
    }
    // After a long stall, drop the backlog rather than spend the next frames catching up.
    if (fixedSteps == MaxFixedStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, Time::FixedDeltaTime);
    time_.deltaTime = frameDelta;

    StartPending();
    updating_ = nullptr;
    RunPhase<true>(updaters_, [](Component& component) { component.Update(); });
    updating_ = nullptr;
    updatedFrame_ = time_.frameCount;
    clock.Lap(&FrameProfile::components);
    RunHook(UpdateHook, clock, [this](WorldSystem& system) { system.OnUpdate(*this); });

    tasks_.Step();
    clock.Lap(&FrameProfile::tasks);
    tweens_.Step();
    clock.Lap(&FrameProfile::tweens);

    RunPhase<false>(afterUpdaters_, [](Component& component) { component.AfterUpdate(); });
    clock.Lap(&FrameProfile::components);
    RunHook(AfterUpdateHook, clock, [this](WorldSystem& system) { system.OnAfterUpdate(*this); });

    RunDueDestroys();
    FreeDestroyed();
    clock.Lap(&FrameProfile::destroys);
    RunHook(FrameEndHook, clock, [this](WorldSystem& system) { system.OnFrameEnd(*this); });
}

Node* World::CreateNode(std::string name, Node* parent) {
    auto node = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* raw = node.get();
    raw->worldIndex_ = nodes_.size();
    nodes_.push_back(std::move(node));
    if (!parent) {
        roots_.push_back(raw);
        return raw;
    }
    // What SetParent would do to a node with no components, children or placement anyone
    // has read, without its world-placement keeping and its search of the root list: a
    // template's nodes are made under their parents every few seconds (a customer).
    assert(parent->world_ == this && "nodes of different worlds cannot be joined");
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    ++raw->worldVersion_;  // the count a move of the new node takes
    raw->RefreshActiveInHierarchy();
    return raw;
}

Node* World::Instantiate(const Template& source, Node* parent) {
    ++instantiationDepth_;
    Node* root = source.Build(*this, parent);
    EndInstantiation();
    return root;
}

Node* World::Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation) {
    ++instantiationDepth_;
    Node* root = source.Build(*this, nullptr);
    if (root) root->SetPositionAndRotation(position, rotation);
    EndInstantiation();
    return root;
}

void World::EndInstantiation() {
    if (--instantiationDepth_ > 0) return;
    // Everything exists now; only then may any of it run code.
    std::vector<Component*> created;
    created.swap(pendingCreate_);
    for (Component* component : created) NotifyCreated(*component);
    // An instantiation made by one of those has sent its own notifications, so the list is
    // empty again: it takes the buffer back rather than growing a new one next time.
    if (pendingCreate_.empty()) {
        created.clear();
        pendingCreate_.swap(created);
    }
}

void World::Register(Component& component) {
    components_.push_back(&component);
    // It joins the lists of the phases its class overrides once it is runnable (a class
    // that does not override a phase's notification would get an empty call).
    component.serial_ = registrations_++;
    component.queued_ = true;
    pendingStart_.push_back(&component);
    NoteActivation();
    if (instantiationDepth_ > 0) pendingCreate_.push_back(&component);
    else NotifyCreated(component);
}

void World::NotifyCreated(Component& component) {
    if (!component.IsAlive() || component.created_) return;
    component.created_ = true;
    NoteActivation();
    component.OnCreate();
}

void World::StartWaiting() {
    // The components left waiting by the last pass wait on an inactive node, a disabled
    // component or their creation; unless one of those changed or new ones came, none can
    // start, and the pass (twice a frame) would only test them all again (StartPending).
    activationsSeen_ = activations_;
    // Both lists keep their buffers from frame to frame: the components waiting on an
    // inactive node go through here whenever something may have let one of them start.
    if (pendingUnsorted_) {
        pendingUnsorted_ = false;
        std::sort(pendingStart_.begin(), pendingStart_.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    }
    startBatch_.swap(pendingStart_);
    pendingStart_.clear();
    startWaiting_.clear();
    for (Component* component : startBatch_) {
        if (!component->IsAlive()) continue;
        if (!component->created_ || !component->IsActiveAndEnabled()) {
            const Node* node = component->node_;
            if (component->created_ && component->enabled_ && node && node->IsAlive() && !node->ActiveInHierarchy()) {
                component->queued_ = false;  // WakeWaitingComponents puts it back
            } else {
                startWaiting_.push_back(component);
            }
            continue;
        }
        component->queued_ = false;
        component->started_ = true;
        RefreshRunnable(*component);
        component->OnFirstActive();
    }
    startBatch_.clear();
    // Components created by the OnFirstActive calls above start at the next pass.
    startWaiting_.insert(startWaiting_.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(startWaiting_);
}

void World::WakeWaitingComponents(Node& node) {
    for (const auto& owned : node.components_) {
        Component& component = *owned;
        if (!component.IsAlive() || component.started_ || component.queued_) continue;
        component.queued_ = true;
        pendingStart_.push_back(&component);
        pendingUnsorted_ = true;
    }
}

void World::Destroy(Node* node, double delaySeconds) {
    if (!node || !node->IsAlive()) return;
    pendingDestroys_.push_back({Handle<Object>(node), true, time_.gameTime + delaySeconds});
    firstDestroyDue_ = std::min(firstDestroyDue_, pendingDestroys_.back().dueGameTime);
}

void World::Destroy(Component* component, double delaySeconds) {
    if (!component || !component->IsAlive()) return;
    pendingDestroys_.push_back({Handle<Object>(component), false, time_.gameTime + delaySeconds});
    firstDestroyDue_ = std::min(firstDestroyDue_, pendingDestroys_.back().dueGameTime);
}

void World::DestroyImmediate(Node* node) {
    if (node && node->IsAlive()) DestroyNodeNow(*node);
}

void World::DestroyImmediate(Component* component) {
    if (component && component->IsAlive()) DestroyComponentNow(*component);
}

void World::DestroyNodeNow(Node& node) {
    if (std::exchange(node.destroying_, true)) return;
    // Pre-order: a node's components hear of it before its children's, and all of them
    // still see the tree as it was.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& component = *node.components_[i];
        if (!component.IsAlive() || std::exchange(component.destroying_, true)) continue;
        component.OnDestroyed();
        component.MarkDestroyed();
        RefreshRunnable(component);
        ++deadComponents_;
    }
    const std::vector<Node*> children = node.children_;
    node.MarkDestroyed();
    for (Node* child : children) {
        if (child->IsAlive()) DestroyNodeNow(*child);
    }
    if (node.parent_ && node.parent_->IsAlive()) {
        node.DetachFromParent();
    } else if (!node.parent_) {
        RemoveRoot(node);
    }
    // Move ownership to the graveyard (swap-remove keeps removal O(1)).
    const std::size_t index = node.worldIndex_;
    std::unique_ptr<Node> owned = std::move(nodes_[index]);
    if (index + 1 != nodes_.size()) {
        nodes_[index] = std::move(nodes_.back());
        nodes_[index]->worldIndex_ = index;
    }
    nodes_.pop_back();
    graveyard_.push_back(std::move(owned));
}

void World::DestroyComponentNow(Component& component) {
    if (std::exchange(component.destroying_, true)) return;
    // It stays in its node's list until the end of the frame, so loops over a node's
    // components never see the list shift under them.
    component.OnDestroyed();
    component.MarkDestroyed();
    RefreshRunnable(component);
    ++deadComponents_;
    leavingNodes_.push_back(&component);
}

void World::RemoveRoot(Node& node) {
    auto it = std::find(roots_.begin(), roots_.end(), &node);
    if (it != roots_.end()) roots_.erase(it);
}

void World::UnloadScene() {
    const std::vector<Node*> roots = roots_;
    for (Node* root : roots) {
        if (root->IsAlive() && !root->keepAcrossLoads_) DestroyNodeNow(*root);
    }
}

void World::RunDueDestroys() {
    // Nothing falls due before the earliest: the pass (a partition and its buffer) waits.
    if (firstDestroyDue_ > time_.gameTime + FixedStepSlack) return;
    // OnDestroyed may schedule more destruction; what falls due now runs in this frame.
    while (true) {
        std::vector<PendingDestroy> due;
        auto firstLater = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                                [this](const PendingDestroy& pending) {
                                                    return pending.dueGameTime <= time_.gameTime + FixedStepSlack;
                                                });
        due.assign(pendingDestroys_.begin(), firstLater);
        pendingDestroys_.erase(pendingDestroys_.begin(), firstLater);
        if (due.empty()) break;
        for (const PendingDestroy& pending : due) {
            Object* target = pending.target.Get();
            if (!target) continue;
            if (pending.isNode) DestroyNodeNow(static_cast<Node&>(*target));
            else DestroyComponentNow(static_cast<Component&>(*target));
        }
    }
    firstDestroyDue_ = std::numeric_limits<double>::infinity();
    for (const PendingDestroy& pending : pendingDestroys_) firstDestroyDue_ = std::min(firstDestroyDue_, pending.dueGameTime);
}

const std::vector<Component*>& World::ComponentsOfClass(const std::type_info& type, std::size_t hash,
                                                        bool (*matches)(Component*)) const {
    auto it = std::find_if(classIndexes_.begin(), classIndexes_.end(),
                           [&](const ClassIndex& index) { return index.hash == hash && *index.type == type; });
    if (it == classIndexes_.end()) {
        classIndexes_.push_back({&type, hash, matches, 0, {}});
        it = classIndexes_.end() - 1;
    }
    CatchUp(*it, components_);
    return it->members;
}

void World::CatchUp(ClassIndex& index, const std::vector<Component*>& components) {
    for (; index.scanned < components.size(); ++index.scanned) {
        if (index.matches(components[index.scanned])) index.members.push_back(components[index.scanned]);
    }
}

void World::FreeDestroyed() {
    // A component destroyed on a node that lives on leaves the node's list now (within the
    // frame, loops over a node's components never see it shift); one whose node died too
    // goes with the node.
    for (Component* component : leavingNodes_) {
        Node* node = component->node_;
        if (!node->IsAlive()) continue;
        auto& owned = node->components_;
        auto it = std::find_if(owned.begin(), owned.end(), [component](const auto& entry) { return entry.get() == component; });
        if (it == owned.end()) continue;
        graveyard_.push_back(std::move(*it));
        owned.erase(it);
    }
    leavingNodes_.clear();
    if (idleListed_ > 0 && idleListed_ * IdleShareDivisor >= updaters_.size() + afterUpdaters_.size() + IdleSlack)
        PruneIdle();
    // Every list of components skips the dead, so sweeping them out, which costs the whole
    // world, waits until they are a fair share of it; their memory waits with them. Sweeping
    // each frame in which anything died made a crowd's frame cost grow with its square.
    if (deadComponents_ == 0 || deadComponents_ * DeadShareDivisor < components_.size() + SweepSlack) return;
    // Before the dead leave components_ (and the positions of the rest shift).
    auto dead = [](const Component* component) { return !component->IsAlive(); };
    for (ClassIndex& index : classIndexes_) {
        CatchUp(index, components_);
        index.members.erase(std::remove_if(index.members.begin(), index.members.end(), dead), index.members.end());
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    for (ClassIndex& index : classIndexes_) index.scanned = components_.size();
    PruneIdle();  // the dead are idle
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    pendingCreate_.erase(std::remove_if(pendingCreate_.begin(), pendingCreate_.end(), dead), pendingCreate_.end());
    newDeltaSleepers_.erase(std::remove_if(newDeltaSleepers_.begin(), newDeltaSleepers_.end(), dead), newDeltaSleepers_.end());
    deadComponents_ = 0;
    graveyard_.clear();
}

Node* World::FindNode(const std::string& name) const {
    for (Node* root : roots_) {
        if (root->Name() == name) return root;
        if (Node* found = root->FindChild(name)) return found;
    }
    return nullptr;
}

bool World::IsFindable(const Component& component, bool includeInactive) {
    if (!component.IsAlive()) return false;
    return includeInactive || component.GetNode()->ActiveInHierarchy();
}

void World::DispatchTrigger(Node& receiver, Node& other, bool entered) {
    for (std::size_t i = 0; i < receiver.components_.size(); ++i) {
        Component& component = *receiver.components_[i];
        if (!component.runnable_) continue;
        if (entered) component.OnTriggerEnter(other);
        else component.OnTriggerLeave(other);
        if (!receiver.IsAlive() || !other.IsAlive()) return;
    }
}

}  // namespace engine
