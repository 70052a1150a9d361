#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Hands work to the main thread. Worker threads (a fetch) and delayed operations (an ad
/// load) post their continuations here; the frame loop calls RunPending once at the start
/// of every frame, so everything the game sees happens on the main thread, in order.
///
/// Post and PostAfter may be called from any thread; RunPending, GameTime and RealTime
/// belong to the main thread. Work still queued when the queue is destroyed is dropped
/// without running.
class MainThreadQueue {
public:
    /// The clock a delay is counted in: game time follows the time scale, real time not.
    enum class Clock { Game, Real };

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// Queues `work` for the next RunPending. Safe from any thread.
    void Post(std::function<void()> work);
    /// Queues `work` to run once `seconds` have passed on `clock`, counted from the time of
    /// the latest RunPending (the current frame). Zero or negative delays are due at the
    /// next RunPending. Safe from any thread.
    void PostAfter(double seconds, Clock clock, std::function<void()> work);

    /// Runs, on the calling thread, the work that was posted before this call and is due
    /// at `gameTime`/`realTime` (seconds since start): first the plain posts in posting
    /// order, then the delayed work in order of due time, game clock before real clock,
    /// equal due times in posting order. Work posted while this runs waits for the next
    /// call, so a continuation that posts again cannot starve the frame.
    /// Returns how many pieces of work ran. Work must not throw.
    std::size_t RunPending(double gameTime, double realTime);

    /// The game time and real time of the latest RunPending (0 before the first), in
    /// seconds. Services stamp what they record with these.
    double GameTime() const;
    double RealTime() const;

    /// How much work is waiting, due or not.
    std::size_t PendingCount() const;

private:
    struct Entry {
        bool delayed;
        Clock clock;
        double due;
        std::function<void()> work;
    };
    void Push(bool delayed, Clock clock, double seconds, std::function<void()> work);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
};

}  // namespace engine
