// Zero-filled arrays for sizes that come from outside: a failed allocation is a code, not a throw.
#pragma once

#include <span>
#include <vector>

#include "engine/com/result.h"

namespace orvalt {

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
  void Free() { m_items = std::vector<T>(); }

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
  std::vector<T> m_items;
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
