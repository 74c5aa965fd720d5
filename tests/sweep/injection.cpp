/*
 * Routes the program's C++ allocations, and those of libpng's read structs, through one check that
 * can make them fail. RunInjected points the calling thread at a Fault, runs the job and clears
 * the pointer again; in between, the replaced operators and the file hook ask that Fault about
 * each event. Memory comes from malloc or aligned_alloc and goes back through free.
 */
#include "sweep/injection.h"

#include <png.h>

#include <cstdlib>
#include <new>

#include "platform/file.h"

namespace orvalt::test {
namespace {

// Null except during RunInjected. Being per thread, it leaves allocations on other threads
// unstruck and uncounted.
thread_local Fault* t_fault = nullptr;

bool Strikes(FaultKind event) { return t_fault && t_fault->Strikes(event); }

void* Allocate(size_t size) { return Strikes(FaultKind::kAllocation) ? nullptr : malloc(size); }

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 40 bytes at
  // alignment 32 become (40 + 31) / 32 * 32 = 64.
  const auto bytes = static_cast<size_t>(alignment);
  return Strikes(FaultKind::kAllocation) ? nullptr
                                         : aligned_alloc(bytes, (size + bytes - 1) / bytes * bytes);
}

void* AllocateOrThrow(size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  if (void* block = AllocateAligned(size, alignment)) return block;
  throw std::bad_alloc();
}

}  // namespace

JobOutcome RunInjected(const Job& job, Fault& fault) {
  using platform::FileError;
  // Stays installed after the run; with `t_fault` null it answers kNone.
  platform::SetFileFaultHook(
      [] { return Strikes(FaultKind::kFile) ? FileError::kOther : FileError::kNone; });
  t_fault = &fault;
  JobOutcome outcome = RunJob(job, fault);
  // The Fault belongs to the caller and may die soon after, and the caller's own allocations must
  // not be struck.
  t_fault = nullptr;
  return outcome;
}

}  // namespace orvalt::test

using orvalt::test::Allocate;
using orvalt::test::AllocateAligned;
using orvalt::test::AllocateAlignedOrThrow;
using orvalt::test::AllocateOrThrow;

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
// The nothrow forms report a strike as null, since an exception leaving a noexcept function would
// end the program.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { free(block); }

// Takes the place of libpng's, which would call malloc.
png_structp png_create_read_struct(png_const_charp version, png_voidp context,
                                   png_error_ptr onError, png_error_ptr onWarning) {
  // Null is how libpng's allocator reports failure; a C++ exception must not pass through its C
  // code.
  return png_create_read_struct_2(
      version, context, onError, onWarning, nullptr,
      [](png_structp, png_alloc_size_t size) { return Allocate(size); },
      [](png_structp, png_voidp block) { free(block); });
}
