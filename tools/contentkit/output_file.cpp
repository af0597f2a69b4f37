/*
 * Reads and writes whole files as raw bytes; both writeFile overloads end in the same
 * write-then-rename steps.
 */
#include "output_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace contentkit {

void writeFile(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // A bare file name has no parent folder to create.
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  fs::path temp = target;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffer, so a late write error, such as a full disk, is seen by the check
    // below.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw std::runtime_error(path + ": cannot write");
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    // The outcome of this removal is ignored: the failed rename is what gets reported.
    fs::remove(temp, ec);
    throw std::runtime_error(path + ": cannot replace");
  }
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The view only borrows the bytes for the length of the call.
  writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace contentkit
