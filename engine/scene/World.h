#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameProfile.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/Pointer.h"
#include "engine/scene/Template.h"
#include "engine/scene/WorldSystem.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

class Component;

/// Owns every node, component, stepped task and tween, and advances them frame by frame.
/// One frame, World::Step(delta):
///   1. input: the pointer latches its queued samples; focus changes are delivered;
///      systems' OnFrameStart;
///   2. pending first activations; fixed steps at 50 Hz from an accumulator (at most
///      MaxFixedStepsPerFrame): components' FixedStep, then systems' OnFixedStep;
///   3. pending first activations; components' Update; systems' OnUpdate;
///   4. stepped tasks and delayed/repeating calls;
///   5. tweens;
///   6. components' AfterUpdate; systems' OnAfterUpdate;
///   7. destructions that are due; components destroyed on living nodes leave them; the
///      memory of what was destroyed is freed once the dead are an eighth of the
///      components (never during a frame); systems' OnFrameEnd.
/// Components are visited in creation order in every phase. The same deltas, inputs and
/// random seed give the same run.
class World {
public:
    static constexpr int MaxFixedStepsPerFrame = 5;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Advances one frame by `deltaSeconds` of real time (scaled by the time scale for
    /// game time).
    void Step(double deltaSeconds);

    const Time& GetTime() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    /// Every later frame adds its time to `profile`, split by phase and system; nullptr
    /// stops. The profile must outlive its use here.
    void SetProfile(FrameProfile* profile) { profile_ = profile; }

    Pointer& GetPointer() { return pointer_; }
    const Pointer& GetPointer() const { return pointer_; }
    /// Delivered to every active component at the start of the next frame.
    void SetFocus(bool focused);
    bool HasFocus() const { return focused_; }
    /// Screen size in pixels, set by the window (or the headless runner).
    void SetScreenSize(const glm::vec2& size) { screenSize_ = size; }
    const glm::vec2& ScreenSize() const { return screenSize_; }

    TaskScheduler& Tasks() { return tasks_; }
    NodeTweens& Tweens() { return tweens_; }

    // Nodes.
    Node* CreateNode(std::string name = "Node", Node* parent = nullptr);
    /// Builds a template as a child of `parent` (nullptr: a root) keeping its local layout.
    /// Every component of it is created before any receives OnCreate.
    Node* Instantiate(const Template& source, Node* parent = nullptr);
    /// Builds a template as a root at a world position and rotation.
    Node* Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation);

    /// Destroys the node (its children and components) at the end of this frame, or at the
    /// end of the frame in which `delaySeconds` of game time have passed. Until then it
    /// lives on as usual.
    void Destroy(Node* node, double delaySeconds = 0.0);
    void Destroy(Component* component, double delaySeconds = 0.0);
    /// Destroys now: OnDestroyed is sent, handles read as gone and the node leaves its
    /// parent at once; the memory is freed at the end of this frame or a later one, so a
    /// caller still on the stack of a destroyed component is safe.
    void DestroyImmediate(Node* node);
    void DestroyImmediate(Component* component);
    /// Destroys at once every root node not kept across loads.
    void UnloadScene();

    const std::vector<Node*>& Roots() const { return roots_; }
    /// Depth-first search of every root and its descendants by name.
    Node* FindNode(const std::string& name) const;
    int NodeCount() const { return static_cast<int>(nodes_.size()); }

