/*
 * Boots an installed Linux kernel in QEMU with an initramfs made on the spot, and returns what
 * shell commands print about the mounted image. MakeInitramfs packs busybox, the modules and an
 * init script; the guest answers over its serial console, where the script prints the marks that
 * ReadWithKernel looks for.
 */
#include "support/kernel_reader.h"

#include <stdexcept>

#include "support/command.h"
#include "support/files.h"

namespace orvalt::test {
namespace {

// In the order of their dependencies.
constexpr const char* kModules[] = {"drivers/virtio/virtio_ring",
                                    "drivers/virtio/virtio",
                                    "drivers/virtio/virtio_pci_legacy_dev",
                                    "drivers/virtio/virtio_pci_modern_dev",
                                    "drivers/virtio/virtio_pci",
                                    "drivers/block/virtio_blk",
                                    "drivers/cdrom/cdrom",
                                    "fs/isofs/isofs",
                                    "lib/crc-itu-t",
                                    "fs/udf/udf"};

constexpr const char* kBegin = "--- mounted ---";
constexpr const char* kEnd = "--- done ---";

/// The initramfs for `version` of the kernel; its init runs /commands.
std::string MakeInitramfs(const TempFolder& folder, const std::string& version,
                          const std::string& fileSystem, const std::string& commands) {
  std::string init =
      "#!/bin/busybox sh\n"
      "/bin/busybox --install -s /bin\n"
      "mount -t proc proc /proc && mount -t sysfs sys /sys && mount -t devtmpfs dev /dev\n"
      "for module in /modules/*.ko; do insmod $module; done\n"
      "for i in 1 2 3 4 5 6 7 8 9 10; do [ -b /dev/vda ] && break; sleep 1; done\n";
  // The begin mark and the commands run just after a successful mount. The brackets make a
  // subshell, so a cd or exit among the commands does not touch the init, whose end would panic
  // the kernel.
  init += "mount -t " + fileSystem + " -o ro,loud" + (fileSystem == "iso9660" ? ",check=s" : "") +
          " /dev/vda /mnt && echo '" + kBegin + "' && (" + commands + ")\n";
  init += std::string("echo '") + kEnd + "'\ndmesg\npoweroff -f\n";

  const std::string root = folder.MakeFolder("root");
  folder.Write("root/init", init);
  std::string script = "cd " + Quote(root) +
                       " && mkdir -p bin proc sys dev mnt modules && cp /bin/busybox bin/ && "
                       "chmod +x init";
  // Two digits from the start keep the names in order: the ten modules become 10.ko to 19.ko,
  // whereas 10.ko would sort before 2.ko.
  int number = 0;
  for (const char* module : kModules) {
    // Numbered, so that the shell's order is the order of loading.
    script += " && cp /lib/modules/" + version + "/kernel/" + module + ".ko modules/" +
              std::to_string(10 + number++) + ".ko";
  }
  // Written beside the packed folder, so that the archive does not take in itself.
  script += " && find . | cpio -o -H newc 2>/dev/null | gzip >../initramfs.gz";
  MustRun(script);
  return folder / "initramfs.gz";
}

}  // namespace

// A panic ends the run as well: panic=-1 asks for a reboot at once, and -no-reboot makes QEMU exit
// instead.
std::string ReadWithKernel(const std::string& image, const std::string& fileSystem,
                           const std::string& commands) {
  const std::string kernel = MustRun("ls /boot/vmlinuz-* | sort | tail -n 1 | tr -d '\\n'");
  const std::string version = kernel.substr(kernel.find("vmlinuz-") + 8);
  const TempFolder folder;
  const std::string initramfs = MakeInitramfs(folder, version, fileSystem, commands);
  // Software emulation: KVM is not to be had, or hangs.
  std::string output = MustRun(
      "qemu-system-x86_64 -accel tcg -m 256 -nographic -no-reboot -kernel " + Quote(kernel) +
      " -initrd " + Quote(initramfs) + " -append 'console=ttyS0 panic=-1 quiet' -drive " +
      Quote("file=" + image + ",if=none,id=disc,format=raw,readonly=on") +
      " -device virtio-blk-pci,drive=disc,logical_block_size=2048,physical_block_size=2048"
      " </dev/null 2>&1");
  std::erase(output, '\r');  // of the serial console
  // The end mark is printed whether or not the mount worked, so a missing begin mark is what tells
  // of a failed mount. A missing end mark means that the init did not get that far.
  const size_t begin = output.find(std::string(kBegin) + '\n');
  if (begin == std::string::npos || output.find(kEnd) == std::string::npos) {
    throw std::runtime_error("the kernel did not mount the image:\n" + output);
  }
  return output.substr(begin + std::string(kBegin).size() + 1);
}

}  // namespace orvalt::test
