/*
 * Implements a component's enabled switch and its delayed calls. Each delayed call is a small
 * coroutine handed to the world's task scheduler with this component as owner, and its id is kept
 * so that all of them can be cancelled together. Everything that schedules or cancels reaches the
 * world through the node, so the component must already be on one.
 */
#include "engine/scene/Component.h"

#include <algorithm>
#include <utility>

#include "engine/scene/World.h"

namespace engine {
namespace {

// The callable is taken by value so that it lives in the coroutine's frame across waits.
Task RunInvoke(std::function<void()> call, double firstTime, double interval, TimeKind clock) {
    double next = firstTime;
    for (;;) {
        co_await WaitUntilTime{next, clock};
        call();
        // A negative interval marks a single call; zero still repeats.
        if (interval < 0.0) co_return;
        // Steps from the planned time, not the current one: start 2.0 and interval 0.5 aim at 2.0,
        // 2.5 and 3.0 even if a frame ran late.
        next += interval;
    }
}

double Now(const Time& time, TimeKind clock) { return clock == TimeKind::Game ? time.gameTime : time.realTime; }

}  // namespace

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    // A component waiting to start may start now (World::StartPending).
    if (enabled == enabled_) return;
    if (enabled && node_) node_->GetWorld().NoteActivation();
    enabled_ = enabled;
    // Follows the flag's change because runnability depends on it; the hook comes last and sees
    // both updated.
    if (node_) node_->GetWorld().RefreshRunnable(*this);
    OnEnabledChanged();
}

// The task's id is not recorded, so CancelInvokes leaves it running.
void Component::StartTask(Task task) { GetWorld().Tasks().Start(*this, std::move(task)); }

Component::InvokeId Component::Invoke(std::function<void()> call, double delay, TimeKind clock) {
    const double start = Now(GetWorld().GetTime(), clock) + delay;
    return TrackInvoke(GetWorld().Tasks().Start(*this, RunInvoke(std::move(call), start, -1.0, clock)));
}

Component::InvokeId Component::InvokeRepeating(std::function<void()> call, double delay, double interval,
                                               TimeKind clock) {
    const double start = Now(GetWorld().GetTime(), clock) + delay;
    return TrackInvoke(GetWorld().Tasks().Start(*this, RunInvoke(std::move(call), start, interval, clock)));
}

Component::InvokeId Component::TrackInvoke(InvokeId id) {
    // Forget calls that already ran so a component that invokes often does not accumulate ids.
    TaskScheduler& tasks = GetWorld().Tasks();
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&tasks](InvokeId pending) { return !tasks.IsRunning(pending); }),
                   invokes_.end());
    invokes_.push_back(id);
    return id;
}

// The id stays in the list until the next tracked call prunes it or CancelInvokes clears it.
void Component::CancelInvoke(InvokeId id) { GetWorld().Tasks().Cancel(id); }

void Component::CancelInvokes() {
    for (InvokeId id : invokes_) GetWorld().Tasks().Cancel(id);
    invokes_.clear();
}

}  // namespace engine
