#pragma once
// Temporary folders and projects, and plain file helpers, for every test suite.

#include <string>

namespace temp_files {

// A fresh folder below the system's temporary folder (or below `base`), by
// its canonical path, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    explicit TempDir(const std::string& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  private:
    std::string path_;
};

// A temporary folder that holds a manage.py, as a Django project does.
class Project : public TempDir {
  public:
    Project();
    explicit Project(const std::string& base);
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content); // parents made
bool exists(const std::string& path);                                 // links followed
void make_dirs(const std::string& path);

} // namespace temp_files
