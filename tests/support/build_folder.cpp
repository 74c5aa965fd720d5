/*
 * Adds the separator to folder paths that come as string-literal macros.
 */
#include "support/build_folder.h"

namespace orvalt::test {

std::string BuildFolder() { return ORVALT_BUILD_FOLDER "/"; }

std::string SourceFolder() { return ORVALT_SOURCE_FOLDER "/"; }

}  // namespace orvalt::test
