#pragma once
// Memory for an index a long run fills record after record: reserved whole
// as address space, and taken by the system, where it can, in pages of
// 2 MB as the index fills. Filled in pages of 4 KB, a run of hundreds of
// thousands of records paid a page fault for every 4 KB of its index, and
// a fault is dear on a virtual machine. Only for a few large blocks: each
// one is a mapping of its own, of whole 2 MB. The same holds for the whole
// heap once heapInPagineGrandi (below) has set it up; the index keeps its
// own block so that it has large pages in a process where that was refused.
#include <cstddef>
#include <new>

namespace kv {

// A block of at least `byte` bytes, zeroed, at an address that is a
// multiple of 2 MB; std::bad_alloc when the system has no room.
void *riservaMemoriaGrande(std::size_t byte);
// The block riservaMemoriaGrande gave for `byte` bytes, given back.
void rilasciaMemoriaGrande(void *blocco, std::size_t byte) noexcept;

// For std::vector and the like.
template <class T>
struct AllocatoreGrande {
    using value_type = T;
    AllocatoreGrande() = default;
    template <class U>
    AllocatoreGrande(const AllocatoreGrande<U> &) noexcept
    {
    }
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(riservaMemoriaGrande(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { rilasciaMemoriaGrande(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const AllocatoreGrande<U> &) const noexcept
    {
        return true;
    }
};

// Called first thing in a program's main: from then on the process's heap
// grows in one step into room the system fills, where it can, in pages of
// 2 MB, and blocks up to 32 MB come from it rather than from mappings of
// their own. A program's start and run took one page fault for every 4 KB
// the heap and its larger blocks (the window's image, the archive's pages)
// grew by, thousands of them, each dear on a virtual machine and more so on
// a busy one. The room is address space: only what is written is taken,
// and nothing changes where the C library is not glibc.
void heapInPagineGrandi() noexcept;

} // namespace kv
