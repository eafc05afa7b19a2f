// Memory kept for the next objects of the same size (to 64 KB): shots and their damage copies, which a firing
// level makes and ends dozens of in every tick, timer entries, which a unit AI makes anew whenever its refresh
// rate changes, and the path searches' tiles, node blocks and heaps. Their blocks come back by size instead of
// going to the heap each time, and are cut from slabs that grow with the most ever in use, so that filling a
// pool makes a handful of heap objects. Addresses never reach the game's decisions. Under the address
// sanitizer every block is the heap's own, so that a use after the end is still caught. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

void* TakeRecycledBlock(std::size_t size);
void GiveRecycledBlock(void* block, std::size_t size) noexcept;
// Makes blocks of that size until count are on hand, so that a pool sized from what a level holds (one agent
// a unit, say) serves its objects' first uses without the heap. More on hand are kept.
void ReserveRecycledBlocks(std::size_t size, std::size_t count);
// Blocks on hand now (the benchmarks and tests look).
std::size_t GetRecycledBlockCount() noexcept;
// Slabs the blocks were cut from (the tests look).
std::size_t GetRecycledSlabCount() noexcept;
// Gives every block on hand back to the heap, lists and all, as a program that never fired has it (a
// benchmark's world ends so, and the next one makes its own). A block still in use keeps its slab until it
// comes back; it is not handed out again.
void ReleaseRecycledBlocks() noexcept;

// The class operators that route a class's objects (and its subclasses') through the recycled blocks.
#define QV_RECYCLED_BLOCKS                                                                                             \
    static void* operator new(std::size_t size) { return TakeRecycledBlock(size); }                                  \
    static void operator delete(void* block, std::size_t size) noexcept { GiveRecycledBlock(block, size); }

// The allocator of a container whose storage comes from the recycled blocks (a path search's heaps).
template <typename T>
struct tRecycledAllocator
{
    using value_type = T;
    tRecycledAllocator() noexcept = default;
    template <typename U>
    tRecycledAllocator(const tRecycledAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(TakeRecycledBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { GiveRecycledBlock(block, n * sizeof(T)); }
    friend bool operator==(const tRecycledAllocator&, const tRecycledAllocator&) noexcept { return true; }
};
template <typename T>
using tRecycledVector = std::vector<T, tRecycledAllocator<T>>;