    /// First component of type T on an active node, in creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* component : ComponentsOfClass<T>()) {
            if (IsFindable(*component, includeInactive)) return ComponentAs<T>(component);
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* component : ComponentsOfClass<T>()) {
            if (IsFindable(*component, includeInactive)) found.push_back(ComponentAs<T>(component));
        }
        return found;
    }

    // Systems.
    template <class S, class... Args>
    S& AddSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& raw = *system;
        constexpr unsigned hooks = HooksOf<S>();
        for (std::size_t hook = 0; hook < SystemHookCount; ++hook) {
            if (hooks & (1u << hook)) hookedSystems_[hook].push_back(systems_.size());
        }
        systems_.push_back(std::move(system));
        return raw;
    }
    /// Every system in the order added (the order of FrameProfile::systems).
    const std::vector<std::unique_ptr<WorldSystem>>& Systems() const { return systems_; }
    template <class S>
    S* GetSystem() const {
        // Asked for all the time (the preference store, the ledger) and a dynamic cast per
        // system to find: a class's first system, once found, is remembered. Systems are
        // only ever added, at the end, so it stays the first; a class not found yet is
        // looked for again. None is found once the world has dropped its systems.
        if (systems_.empty()) return nullptr;
        for (const FoundSystem& found : systemsFound_) {
            if (found.type == &typeid(S)) return static_cast<S*>(const_cast<void*>(found.system));
        }
        for (const auto& system : systems_) {
            if (auto* match = dynamic_cast<S*>(system.get())) {
                systemsFound_.push_back({&typeid(S), match});
                return match;
            }
        }
        return nullptr;
    }

    /// Sends trigger enter or leave to every enabled component of `receiver` (physics).
    void DispatchTrigger(Node& receiver, Node& other, bool entered);

    /// The last frame whose Update phase has come to `component`'s place: this frame once
    /// the phase has passed it, else the one before. What a component asleep since a frame
    /// would have been updated for, had it not slept.
    std::uint64_t LastUpdateFrame(const Component& component) const;

