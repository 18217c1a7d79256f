#pragma once

#include <string>

namespace keyloom::test {

// A fresh folder in the system's temporary folder, removed with everything
// in it when the object goes. Paths are UTF-8, as the engine names files.
class WinTempDir {
 public:
  WinTempDir();
  ~WinTempDir();
  WinTempDir(const WinTempDir&) = delete;
  WinTempDir& operator=(const WinTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// The whole content of a file, or "<missing>".
std::string ReadWhole(const std::string& path);
// Writes a file directly, not through keyloom's writer.
void WritePlain(const std::string& path, const std::string& bytes);
// The names in a folder, sorted, without "." and "..".
std::string ListFolder(const std::string& path);

}  // namespace keyloom::test
