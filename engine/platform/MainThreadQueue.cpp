/*
 * Collects work under one mutex and runs what is due on the caller's thread. Both posting calls go
 * through Push, which stamps the entry with a due time based on the latest frame's clocks.
 * RunPending moves the due entries out of the shared list, sorts them and calls them with the
 * mutex released.
 */
#include "engine/platform/MainThreadQueue.h"

#include <algorithm>
#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    Push(false, Clock::Game, 0.0, std::move(work));
}

void MainThreadQueue::PostAfter(double seconds, Clock clock, std::function<void()> work) {
    Push(true, clock, seconds, std::move(work));
}

void MainThreadQueue::Push(bool delayed, Clock clock, double seconds, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    const double now = clock == Clock::Game ? gameTime_ : realTime_;
    // A delay of 2 posted at time 10 is due at 12, and a delay of -3 is due at 10. Plain posts
    // store a due time too, but it is not consulted.
    entries_.push_back(Entry{delayed, clock, now + std::max(seconds, 0.0), std::move(work)});
}

std::size_t MainThreadQueue::RunPending(double gameTime, double realTime) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        gameTime_ = gameTime;
        realTime_ = realTime;
        auto isDue = [&](const Entry& entry) {
            if (!entry.delayed) return true;
            return entry.due <= (entry.clock == Clock::Game ? gameTime : realTime);
        };
        // Entries are kept in posting order, so a stable partition keeps that order on both
        // sides; the ordering rule below is then applied to the due side only.
        auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                           [&](const Entry& entry) { return !isDue(entry); });
        // The due entries now sit behind the waiting ones: post A, waiting B, post C has become B,
        // then A and C.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
        entries_.erase(split, entries_.end());
    }
    auto rank = [](const Entry& entry) {
        if (!entry.delayed) return 0;
        return entry.clock == Clock::Game ? 1 : 2;
    };
    std::stable_sort(due.begin(), due.end(), [&](const Entry& a, const Entry& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        // Plain posts compare as equal whatever their due times, so the stable sort leaves them in
        // posting order.
        return a.delayed && a.due < b.due;
    });
    // The lock is released by now; work that posts again would otherwise deadlock on the mutex.
    for (Entry& entry : due) entry.work();
    return due.size();
}

double MainThreadQueue::GameTime() const {
    std::lock_guard lock(mutex_);
    return gameTime_;
}

double MainThreadQueue::RealTime() const {
    std::lock_guard lock(mutex_);
    return realTime_;
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace engine
