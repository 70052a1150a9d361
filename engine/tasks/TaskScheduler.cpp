#include "engine/tasks/TaskScheduler.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <limits>
#include <utility>

namespace engine {
namespace {

// No woken or told task is still to take its turn.
constexpr std::uint64_t NoTurn = std::numeric_limits<std::uint64_t>::max();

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

void detail::SuspendUntil(Task::HandleType task, bool (*test)(void*), void* condition) noexcept {
    Suspend(task, detail::WaitKind::Predicate);
    detail::TaskEntry& entry = EntryOf(task);
    entry.test = test;
    entry.condition = condition;
}

void detail::SuspendUntilSignalled(Task::HandleType task, Signal& signal, bool (*test)(void*),
                                   void* condition) noexcept {
    Suspend(task, detail::WaitKind::Signalled);
    detail::TaskEntry& entry = EntryOf(task);
    entry.test = test;
    entry.condition = condition;
    if (entry.signal != &signal) TaskScheduler::Listen(entry, signal);
}

void TaskScheduler::Listen(detail::TaskEntry& entry, Signal& signal) {
    if (entry.signal) Unregister(entry);
    entry.signal = &signal;
    signal.waiting_.push_back(&entry);
}

Signal::~Signal() {
    for (detail::TaskEntry* entry : waiting_) {
        entry->signal = nullptr;
        entry->scheduler->Tell(*entry);
    }
}

void Signal::Notify() {
    // Telling never changes the list: a task leaves it only when it resumes or ends.
    for (detail::TaskEntry* entry : waiting_) entry->scheduler->Tell(*entry);
}

TaskScheduler::TaskScheduler(const Time& time) : time_(time) {}

// Signals may outlive the world's tasks; none may keep pointing at them.
TaskScheduler::~TaskScheduler() { Clear(); }

void TaskScheduler::Unregister(detail::TaskEntry& entry) {
    auto& waiting = entry.signal->waiting_;
    waiting.erase(std::find(waiting.begin(), waiting.end(), &entry));
    entry.signal = nullptr;
}

void TaskScheduler::Tell(detail::TaskEntry& entry) {
    if (entry.wait != detail::WaitKind::Signalled || entry.told) return;
    if (entry.polled) {
        // Still listed: awake, so tested at its turn anyway; or it fell asleep earlier in this
        // pass and is to be tested in the next, where a task testing every frame would see it.
        entry.asleep = false;
        return;
    }
    entry.asleep = false;
    if (stepping_ && entry.id > turn_) {
        // Its turn is still to come in this pass.
        const auto at = std::upper_bound(told_.begin() + static_cast<std::ptrdiff_t>(toldNext_), told_.end(), &entry,
                                         [](const auto* a, const auto* b) { return a->id < b->id; });
        told_.insert(at, &entry);
        entry.told = true;
        otherTurn_ = std::min(otherTurn_, entry.id);
        return;
    }
    entry.polled = true;
    joined_.push_back(&entry);
}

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
    Park(started);
    return started.id;
}

void TaskScheduler::Clear() {
    for (const auto& entry : entries_) {
        if (entry->signal) Unregister(*entry);
    }
    told_.clear();
    toldNext_ = 0;
    polled_.clear();
    joined_.clear();
    polledLeft_ = false;
    gameWakes_.clear();
    realWakes_.clear();
    due_.clear();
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
        case detail::WaitKind::Predicate:
        case detail::WaitKind::Signalled: return entry.test(entry.condition);
    }
    return false;
}

void TaskScheduler::Resume(detail::TaskEntry& entry) {
    entry.wait = detail::WaitKind::Ready;
    entry.leaf.resume();
    // Each ended sub-task hands over to its awaiter, which may itself be a sub-task.
    while (entry.continuationReady && !entry.cancelled && entry.owner->object) {
        entry.continuationReady = false;
        entry.leaf.resume();
    }
}

namespace {

// The wake queues are min-heaps: the earliest time on top, and of equal times the first
// started, so that a queue pops in the order the tasks are to run.
bool WakesLater(const auto& a, const auto& b) { return a.time > b.time || (a.time == b.time && a.id > b.id); }

}  // namespace

