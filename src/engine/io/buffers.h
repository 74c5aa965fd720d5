// Zero-filled arrays for sizes that come from outside: a failed allocation is a code, not a throw.
// Blocks of a page or more start on a page boundary, because the system copies a cached file
// several times more slowly into memory that starts a few bytes past one.
#pragma once

#include <memory>
#include <new>
#include <span>
#include <vector>

#include "engine/com/result.h"

namespace orvalt {

inline constexpr size_t kPageBytes = 4096;
inline constexpr std::align_val_t kPageAlignment{kPageBytes};

/// Places blocks of a page or more on a page boundary, and smaller ones where operator new does.
template <class T>
struct IoAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;

  IoAllocator() = default;
  template <class Other>
  explicit(false) IoAllocator(const IoAllocator<Other>& /*other*/) noexcept {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(T);
    return static_cast<T*>(bytes >= kPageBytes ? ::operator new(bytes, kPageAlignment)
                                               : ::operator new(bytes));
  }
  void deallocate(T* block, size_t count) noexcept {
    if (count * sizeof(T) >= kPageBytes) {
      ::operator delete(block, kPageAlignment);
    } else {
      ::operator delete(block);
    }
  }

  friend bool operator==(IoAllocator /*a*/, IoAllocator /*b*/) { return true; }
};

/// A vector whose storage the system reads into and writes from at full speed.
template <class T>
using IoVector = std::vector<T, IoAllocator<T>>;

struct PageAlignedDelete {
  void operator()(uint8_t* block) const noexcept { ::operator delete[](block, kPageAlignment); }
};

/// Page-aligned bytes that are not filled: for a buffer that is always written before it is read.
using IoBlock = std::unique_ptr<uint8_t[], PageAlignedDelete>;

/// Null when memory is short.
inline IoBlock NewIoBlock(size_t bytes) noexcept {
  return IoBlock(static_cast<uint8_t*>(::operator new[](bytes, kPageAlignment, std::nothrow)));
}

/// Converts to std::span like any contiguous range.
template <class T>
class ArrayBuffer {
 public:
  /// Replaces the content by `count` zeros; empty on failure.
  [[nodiscard]] HRESULT Alloc(size_t count) {
    m_items.clear();
    return Resize(count);
  }
  /// Keeps the content and fills what is added with zeros; unchanged on failure.
  [[nodiscard]] HRESULT Resize(size_t count) {
    return Guard([&] {
      m_items.resize(count);
      return S_OK;
    });
  }
  void Free() { m_items = IoVector<T>(); }

  T* data() { return m_items.data(); }
  const T* data() const { return m_items.data(); }
  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  auto begin() { return m_items.begin(); }
  auto begin() const { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto end() const { return m_items.end(); }
  T& operator[](size_t index) { return m_items[index]; }
  const T& operator[](size_t index) const { return m_items[index]; }

 private:
  IoVector<T> m_items;
};

using CHeapBlock = ArrayBuffer<uint8_t>;

/// A byte buffer of fixed capacity that is filled up to `len` and consumed up to `pos`.
struct CGrowBuffer {
  [[nodiscard]] HRESULT Alloc(size_t capacity) {
    pos = len = 0;
    return data.Alloc(capacity);
  }
  std::span<const uint8_t> Unread() const { return {data.data() + pos, len - pos}; }

  CHeapBlock data;
  size_t pos = 0;
  size_t len = 0;
};

}  // namespace orvalt
