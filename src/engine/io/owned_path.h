#pragma once

#include "engine/io/path.h"

namespace orvalt {

/// A copy of a path that stays narrow or wide as it was given, so that no character is lost.
class OwnedPath {
 public:
  OwnedPath() = default;
  explicit OwnedPath(PathRef path) {
    if (path.wide) m_wide = path.wide;
    if (path.narrow) m_narrow = path.narrow;
  }

  operator PathRef() const { return IsWide() ? PathRef(m_wide) : PathRef(m_narrow); }
  bool IsEmpty() const { return m_narrow.empty() && m_wide.empty(); }
  bool IsWide() const { return !m_wide.empty(); }
  /// The form that the path does not have is empty.
  const std::string& Narrow() const { return m_narrow; }
  const WideString& Wide() const { return m_wide; }

  /// The item `name` in this folder.
  OwnedPath Join(PathRef name) const {
    return IsWide() ? OwnedPath(JoinPath(m_wide, name.ToWide()))
                    : OwnedPath(JoinPath(m_narrow, name.ToNarrow()));
  }
  OwnedPath WithEnding(const std::string& ending) const {
    return IsWide() ? OwnedPath(m_wide + platform::Widen(ending)) : OwnedPath(m_narrow + ending);
  }

 private:
  std::string m_narrow;
  WideString m_wide;
};

}  // namespace orvalt