void TaskScheduler::Park(detail::TaskEntry& entry) {
    if (entry.finished) return;
    switch (entry.wait) {
        case detail::WaitKind::GameUntil:
        case detail::WaitKind::RealUntil: {
            auto& queue = entry.wait == detail::WaitKind::GameUntil ? gameWakes_ : realWakes_;
            queue.push_back({entry.until, entry.id});
            std::push_heap(queue.begin(), queue.end(), [](const Wake& a, const Wake& b) { return WakesLater(a, b); });
            if (entry.polled) {
                entry.polled = false;
                polledLeft_ = true;
            }
            return;
        }
        default:
            // A frame or a condition; or a task cut short by its owner's end, which the
            // frame loop then skips until it is freed.
            if (!entry.polled) {
                entry.polled = true;
                joined_.push_back(&entry);
            }
            return;
    }
}

void TaskScheduler::SortPolled() {
    if (!polledLeft_ && joined_.empty()) return;
    if (polledLeft_) {
        polled_.erase(std::remove_if(polled_.begin(), polled_.end(), [](const auto* entry) { return !entry->polled; }),
                      polled_.end());
        polledLeft_ = false;
    }
    if (joined_.empty()) return;
    const auto byId = [](const auto* a, const auto* b) { return a->id < b->id; };
    std::sort(joined_.begin(), joined_.end(), byId);
    const auto middle = static_cast<std::ptrdiff_t>(polled_.size());
    polled_.insert(polled_.end(), joined_.begin(), joined_.end());
    joined_.clear();
    std::inplace_merge(polled_.begin(), polled_.begin() + middle, polled_.end(), byId);
}

void TaskScheduler::TakeDue(std::vector<Wake>& queue, double now) {
    const auto later = [](const Wake& a, const Wake& b) { return WakesLater(a, b); };
    while (!queue.empty() && now + TimeSlack >= queue.front().time) {
        const Wake wake = queue.front();
        std::pop_heap(queue.begin(), queue.end(), later);
        queue.pop_back();
        // Ended and freed since, or (defensively) no longer waiting for this wake.
        detail::TaskEntry* entry = Find(wake.id);
        if (entry && entry->until == wake.time && (entry->wait == detail::WaitKind::GameUntil ||
                                                   entry->wait == detail::WaitKind::RealUntil))
            due_.push_back(entry);
    }
}

inline void TaskScheduler::Run(detail::TaskEntry& entry) {
    Resume(entry);
    if (entry.finished) {
        mayHaveEnded_ = true;
        return;
    }
    // Most tasks wait again as they did (a walk awaits the next frame, frame after frame):
    // they stay where they are filed.
    const bool timed = entry.wait == detail::WaitKind::GameUntil || entry.wait == detail::WaitKind::RealUntil;
    if (timed || !entry.polled) Park(entry);
}

void TaskScheduler::RunTold(detail::TaskEntry& entry) {
    entry.told = false;
    if (entry.cancelled || !entry.owner->object) return;
    if (entry.test(entry.condition)) {
        if (entry.signal) Unregister(entry);
        Run(entry);
    } else if (!entry.signal) {
        // Told by its signal going away: from now on it is tested every frame.
        entry.polled = true;
        joined_.push_back(&entry);
    }
}

