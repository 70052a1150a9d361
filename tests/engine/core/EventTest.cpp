/*
 * Checks the order in which an event calls its listeners and what happens when the list changes
 * while it is being raised. Listeners are added, removed or lose their owner, before a raise or
 * from inside one, and a string or counter records who was called. Owner stays in scope after Die,
 * so its death is only the mark that the event has to notice.
 */
#include "engine/core/Event.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// An object whose death the test controls, standing in for a component.
struct Owner : engine::Object {
    void Die() { MarkDestroyed(); }
};

TEST(Event, RaisesInSubscriptionOrder) {
    engine::Event event;
    std::string calls;
    event.Add([&] { calls += "a"; });
    event.Add([&] { calls += "b"; });
    event.Add([&] { calls += "c"; });
    event.Raise();
    EXPECT_EQ(calls, "abc");
}

TEST(Event, ListenerAddedDuringRaiseWaitsForTheNextRaise) {
    engine::Event event;
    int late = 0;
    // The outer listener adds another on every raise. The second raise calls the one added by the
    // first, while the one it adds itself waits again, so late is 1 and not 2.
    event.Add([&] { event.Add([&] { ++late; }); });
    event.Raise();
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, ListenerRemovedDuringRaiseBeforeItsTurnIsNotCalled) {
    engine::Event event;
    std::string calls;
    engine::Event::ListenerId second = 0;
    event.Add([&] {
        calls += "a";
        // second is captured by reference and gets its id only after this listener is added, but
        // before the raise.
        event.Remove(second);
    });
    second = event.Add([&] { calls += "b"; });
    event.Add([&] { calls += "c"; });
    event.Raise();
    EXPECT_EQ(calls, "ac");
    EXPECT_EQ(event.ListenerCount(), 2);
}

TEST(Event, OwnedListenerIsNeverCalledAfterItsOwnerDies) {
    engine::Event event;
    Owner owner;
    int calls = 0;
    event.Add(owner, [&] { ++calls; });
    event.Raise();
    EXPECT_TRUE(event.HasListeners());
    owner.Die();
    EXPECT_FALSE(event.HasListeners());
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, OwnerDyingDuringARaiseSilencesItsLaterListeners) {
    engine::Event event;
    Owner owner;
    int ownedCalls = 0;
    // Added first so that the owner is already dead when the raise comes to its listener.
    event.Add([&] { owner.Die(); });
    event.Add(owner, [&] { ++ownedCalls; });
    event.Raise();
    EXPECT_EQ(ownedCalls, 0);
}

TEST(Event, RemoveAllDropsOnlyThatOwnersListeners) {
    engine::Event event;
    Owner first;
    Owner second;
    std::string calls;
    event.Add(first, [&] { calls += "1"; });
    event.Add(second, [&] { calls += "2"; });
    event.Add(first, [&] { calls += "1"; });
    event.RemoveAll(first);
    event.Raise();
    EXPECT_EQ(calls, "2");
}

}  // namespace
