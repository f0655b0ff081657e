#pragma once
// An allocator that leaves new elements uninitialised: for arrays that are written whole before
// they are read, where zero-filling megabytes first would cost a small model's run more than the
// work that fills them (the sweep's strain rows, the records of the output points).
#include <memory>
#include <new>
#include <utility>

namespace dravolt {

template <class T>
struct NoFillAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoFillAllocator<U>;
    };
    NoFillAllocator() = default;
    template <class U>
    NoFillAllocator(const NoFillAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

}  // namespace dravolt
