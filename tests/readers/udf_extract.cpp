// udf-extract IMAGE FOLDER: copies all of a UDF volume into a new folder through libudfread, and
// prints the volume's name.

#include <udfread/blockinput.h>
#include <udfread/udfread.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// UDF 2.50 lets the metadata file have a File Entry, as ours does, or an Extended File Entry. The
/// library knows only the second, which Blu-ray discs use, so it is shown that one block (and the
/// mirror's) with the allocation descriptors where the longer form has them.
void ExtendMetadataFileEntry(uint8_t* block) {
  constexpr int kFileEntry = 261, kExtendedFileEntry = 266, kMetadata = 250, kMirror = 251;
  constexpr size_t kChecksum = 4, kFileType = 27, kLengths = 168, kExtendedLengths = 208;
  // The file type tells the metadata file and its mirror from all other File Entries, which must
  // stay as they are.
  const bool isMetadata = block[kFileType] == kMetadata || block[kFileType] == kMirror;
  if (block[0] + 256 * block[1] != kFileEntry || !isMetadata) return;
  // Moves everything from the length fields on by 208 - 168 = 40 bytes. The ranges overlap, hence
  // memmove, and the last 40 bytes of the block drop out.
  std::memmove(block + kExtendedLengths, block + kLengths, UDF_BLOCK_SIZE - kExtendedLengths);
  // The tag number is little-endian: 261 is stored as 5, 1 and 266 as 10, 1, so adding 5 to the
  // low byte needs no carry.
  block[0] += kExtendedFileEntry - kFileEntry;
  // The tag's checksum is the sum of its other bytes modulo 256, so it has to grow by the same 5.
  block[kChecksum] += kExtendedFileEntry - kFileEntry;
}

// Deriving from the library's struct lets the callbacks cast the pointer they are given back to
// this object. It must outlive the volume that reads through it.
struct ImageInput : udfread_block_input {
  explicit ImageInput(const char* path)
      : udfread_block_input{nullptr, Read, Size},
        file(path, std::ios::binary),
        blocks(static_cast<uint32_t>(fs::file_size(path) / UDF_BLOCK_SIZE)) {}

  static int Read(udfread_block_input* input, uint32_t first, void* buffer, uint32_t count, int) {
    std::ifstream& file = static_cast<ImageInput*>(input)->file;
    // A read past the end leaves the stream in a failed state, in which every later read would
    // fail too.
    file.clear();
    // Widened before the multiplication, as 32 bits would overflow from block 2097152 on, which is
    // at 4 GiB.
    file.seekg(std::streamoff{first} * UDF_BLOCK_SIZE);
    if (!file.read(static_cast<char*>(buffer), std::streamsize{count} * UDF_BLOCK_SIZE)) return -1;
    // Only reads of a single block are examined; longer ones are passed on unchanged.
    if (count == 1) ExtendMetadataFileEntry(static_cast<uint8_t*>(buffer));
    return static_cast<int>(count);
  }
  static uint32_t Size(udfread_block_input* input) {
    return static_cast<ImageInput*>(input)->blocks;
  }

  std::ifstream file;
  uint32_t blocks;
};

template <class T>
std::unique_ptr<T, void (*)(T*)> Own(T* object, void (*close)(T*), const std::string& name) {
  // Throws before there is anything to close, so the close function never gets a null pointer.
  if (!object) throw std::runtime_error("cannot open " + name);
  return {object, close};
}

void ExtractFile(udfread* volume, const std::string& path, const fs::path& target) {
  const auto file = Own(udfread_file_open(volume, path.c_str()), udfread_file_close, path);
  std::ofstream out(target, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (int64_t left = udfread_file_size(file.get()); left > 0;) {
    const ssize_t count = udfread_file_read(file.get(), block.data(), block.size());
    // Bytes are still due here, so an early end counts as an error just as a failed read does. An
    // empty file never enters the loop and is simply created.
    if (count <= 0) throw std::runtime_error("cannot read " + path);
    out.write(block.data(), count);
    left -= count;
  }
  // Flushing here brings out write errors, such as a full disk, that the stream's destructor would
  // hide.
  if (!out.flush()) throw std::runtime_error("cannot write " + target.string());
}

// The path must end in a slash, because names are appended to it directly: "/" leads to "/NAME"
// for a file and "/NAME/" for a folder.
void ExtractDirectory(udfread* volume, const std::string& path, const fs::path& target) {
  const auto directory = Own(udfread_opendir(volume, path.c_str()), udfread_closedir, path);
  fs::create_directory(target);
  for (udfread_dirent item = {}; udfread_readdir(directory.get(), &item);) {
    const std::string name = item.d_name;
    // Following these entries would recurse without end.
    if (name == "." || name == "..") continue;
    if (item.d_type == UDF_DT_DIR) {
      ExtractDirectory(volume, path + name + "/", target / name);
    } else {
      ExtractFile(volume, path + name, target / name);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 3) throw std::runtime_error("usage: udf-extract IMAGE FOLDER");
    // Declared before the volume and so destroyed after it, since the volume holds a pointer to
    // it.
    ImageInput input(argv[1]);
    const auto volume = Own(udfread_init(), udfread_close, "libudfread");
    if (udfread_open_input(volume.get(), &input) < 0) throw std::runtime_error("no UDF volume");
    std::puts(udfread_get_volume_id(volume.get()));
    ExtractDirectory(volume.get(), "/", argv[2]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
