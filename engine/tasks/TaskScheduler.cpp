#include "engine/tasks/TaskScheduler.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// Frame deltas such as 1/60 s do not sum to round numbers in binary; without this slack a
// "wait 0.1 s" at 60 Hz would need a seventh frame now and then.
constexpr double TimeSlack = 1e-6;

detail::TaskEntry& EntryOf(Task::HandleType task) {
    assert(task.promise().entry && "co_await on a wait outside a started task; use Component::StartTask");
    return *task.promise().entry;
}

void Suspend(Task::HandleType task, detail::WaitKind kind) {
    detail::TaskEntry& entry = EntryOf(task);
    entry.leaf = task;
    entry.wait = kind;
}

}  // namespace

void Task::FinalAwaiter::await_suspend(HandleType finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        promise.entry->leaf = promise.continuation;
        promise.entry->continuationReady = true;
    } else {
        promise.entry->finished = true;
    }
}

bool Task::Chain(coro::coroutine_handle<> awaiter, detail::TaskEntry* entry) noexcept {
    assert(entry && "a Task awaited outside a started task; use Component::StartTask");
    handle_.promise().continuation = awaiter;
    handle_.promise().entry = entry;
    entry->leaf = handle_;
    handle_.resume();
    if (!handle_.done()) return true;
    entry->continuationReady = false;
    entry->leaf = awaiter;
    return false;
}

void WaitSeconds::await_suspend(Task::HandleType task) const noexcept {
    Suspend(task, detail::WaitKind::GameUntil);
    detail::TaskEntry& entry = EntryOf(task);
    entry.until = entry.scheduler->Clock().gameTime + seconds;
}

void WaitRealSeconds::await_suspend(Task::HandleType task) const noexcept {
    Suspend(task, detail::WaitKind::RealUntil);
    detail::TaskEntry& entry = EntryOf(task);
    entry.until = entry.scheduler->Clock().realTime + seconds;
}

void WaitUntilTime::await_suspend(Task::HandleType task) const noexcept {
    Suspend(task, clock == TimeKind::Game ? detail::WaitKind::GameUntil : detail::WaitKind::RealUntil);
    EntryOf(task).until = time;
}

void NextFrame::await_suspend(Task::HandleType task) const noexcept {
    Suspend(task, detail::WaitKind::NextFrame);
    detail::TaskEntry& entry = EntryOf(task);
    entry.frame = entry.scheduler->Clock().frameCount;
}

void WaitUntil::await_suspend(Task::HandleType task) noexcept {
    Suspend(task, detail::WaitKind::Predicate);
    EntryOf(task).predicate = std::move(predicate);
}

TaskScheduler::TaskScheduler(const Time& time) : time_(time) {}

TaskScheduler::~TaskScheduler() = default;

std::uint64_t TaskScheduler::Start(const Object& owner, Task task) {
    // A destroyed owner never runs anything, not even up to a first wait.
    if (!task.Valid() || task.Done() || !owner.IsAlive()) return 0;
    auto entry = std::make_unique<detail::TaskEntry>();
    entry->id = nextId_++;
    entry->owner = owner.Token();
    entry->scheduler = this;
    entry->leaf = task.handle_;
    task.handle_.promise().entry = entry.get();
    entry->root = std::move(task);
    detail::TaskEntry& started = *entry;
    entries_.push_back(std::move(entry));
    Resume(started);
    if (started.finished) mayHaveEnded_ = true;
    return started.id;
}

void TaskScheduler::Clear() {
    std::vector<std::unique_ptr<detail::TaskEntry>> ended;
    ended.swap(entries_);
}

detail::TaskEntry* TaskScheduler::Find(std::uint64_t id) const {
    // The entries keep the order they were started in, which is the order of their ids. A
    // search, not a scan: every delayed call looks up the component's earlier ones, and a
    // scan of every task on a crowded floor made that cost grow with the crowd squared.
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                        [](const auto& entry, std::uint64_t wanted) { return entry->id < wanted; });
    return found != entries_.end() && (*found)->id == id ? found->get() : nullptr;
}

void TaskScheduler::Cancel(std::uint64_t id) {
    if (detail::TaskEntry* entry = Find(id)) {
        entry->cancelled = true;
        mayHaveEnded_ = true;
    }
}

bool TaskScheduler::IsRunning(std::uint64_t id) const {
    const detail::TaskEntry* entry = Find(id);
    return entry && !IsOver(*entry);
}

int TaskScheduler::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const auto& entry) { return !IsOver(*entry); }));
}

bool TaskScheduler::IsOver(const detail::TaskEntry& entry) {
    return entry.finished || entry.cancelled || !entry.owner->object;
}

bool TaskScheduler::IsDue(const detail::TaskEntry& entry) const {
    switch (entry.wait) {
        case detail::WaitKind::Ready: return true;
        case detail::WaitKind::GameUntil: return time_.gameTime + TimeSlack >= entry.until;
        case detail::WaitKind::RealUntil: return time_.realTime + TimeSlack >= entry.until;
        case detail::WaitKind::NextFrame: return time_.frameCount > entry.frame;
        case detail::WaitKind::Predicate: return entry.predicate();
    }
    return false;
}

void TaskScheduler::Resume(detail::TaskEntry& entry) {
    entry.wait = detail::WaitKind::Ready;
    entry.predicate = nullptr;
    entry.leaf.resume();
    // Each ended sub-task hands over to its awaiter, which may itself be a sub-task.
    while (entry.continuationReady && !entry.cancelled && entry.owner->object) {
        entry.continuationReady = false;
        entry.leaf.resume();
    }
}

void TaskScheduler::Step() {
    // Index loop over the count at entry: tasks started while stepping wait for next frame,
    // and entries_ may grow (reallocating) while a task runs.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TaskEntry& entry = *entries_[i];
        // A wait for a time or a frame reads only the entry, so it is tested before the
        // owner's token (another cache line): most tasks are waiting. A predicate is only
        // ever called for a task that is not over.
        const bool due = entry.wait == detail::WaitKind::Predicate ? !IsOver(entry) && IsDue(entry)
                                                                   : IsDue(entry) && !IsOver(entry);
        if (!due) continue;
        Resume(entry);
        if (entry.finished) mayHaveEnded_ = true;
    }
    FreeEnded();
}

void TaskScheduler::FreeEnded() {
    const std::uint64_t deaths = Object::DestroyedCount();
    if (!mayHaveEnded_ && deaths == deathsSeen_) return;
    mayHaveEnded_ = false;
    deathsSeen_ = deaths;
    // Frames are freed only here, never while one of them may be on the call stack. They
    // leave entries_ before they are destroyed, since a destructor in a frame may start a task.
    auto firstOver = std::stable_partition(entries_.begin(), entries_.end(),
                                           [](const auto& entry) { return !IsOver(*entry); });
    std::vector<std::unique_ptr<detail::TaskEntry>> ended(std::make_move_iterator(firstOver),
                                                          std::make_move_iterator(entries_.end()));
    entries_.erase(firstOver, entries_.end());
}

}  // namespace engine
