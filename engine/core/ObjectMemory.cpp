#include "engine/core/ObjectMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIZZERIA_POISON_FREE_BLOCKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PIZZERIA_POISON_FREE_BLOCKS 1
#endif
#ifdef PIZZERIA_POISON_FREE_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

constexpr std::size_t Classes = ObjectMemory::MaxPooled / ObjectMemory::Granule;
constexpr std::size_t KeptPerClass = ObjectMemory::KeptPerSize;

// The waiting blocks are named from here, not linked through themselves: a block waits
// poisoned, and the leak checker does not read pointers inside poisoned memory, so a chain
// through the blocks would read as leaked. Trivially destructible, so a block freed while
// the thread ends (an object destroyed by a static's destructor after main) still finds
// the flags; blocks are kept only while the Drain below is armed to give them back, and
// once it has, the late ones go to the heap.
struct Lists {
    void* blocks[Classes][KeptPerClass];
    std::uint8_t counts[Classes];
    bool armed;
    bool closed;
};
thread_local Lists lists{};

// A freed block is poisoned while it waits, so that a use of a destroyed object is still
// reported by the address sanitizer even though its memory is not given back to the heap.
void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef PIZZERIA_POISON_FREE_BLOCKS
    ASAN_POISON_MEMORY_REGION(block, size);
#endif
}
void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef PIZZERIA_POISON_FREE_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

std::size_t ClassOf(std::size_t size) { return (size + ObjectMemory::Granule - 1) / ObjectMemory::Granule - 1; }
std::size_t BlockSize(std::size_t index) { return (index + 1) * ObjectMemory::Granule; }

void* Heap(std::size_t size) {
    if (void* block = std::malloc(size)) return block;
    throw std::bad_alloc();
}

// Gives the waiting blocks back to the heap when the thread ends: a game played on a thread
// of its own leaves nothing behind.
struct Drain {
    Drain() { lists.armed = !lists.closed; }
    ~Drain() {
        for (std::size_t i = 0; i < Classes; ++i) {
            while (lists.counts[i] > 0) {
                void* block = lists.blocks[i][--lists.counts[i]];
                Unpoison(block, BlockSize(i));
                std::free(block);
            }
        }
        lists.armed = false;
        lists.closed = true;
    }
};

}  // namespace

void* ObjectMemory::Allocate(std::size_t size) {
    if (size == 0 || size > MaxPooled) return Heap(size ? size : 1);
    const std::size_t index = ClassOf(size);
    if (lists.counts[index] > 0) {
        void* block = lists.blocks[index][--lists.counts[index]];
        Unpoison(block, BlockSize(index));
        return block;
    }
    // The thread's first object arms the return of its blocks at the thread's end (for the
    // main thread: before the statics are destroyed).
    static thread_local Drain drain;
    (void)drain;
    return Heap(BlockSize(index));
}

void ObjectMemory::Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    // A thread that never made an object, or has ended, keeps nothing it could not give back.
    if (size == 0 || size > MaxPooled || !lists.armed) return std::free(block);
    const std::size_t index = ClassOf(size);
    if (lists.counts[index] == KeptPerClass) return std::free(block);
    lists.blocks[index][lists.counts[index]++] = block;
    Poison(block, BlockSize(index));
}

std::size_t ObjectMemory::FreeBlocks(std::size_t size) {
    if (size == 0 || size > MaxPooled) return 0;
    return lists.counts[ClassOf(size)];
}

}  // namespace engine
