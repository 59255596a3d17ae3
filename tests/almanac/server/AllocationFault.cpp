#include "AllocationFault.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false}, gate{false}, hit{false};
std::thread::id target;  // written before armed is set

void* allocate(std::size_t n) {
  if (armed.load(std::memory_order_acquire) && std::this_thread::get_id() == target && armed.exchange(false)) {
    hit = true;
    // Sleeping allocates nothing, so the wait cannot come back here.
    while (gate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace allocationfault {

void failNext(std::thread::id on, bool gated) {
  target = on;
  hit = false;
  gate = gated;
  armed.store(true, std::memory_order_release);
}

bool reached() { return hit.load(); }

void release() {
  armed = false;
  gate = false;
}

}  // namespace allocationfault

// Every form that pairs with free, so that no allocator sees a block it did not make.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
