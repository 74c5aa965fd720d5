#pragma once

#include <span>

#include "module/class_factory.h"

namespace orvalt {

/// A class that the library serves, and what the registry says about it.
struct ObjectEntry {
  CLSID clsid;
  const char* progIdPrefix;  // the ProgID is "<prefix>.<name>", with ".1" for its versioned form
  const char* name;
  bool programmable;
  ClassFactory* (*factory)();
};

std::span<const ObjectEntry> ObjectMap();

}  // namespace orvalt