void TaskScheduler::Step() {
    // The tasks to look at are fixed here: those started while stepping, and those that
    // suspend again while stepping, wait for the next frame at least.
    if (polledLeft_ || !joined_.empty()) SortPolled();
    due_.clear();
    // Most frames wake nobody: the tops of the queues say so.
    if (!gameWakes_.empty() && time_.gameTime + TimeSlack >= gameWakes_.front().time) TakeDue(gameWakes_, time_.gameTime);
    if (!realWakes_.empty() && time_.realTime + TimeSlack >= realWakes_.front().time) TakeDue(realWakes_, time_.realTime);
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    // polled_ keeps its size and order while stepping (joiners wait in joined_), and its
    // entries are freed only by FreeEnded below; so do due_'s and told_'s. The woken and
    // the told take their turns between the listed ones, by id.
    stepping_ = true;
    const std::size_t dueCount = due_.size();
    std::size_t woken = 0;
    otherTurn_ = dueCount != 0 ? due_.front()->id : NoTurn;
    const auto takeTurnsBefore = [this, &woken, dueCount](std::uint64_t id) {
        for (;;) {
            detail::TaskEntry* wakes = woken < dueCount && due_[woken]->id < id ? due_[woken] : nullptr;
            detail::TaskEntry* told =
                toldNext_ < told_.size() && told_[toldNext_]->id < id ? told_[toldNext_] : nullptr;
            if (told && (!wakes || told->id < wakes->id)) {
                ++toldNext_;
                turn_ = told->id;
                RunTold(*told);
            } else if (wakes) {
                ++woken;
                turn_ = wakes->id;
                if (!IsOver(*wakes)) Run(*wakes);
            } else {
                const std::uint64_t nextWake = woken < dueCount ? due_[woken]->id : NoTurn;
                otherTurn_ = toldNext_ < told_.size() ? std::min(nextWake, told_[toldNext_]->id) : nextWake;
                return;
            }
        }
    };
    const std::uint64_t frame = time_.frameCount;
    detail::TaskEntry* const* polled = polled_.data();
    const std::size_t count = polled_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TaskEntry& entry = *polled[i];
        if (otherTurn_ < entry.id) takeTurnsBefore(entry.id);
        turn_ = entry.id;
        // A frame awaited reads only the entry, so it is tested before the owner's token
        // (another cache line). A condition is only ever tested for a task that is not
        // over; one listed here has not finished (FreeEnded took it out), but it may have
        // been cancelled or lost its owner.
        bool due;
        switch (entry.wait) {
            case detail::WaitKind::NextFrame: due = frame > entry.frame && !IsOver(entry); break;
            case detail::WaitKind::Predicate:
                due = !entry.cancelled && entry.owner->object && entry.test(entry.condition);
                break;
            case detail::WaitKind::Signalled:
                due = !entry.cancelled && entry.owner->object && entry.test(entry.condition);
                if (due) {
                    if (entry.signal) Unregister(entry);
                } else if (entry.signal) {
                    // Tested again only once told; a task whose signal went stays tested every frame.
                    entry.asleep = true;
                    fellAsleep_ = true;
                }
                break;
            default: due = IsDue(entry) && !IsOver(entry); break;
        }
        if (due) Run(entry);
    }
    takeTurnsBefore(nextId_);
    stepping_ = false;
    told_.clear();
    toldNext_ = 0;
    if (fellAsleep_) {
        // Out of the list at once, not at the next sort: a task told before then joins it
        // again, and must not be listed twice.
        fellAsleep_ = false;
        auto kept = polled_.begin();
        for (detail::TaskEntry* entry : polled_) {
            if (entry->asleep) {
                entry->polled = false;
            } else {
                *kept++ = entry;
            }
        }
        polled_.erase(kept, polled_.end());
    }
    FreeEnded();
}

void TaskScheduler::FreeEnded() {
    const std::uint64_t deaths = Object::DestroyedCount();
    if (!mayHaveEnded_ && deaths == deathsSeen_) return;
    mayHaveEnded_ = false;
    deathsSeen_ = deaths;
    // Most objects that die own no task (a pizza eaten, a note collected): a look for the
    // first ended task comes before any list is touched.
    const auto firstOver =
        std::find_if(entries_.begin(), entries_.end(), [](const auto& entry) { return IsOver(*entry); });
    if (firstOver == entries_.end()) return;
    // Frames are freed only here, never while one of them may be on the call stack. They
    // leave entries_ before they are destroyed, since a destructor in a frame may start a task.
    const auto over = [](const auto* entry) { return IsOver(*entry); };
    polled_.erase(std::remove_if(polled_.begin(), polled_.end(), over), polled_.end());
    joined_.erase(std::remove_if(joined_.begin(), joined_.end(), over), joined_.end());
    // The ended, in start order, into a list kept from sweep to sweep (no allocation); the
    // others close up in theirs.
    std::vector<std::unique_ptr<detail::TaskEntry>> ended;
    ended.swap(ended_);
    auto kept = firstOver;
    for (auto entry = firstOver; entry != entries_.end(); ++entry) {
        if (IsOver(**entry)) {
            if ((*entry)->signal) Unregister(**entry);
            ended.push_back(std::move(*entry));
        } else {
            *kept++ = std::move(*entry);
        }
    }
    entries_.erase(kept, entries_.end());
    ended.clear();
    if (ended_.empty()) ended_.swap(ended);
}

}  // namespace engine
