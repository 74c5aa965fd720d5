// The engine's one error convention. Whatever can fail returns an HRESULT; a failed allocation may
// also throw, and is turned into a code at the border of the COM method.
#pragma once

#include <new>
#include <stdexcept>

#include "orvalt/results.h"

#define RETURN_IF_FAILED(expression)                                              \
  do {                                                                            \
    if (const HRESULT failure_ = (expression); FAILED(failure_)) return failure_; \
  } while (false)

namespace orvalt {

/// Runs the body of a COM method, so that no exception reaches the host.
template <class Body>
[[nodiscard]] HRESULT Guard(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace orvalt
