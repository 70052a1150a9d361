#pragma once
#include <cstddef>

namespace engine {

/// Where nodes and components live: blocks kept per size on the thread that freed them and
/// handed out again to the next object of that size. A customer made from its template is
/// a dozen objects of a few sizes every few seconds, and the last one that left freed the
/// same sizes: taking them back skips the allocator's search of its bins, and the memory is
/// still warm. Blocks above MaxPooled bytes, and over-aligned ones, go to the heap as usual.
class ObjectMemory {
public:
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t MaxPooled = 1024;
    /// Blocks kept per size on a thread; more freed at once (a floor emptied) go back to the
    /// heap. A customer is a dozen objects of a few sizes, and customers leave one by one.
    static constexpr std::size_t KeptPerSize = 32;

    static void* Allocate(std::size_t size);
    /// `size` is the one the block was allocated with.
    static void Release(void* block, std::size_t size) noexcept;

    /// Blocks waiting on this thread for an object of `size` bytes (for tests).
    static std::size_t FreeBlocks(std::size_t size);
};

}  // namespace engine
