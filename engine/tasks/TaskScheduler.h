#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Task.h"
#include "engine/core/TimeKind.h"

namespace engine {

class TaskScheduler;

namespace detail {

enum class WaitKind { Ready, GameUntil, RealUntil, NextFrame, Predicate, Signalled };

/// One started root task and what it waits for. Sub-tasks share their root's entry.
struct TaskEntry {
    std::uint64_t id = 0;
    std::shared_ptr<LifeToken> owner;
    Task root;
    coro::coroutine_handle<> leaf;
    TaskScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::Ready;
    double until = 0.0;
    std::uint64_t frame = 0;
    // The condition of a WaitUntil: `test(condition)` calls the awaiter's predicate where it
    // lies, in the suspended frame, with no copy and no std::function between.
    bool (*test)(void* condition) = nullptr;
    void* condition = nullptr;
    bool finished = false;
    bool cancelled = false;
    // A sub-task ended and its awaiter (now `leaf`) is to continue at once.
    bool continuationReady = false;
    // Listed in the scheduler's tasks tested every frame (a frame or a condition awaited).
    bool polled = false;
    // A condition told by `signal` (WaitUntilSignalled): the task is on the signal's list
    // until it resumes or ends. After a test that failed it is `asleep`, out of the tasks
    // tested each frame from the end of that pass, until the signal tells it; `told` while it
    // waits for its turn in the pass under way.
    Signal* signal = nullptr;
    bool asleep = false;
    bool told = false;
};

/// Suspends `task` until `test(condition)` holds (WaitUntil).
void SuspendUntil(coro::coroutine_handle<Task::promise_type> task, bool (*test)(void*), void* condition) noexcept;
/// Suspends `task` until `test(condition)` holds, testing it when `signal` tells
/// (WaitUntilSignalled).
void SuspendUntilSignalled(coro::coroutine_handle<Task::promise_type> task, Signal& signal, bool (*test)(void*),
                           void* condition) noexcept;

}  // namespace detail

/// Runs the stepped tasks of one world. Step() is called once per frame after the
/// components' updates: each task whose wait is over resumes once, in the order the tasks
/// were started. Tasks started during Step() run to their first wait at once and are next
/// resumed in the following frame. A task waiting for a time sits in a queue by its wake
/// time and is not looked at before then; those waiting for a frame or a condition are
/// tested each frame.
class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Starts `task` owned by `owner`, running it now until its first wait. Returns an id,
    /// or 0 (and runs nothing) when the owner is already destroyed.
    std::uint64_t Start(const Object& owner, Task task);
    /// Ends the task without resuming it again (its frame is freed at the next Step).
    void Cancel(std::uint64_t id);
    bool IsRunning(std::uint64_t id) const;
    void Step();
    /// Ends every task at once, freeing their frames (the world does this when it closes).
    void Clear();
    /// Tasks started and not yet ended (whose owner may already be gone).
    int Count() const;

    const Time& Clock() const { return time_; }

private:
    friend class Signal;
    friend void detail::SuspendUntilSignalled(coro::coroutine_handle<Task::promise_type> task, Signal& signal,
                                              bool (*test)(void*), void* condition) noexcept;
    /// Puts `entry` on `signal`'s list (off that of another signal it listened to).
    static void Listen(detail::TaskEntry& entry, Signal& signal);
    /// A signal told `entry` that its condition may hold: it is tested at its turn.
    void Tell(detail::TaskEntry& entry);
    /// Takes `entry` off its signal's list.
    static void Unregister(detail::TaskEntry& entry);
    /// Tests the condition of a signalled task that was told, at its turn; resumes it if it holds.
    void RunTold(detail::TaskEntry& entry);
    /// The entry of task `id` while it is listed; nullptr after it was freed.
    detail::TaskEntry* Find(std::uint64_t id) const;
    void Resume(detail::TaskEntry& entry);
    /// Files a task that just suspended under what it now waits for: the wake queue of its
    /// clock, or the tasks tested each frame.
    void Park(detail::TaskEntry& entry);
    bool IsDue(const detail::TaskEntry& entry) const;
    static bool IsOver(const detail::TaskEntry& entry);
    /// Resumes `entry`, and files it again if it waits for something of another kind.
    void Run(detail::TaskEntry& entry);
    /// Brings polled_ up to date: drops the tasks that left it, merges in those that joined.
    void SortPolled();

    struct Wake {
        double time;
        std::uint64_t id;
    };
    /// Moves the tasks of `queue` whose time is up at `now` into due_.
    void TakeDue(std::vector<Wake>& queue, double now);