private:
    friend class Node;
    friend class Component;

    struct PendingDestroy {
        Handle<Object> target;
        bool isNode;
        double dueGameTime;
    };

    // The components of one class (or derived from it), live or not yet freed, in creation
    // order: what FindObjectsOfType filters, so that a lookup does not test every component
    // of the world. Each lookup tests only the components created since the previous one.
    struct ClassIndex {
        const std::type_info* type = nullptr;
        std::size_t hash = 0;
        bool (*matches)(Component*) = nullptr;
        std::size_t scanned = 0;  // components_[0, scanned) have been tested
        std::vector<Component*> members;
    };
    template <class T>
    static bool IsOfClass(Component* component) {
        return ComponentAs<T>(component) != nullptr;
    }
    template <class T>
    const std::vector<Component*>& ComponentsOfClass() const {
        return ComponentsOfClass(typeid(T), ClassHash<T>(), &IsOfClass<T>);
    }
    const std::vector<Component*>& ComponentsOfClass(const std::type_info& type, std::size_t hash,
                                                     bool (*matches)(Component*)) const;
    static void CatchUp(ClassIndex& index, const std::vector<Component*>& components);

    void Register(Component& component);
    void NoteActivation() { ++activations_; }
    void NotifyCreated(Component& component);
    void EndInstantiation();
    /// Starts the components waiting to start that may now; nothing while none waits, or
    /// none of what could let one start happened since the last pass (asked twice a frame).
    void StartPending() {
        if (!pendingStart_.empty() && activations_ != activationsSeen_) StartWaiting();
    }
    void StartWaiting();
    /// `node` became active in the hierarchy: its components that wait to start go back
    /// on the list StartPending goes through.
    void WakeWaitingComponents(Node& node);
    void DestroyNodeNow(Node& node);
    void DestroyComponentNow(Component& component);
    void RunDueDestroys();
    void FreeDestroyed();
    void RemoveRoot(Node& node);
    static bool IsFindable(const Component& component, bool includeInactive);
    template <class Call>
    void ForEachActiveComponent(const std::vector<Component*>& components, Call call);
    /// Calls every component of a phase's list that is runnable when its turn comes;
    /// `TrackTurn` keeps updating_ at the one called.
    template <bool TrackTurn, class Call>
    void RunPhase(const std::vector<Component*>& phase, Call call);
    /// Brings `component`'s runnable flag, and its place in the phase lists, up to date
    /// after anything it depends on changed (started, enabled, alive, its node active).
    void RefreshRunnable(Component& component);
    void PruneIdle();
    void WakeNewDeltaSleepers();
    template <class Hook>
    void RunHook(SystemHook hook, FrameProfileClock& clock, Hook call);

    Time time_;
    Pointer pointer_;
    TaskScheduler tasks_;
    NodeTweens tweens_;
    glm::vec2 screenSize_{1080.0f, 1920.0f};
    bool focused_ = true;
    bool focusChanged_ = false;
    double fixedAccumulator_ = 0.0;

    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Node*> roots_;
    std::vector<Component*> components_;  // creation order
    // The components whose class overrides FixedStep, Update, AfterUpdate, in creation
    // order, among those listed (Component::listed_): every runnable one, and those that
    // stopped being runnable since the last prune (idleListed_), which a phase skips. So a
    // phase reads only the components it may call (a floor holds many on hidden nodes,
    // and most of the rest override one or two phases), a flag each, instead of testing
    // its node, its life and its flags: switching a component off, which is frequent
    // (bubbles, labels), only clears its flag.
    std::vector<Component*> fixedSteppers_;
    std::vector<Component*> updaters_;
    std::vector<Component*> afterUpdaters_;
    std::size_t idleListed_ = 0;
    // The component the Update phase is calling (nullptr outside it), and the last frame
    // whose Update phase ended: where the phase stands, for LastUpdateFrame.
    const Component* updating_ = nullptr;
    std::uint64_t updatedFrame_ = 0;
    // Asleep until the frame delta changes (Component::Sleep), and the delta of last frame.
    std::vector<Component*> newDeltaSleepers_;
    float lastDelta_ = -1.0f;
    // Set when a component was put in a phase list: the phase being run looks again for
    // where it stands, by creation order.
    bool phaseListsGrew_ = false;
    // The systems that override each hook, as indexes into systems_, in the order added.
    std::vector<std::size_t> hookedSystems_[SystemHookCount];
    mutable std::vector<ClassIndex> classIndexes_;
    // The components waiting to start, in registration order (Component::serial_) but for
    // those woken since the last pass (pendingUnsorted_). Those that wait only for an
    // inactive node are left out until it becomes active: on a large floor thousands wait
    // so (hidden speech bubbles, warning labels), and the pass runs whenever anything new
    // was made, which there is every frame, so that each pass over them all made the frame
    // grow with the crowd times the rate of new things, faster than the crowd.
    std::vector<Component*> pendingStart_;
    bool pendingUnsorted_ = false;
    std::uint64_t registrations_ = 0;
    std::vector<Component*> startBatch_;    // StartPending's, kept for their buffers
    std::vector<Component*> startWaiting_;
    // Counts the changes that may let a waiting component start (one was added, enabled or
    // created, or a node became active); StartPending skips its pass while it stays as it
    // was at the start of the last. The calls made by a pass count for the next.
    std::uint64_t activations_ = 0;
    std::uint64_t activationsSeen_ = ~std::uint64_t{0};
    std::vector<Component*> pendingCreate_;
    int instantiationDepth_ = 0;
    std::vector<PendingDestroy> pendingDestroys_;
    // The earliest due time among them (infinity for none): until then no pass is needed.
    double firstDestroyDue_ = std::numeric_limits<double>::infinity();
    // Destroyed nodes and components, kept until the dead are swept out of the lists
    // (FreeDestroyed): until then the lists may still point at them.
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::size_t deadComponents_ = 0;  // destroyed since the last sweep
    std::vector<Component*> leavingNodes_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    struct FoundSystem {
        const std::type_info* type;
        const void* system;  // as the class asked for
    };
    mutable std::vector<FoundSystem> systemsFound_;
    FrameProfile* profile_ = nullptr;
};

}  // namespace engine
