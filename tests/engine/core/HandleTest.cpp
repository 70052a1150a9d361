#include "engine/core/Handle.h"

#include <gtest/gtest.h>

namespace {

// An object whose death the test controls, standing in for a node or component.
struct Thing : engine::Object {
    void Die() { MarkDestroyed(); }
};

// The token is made on the first handle, not with the object: every way of getting a
// handle before or after the death must still read as gone once the object is dead.
TEST(Handle, ReadsAsGoneWhereverItsTokenWasMade) {
    struct Case {
        const char* name;
        bool handleBeforeDeath;
        bool handleAfterDeath;
    };
    const Case cases[] = {
        {"handle made while alive", true, false},
        {"handle made only after the death", false, true},
        {"handles made on both sides of the death", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Thing thing;
        engine::Handle<Thing> before;
        if (c.handleBeforeDeath) {
            before = &thing;
            EXPECT_EQ(before.Get(), &thing);
        }
        thing.Die();
        EXPECT_FALSE(before);
        if (c.handleAfterDeath) {
            const engine::Handle<Thing> after(&thing);
            EXPECT_FALSE(after);
            EXPECT_EQ(after.Get(), nullptr);
            // Two handles to the same dead object still name the same object.
            EXPECT_EQ(after, engine::Handle<Thing>(&thing));
            if (c.handleBeforeDeath) {
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST(Handle, TokenIsMadeOnFirstRequestAndThenShared) {
    Thing thing;
    EXPECT_FALSE(thing.HasToken());
    const engine::Handle<Thing> first(&thing);
    ASSERT_TRUE(thing.HasToken());
    const engine::Handle<Thing> second(&thing);
    EXPECT_EQ(first, second);
    EXPECT_EQ(thing.Token().get(), thing.Token().get());
    EXPECT_EQ(thing.Token()->object, &thing);
}

TEST(Handle, OutlivesItsObject) {
    engine::Handle<Thing> handle;
    {
        Thing thing;
        handle = &thing;
    }
    EXPECT_FALSE(handle);
}

}  // namespace