    const Time& time_;
    /// Frees the frames of the tasks that ended, keeping the others in start order.
    void FreeEnded();

    std::vector<std::unique_ptr<detail::TaskEntry>> entries_;  // in start order, so by id
    // Room for the tasks a sweep frees, empty between sweeps.
    std::vector<std::unique_ptr<detail::TaskEntry>> ended_;
    // The tasks waiting for a frame or a condition, in start order, and those that began to
    // since the list was last put in order (a task leaving it only clears its `polled`).
    std::vector<detail::TaskEntry*> polled_;
    std::vector<detail::TaskEntry*> joined_;
    bool polledLeft_ = false;
    // Min-heaps by wake time of the tasks waiting for a game or a real time, by id: an
    // entry is looked up when its time comes, so one that ended before is simply not found.
    std::vector<Wake> gameWakes_;
    std::vector<Wake> realWakes_;
    // The woken tasks of the frame being stepped, in start order.
    std::vector<detail::TaskEntry*> due_;
    // While stepping: the signalled tasks told during the pass whose turn is still to come,
    // in start order from told_[toldNext_]; the id of the task whose turn it is; whether a
    // signalled task fell asleep in this pass (it leaves polled_ at the end of it).
    std::vector<detail::TaskEntry*> told_;
    std::size_t toldNext_ = 0;
    std::uint64_t turn_ = 0;
    // The smallest id among the woken and the told still to take their turn.
    std::uint64_t otherTurn_ = 0;
    bool stepping_ = false;
    bool fellAsleep_ = false;
    std::uint64_t nextId_ = 1;
    // A task may have ended since the last sweep: one finished or was cancelled, or an
    // object died (the owner of a task is not told of its owner's death, so any death counts).
    bool mayHaveEnded_ = false;
    std::uint64_t deathsSeen_ = 0;
};

/// Suspends the task for `seconds` of game time (at least until the next frame).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) const noexcept;
    void await_resume() const noexcept {}
};

/// Suspends the task for `seconds` of real time, ignoring the time scale.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) const noexcept;
    void await_resume() const noexcept {}
};

/// Suspends the task until the clock reads at least `time` (absolute, in seconds).
struct WaitUntilTime {
    double time;
    TimeKind clock = TimeKind::Game;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) const noexcept;
    void await_resume() const noexcept {}
};

/// Suspends the task until the next frame's tasks run. Written here, not out of line: a
/// walk awaits it every frame, and the suspension is three stores.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) const noexcept {
        detail::TaskEntry* entry = task.promise().entry;
        assert(entry && "co_await on a wait outside a started task; use Component::StartTask");
        entry->leaf = task;
        entry->wait = detail::WaitKind::NextFrame;
        entry->frame = entry->scheduler->Clock().frameCount;
    }
    void await_resume() const noexcept {}
};

/// Suspends the task until `predicate` holds, testing it once per frame from the next one,
/// where it lies in the awaiter (so the awaiter must stay where it is until the task
/// resumes: a named variable or a temporary of the co_await). g++ 12 destroys a temporary nested in a co_await expression twice (when the task resumes
/// past it, and when it is ended while suspended there); a predicate capturing anything with
/// a destructor (a Handle, a shared_ptr) must therefore be awaited as a named variable:
///     auto served = engine::WaitUntil{[table] { return table && table->CheckForPizza(); }};
///     co_await served;
template <class Predicate>
struct WaitUntil {
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) noexcept { detail::SuspendUntil(task, &Holds, this); }
    void await_resume() const noexcept {}

private:
    static bool Holds(void* self) { return static_cast<WaitUntil*>(self)->predicate(); }
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

/// Suspends the task until `predicate` holds, like WaitUntil, but tests it only when
/// `signal` tells that it may have come true (see Signal), from the next frame on. The
/// owner of the condition must tell on every change that can make it true, or the task
/// waits on. The same care as for WaitUntil applies to the predicate.
template <class Predicate>
struct WaitUntilSignalled {
    Signal& signal;
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::HandleType task) noexcept { detail::SuspendUntilSignalled(task, signal, &Holds, this); }
    void await_resume() const noexcept {}

private:
    static bool Holds(void* self) { return static_cast<WaitUntilSignalled*>(self)->predicate(); }
};
template <class Predicate>
WaitUntilSignalled(Signal&, Predicate) -> WaitUntilSignalled<Predicate>;

}  // namespace engine
