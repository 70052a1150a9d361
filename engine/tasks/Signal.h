#pragma once
#include <vector>

namespace engine {

namespace detail {
struct TaskEntry;
}

/// Tells the tasks waiting on a condition (WaitUntilSignalled) that it may have come true,
/// so that they test it only then instead of every frame. Whoever owns the condition calls
/// Notify() on every change that can make it true (one that can only make it false needs no
/// call), and once more when its part of the condition goes away (a component in its
/// OnDestroyed). A told task tests its condition at its turn among the frame's tasks: in
/// the pass under way if its turn is still to come, else in the next; that is exactly when a
/// task testing the condition every frame would first see it hold.
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    /// Those still waiting go on testing their conditions every frame.
    ~Signal();

    void Notify();
    /// Tasks waiting on this signal now (told or not).
    int WaitingCount() const { return static_cast<int>(waiting_.size()); }

private:
    friend class TaskScheduler;
    std::vector<detail::TaskEntry*> waiting_;
};

}  // namespace engine
