#pragma once

#include "platform/file.h"

namespace orvalt::platform {

/// The error of the latest failed system call on this thread; never kNone.
FileError LastFileError();

/// Makes a system call, which tells whether it worked, unless a test has a fault in store.
template <class Call>
FileError Attempt(Call&& call) {
  if (const FileError fault = InjectedFault(); fault != FileError::kNone) return fault;
  return call() ? FileError::kNone : LastFileError();
}

}  // namespace orvalt::platform
