// The Linux kernel as a reader of disc images: it boots under emulation with the image as a
// read-only disk of 2048-byte blocks, mounts it and runs a few shell commands on it.
#pragma once

#include <string>

namespace orvalt::test {

/// What `commands` print with the image mounted at /mnt as `fileSystem` ("iso9660" or "udf"),
/// followed by the kernel's messages. Throws, and so fails the test, when the mount fails.
std::string ReadWithKernel(const std::string& image, const std::string& fileSystem,
                           const std::string& commands);

}  // namespace orvalt::test
