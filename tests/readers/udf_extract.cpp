// udf-extract IMAGE FOLDER: copies all of a UDF volume into a new folder through libudfread, and
// prints the volume's name.

#include <udfread/udfread.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

template <class T>
std::unique_ptr<T, void (*)(T*)> Own(T* object, void (*close)(T*), const std::string& name) {
  if (!object) throw std::runtime_error("cannot open " + name);
  return {object, close};
}

void ExtractFile(udfread* volume, const std::string& path, const fs::path& target) {
  const auto file = Own(udfread_file_open(volume, path.c_str()), udfread_file_close, path);
  std::ofstream out(target, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (int64_t left = udfread_file_size(file.get()); left > 0;) {
    const ssize_t count = udfread_file_read(file.get(), block.data(), block.size());
    if (count <= 0) throw std::runtime_error("cannot read " + path);
    out.write(block.data(), count);
    left -= count;
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + target.string());
}

void ExtractDirectory(udfread* volume, const std::string& path, const fs::path& target) {
  const auto directory = Own(udfread_opendir(volume, path.c_str()), udfread_closedir, path);
  fs::create_directory(target);
  for (udfread_dirent item = {}; udfread_readdir(directory.get(), &item);) {
    const std::string name = item.d_name;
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
    const auto volume = Own(udfread_init(), udfread_close, "libudfread");
    if (udfread_open(volume.get(), argv[1]) < 0) throw std::runtime_error("no UDF volume");
    std::puts(udfread_get_volume_id(volume.get()));
    ExtractDirectory(volume.get(), "/", argv[2]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
