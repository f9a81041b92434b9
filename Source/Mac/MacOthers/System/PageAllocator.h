// An allocator for a large buffer that is filled once, read through and let
// go of (a score file's bytes while it is loaded): room of 64 KB and more is
// taken as whole pages straight from the system and handed straight back.
//
// The C library's allocator serves such a block from its own mapping too,
// but the release of one raises the size from which it maps blocks to the
// size of that block, for the rest of the process: every later block below
// it (the identifier tables, lists and twin arrays of the same open) then
// lies in the arenas, where what is let go of stays resident.  Room taken
// here leaves the allocator's settings as they were.  Smaller room comes
// from the ordinary heap.  Header-only.
#pragma once

#include <cstddef>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

namespace qn {

template <typename T>
class CPageAllocator
{
public:
    using value_type = T;

    // Room of at least this many bytes comes from the system's pages.
    static constexpr std::size_t kPagesFrom = 64 * 1024;

    CPageAllocator() noexcept = default;
    template <typename U>
    CPageAllocator(const CPageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
#if defined(__unix__) || defined(__APPLE__)
        if (bytes >= kPagesFrom) {
            void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (room == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*>(room);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* room, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
#if defined(__unix__) || defined(__APPLE__)
        if (bytes >= kPagesFrom) {
            ::munmap(room, bytes);
            return;
        }
#endif
        ::operator delete(room);
    }

    template <typename U>
    bool operator==(const CPageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const CPageAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace qn
