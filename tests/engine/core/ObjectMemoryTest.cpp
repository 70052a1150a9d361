/*
 * Checks how memory of destroyed engine objects is kept by size and handed to later ones, by
 * comparing addresses and FreeBlocks counts. The free blocks belong to the thread and outlive each
 * test, so tests either compare against a count taken beforehand or fill and drain the store
 * completely. Handles are covered too, because a new object can stand at the address of a dead
 * one.
 */
#include "engine/core/ObjectMemory.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"

namespace {

struct Small : engine::Object {
    int value = 7;
};
// Different enough in size to fall in another class than Small.
struct Large : engine::Object {
    char payload[300] = {};
};
struct Huge : engine::Object {
    // The payload alone exceeds MaxPooled, whatever the base class adds.
    char payload[engine::ObjectMemory::MaxPooled + 64] = {};
};

TEST(ObjectMemory, FreedBlockGoesToTheNextObjectOfItsSizeOnly) {
    auto first = std::make_unique<Small>();
    void* const at = first.get();
    // Counted while first is alive, since making it may itself have taken a waiting block.
    const std::size_t waiting = engine::ObjectMemory::FreeBlocks(sizeof(Small));
    first.reset();
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), waiting + 1);

    const auto other = std::make_unique<Large>();
    EXPECT_NE(static_cast<void*>(other.get()), at);
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), waiting + 1);

    const auto second = std::make_unique<Small>();
    // The block freed last is the one handed out next, even if others of this size were waiting.
    EXPECT_EQ(static_cast<void*>(second.get()), at);
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), waiting);
}

// A destroyed object's memory taken by a new one must not bring the old handles back.
TEST(ObjectMemory, HandleToTheFormerOccupantStaysEmpty) {
    auto first = std::make_unique<Small>();
    const engine::Handle<Small> old(first.get());
    Small* const at = first.get();
    first.reset();
    const auto second = std::make_unique<Small>();
    ASSERT_EQ(second.get(), at);
    EXPECT_FALSE(old);
    const engine::Handle<Small> fresh(second.get());
    EXPECT_EQ(fresh.Get(), second.get());
    // Both handles were made from the same address, so comparing addresses alone would wrongly
    // call them equal.
    EXPECT_FALSE(old == fresh);
}

TEST(ObjectMemory, DeleteThroughTheBaseReturnsTheBlockOfTheClassMade) {
    std::unique_ptr<engine::Object> object = std::make_unique<Large>();
    const std::size_t waiting = engine::ObjectMemory::FreeBlocks(sizeof(Large));
    // The static type here is the base, yet the block has to be filed under the size of Large.
    object.reset();
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Large)), waiting + 1);
}

TEST(ObjectMemory, ManyFreedAtOnceKeepOnlySoManyAndAllComeBack) {
    std::vector<std::unique_ptr<Small>> floor;
    // Eight more than are kept, so that clearing the list must release the surplus instead of
    // storing it.
    for (std::size_t i = 0; i < engine::ObjectMemory::KeptPerSize + 8; ++i) floor.push_back(std::make_unique<Small>());
    floor.clear();
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), engine::ObjectMemory::KeptPerSize);
    // Takes exactly as many as were kept, which must leave none waiting.
    for (std::size_t i = 0; i < engine::ObjectMemory::KeptPerSize; ++i) floor.push_back(std::make_unique<Small>());
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), 0u);
    for (const auto& small : floor) EXPECT_EQ(small->value, 7);
}

TEST(ObjectMemory, BigObjectsAreNotKept) {
    auto huge = std::make_unique<Huge>();
    huge.reset();
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Huge)), 0u);
}

// A game played on its own thread keeps its blocks there; the leak checker of the sanitized
// build reports them if the thread's end does not give them back.
TEST(ObjectMemory, BlocksStayWithTheThreadThatFreedThem) {
    const std::size_t waiting = engine::ObjectMemory::FreeBlocks(sizeof(Small));
    std::size_t onThread = 0;
    std::thread game([&] {
        // Each round reuses the block freed by the one before, so three rounds leave one block and
        // not three.
        for (int i = 0; i < 3; ++i) std::make_unique<Small>().reset();
        onThread = engine::ObjectMemory::FreeBlocks(sizeof(Small));
    });
    // Joining first makes it safe to read onThread, which the thread writes without a lock.
    game.join();
    EXPECT_EQ(onThread, 1u);
    EXPECT_EQ(engine::ObjectMemory::FreeBlocks(sizeof(Small)), waiting);
}

}  // namespace
