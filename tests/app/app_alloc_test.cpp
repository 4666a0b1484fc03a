// After start-up the main loop allocates nothing: every malloc-family call
// made by a thousand passes is counted.
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app_fixture.h"

// glibc's own entry points. The replacements below forward to them, since calling malloc by its
// plain name would come straight back here.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace {
// Atomic because any thread may allocate; constant-initialised, so it is ready for calls made
// before main.
std::atomic<long> allocations{0};
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" void* malloc(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* old, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(old, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;
}
#define COUNTING_ALLOCATIONS 1
#endif

namespace {

TEST_F(AppTest, AThousandPassesAllocateNothing) {
#ifndef COUNTING_ALLOCATIONS
  GTEST_SKIP() << "the sanitizer owns the allocator";
#else
  AppStart();
  // Made before the count is first read, so their own storage is left out of it.
  std::vector<Pixel32> frames[2] = {std::vector<Pixel32>(kCameraWidth * kCameraHeight, 0x00808080u),
                                    std::vector<Pixel32>(kCameraWidth * kCameraHeight, 0x00203040u)};
  HWND window = sim::WindowAt(0);
  AppPass();  // the first pass may settle lazily made platform state
  long before = allocations.load();
  for (int pass = 0; pass < 1000; ++pass) {
    // The frames alternate: pass 0 pushes the first, pass 10 the second, pass 20 the first again,
    // so each push brings a different picture from the last.
    if (pass % 10 == 0) sim::CameraPushFrame(frames[pass / 10 % 2].data());
    // Ten times, at passes 50, 150 and on to 950.
    if (pass % 100 == 50) sim::Invalidate(window);
    ASSERT_FALSE(AppShouldStop());
    AppPass();
  }
  // Read before Shutdown, whose allocations are not held to this.
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(Shutdown(), 0u);
#endif
}

}  // namespace
