#pragma once
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

namespace detail {
struct TaskEntry;
}

/// A stepped task: a coroutine that runs across frames. Write it as a function returning
/// Task and suspend it with `co_await WaitSeconds(s)`, `WaitRealSeconds(s)`, `NextFrame()`,
/// `WaitUntil(predicate)`, or `co_await` another Task to run it to its end as a sub-task.
/// Start it with Component::StartTask, which makes the component its owner. A Task that is
/// never started is destroyed without running.
class Task {
public:
    struct promise_type;
    using HandleType = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(HandleType finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Whoever awaits this task as a sub-task; empty for a root task.
        coro::coroutine_handle<> continuation;
        detail::TaskEntry* entry = nullptr;

        Task get_return_object() { return Task(HandleType::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // The game does not use exceptions for control flow; one escaping a task is a bug.
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a task runs it as a sub-task of the awaiting one, resuming the awaiter
    // when it ends. It shares the awaiter's owner and ends with it. No symmetric transfer:
    // it needs WebAssembly tail calls, which the browser build cannot count on.
    bool await_ready() const noexcept { return Done(); }
    template <class Promise>
    bool await_suspend(coro::coroutine_handle<Promise> awaiter) noexcept {
        return Chain(awaiter, awaiter.promise().entry);
    }
    void await_resume() const noexcept {}

private:
    friend class TaskScheduler;
    explicit Task(HandleType handle) : handle_(handle) {}
    /// Runs the sub-task until its first wait; false when it already ended, so the awaiter
    /// goes straight on.
    bool Chain(coro::coroutine_handle<> awaiter, detail::TaskEntry* entry) noexcept;
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    HandleType handle_;
};

}  // namespace engine
