/*
 * Makes temporary folders and reads, writes and probes files through POSIX calls. A TempDir
 * creates its folder on construction and keeps the resolved path, which its destructor hands to a
 * recursive removal; a Project then adds a manage.py through write_file, which makes missing
 * parent folders first. Failing to create the folder, open a file or write it in full throws
 * std::runtime_error, while the results of mkdir and of the removal calls are ignored.
 */
#include "temp_files.hpp"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace temp_files {
namespace {

// Everything below `path`, folders the tests made unreadable included.
void remove_tree(const std::string& path) {
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked and its target stays
    // untouched.
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        // Listing a folder and deleting its entries needs read, write and search permission.
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") remove_tree(path + "/" + name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

std::string system_temp() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

const char* const manage_py = "#!/usr/bin/env python\n";

} // namespace

TempDir::TempDir() : TempDir(system_temp()) {}

TempDir::TempDir(const std::string& base) {
    std::string pattern = base + "/brund-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + base);
    // realpath allocates its result, hence the free; on failure free gets null, which does
    // nothing, and the unresolved pattern is kept.
    char* real = realpath(pattern.c_str(), nullptr);
    path_ = real ? real : pattern;
    std::free(real);
}

TempDir::~TempDir() {
    remove_tree(path_);
}

Project::Project() {
    write_file(path() + "/manage.py", manage_py);
}

Project::Project(const std::string& base) : TempDir(base) {
    write_file(path() + "/manage.py", manage_py);
}

std::string read_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

void make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        // For "/a/b" this makes "/a", then "/a/b"; where a folder exists, mkdir just fails.
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    }
}

void write_file(const std::string& path, const std::string& content) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) make_dirs(path.substr(0, slash));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        close(fd);
        throw std::runtime_error("short write " + path);
    }
    close(fd);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace temp_files
