#pragma once
// Runs the built binary as a user would and inspects the trees it works on.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_files.hpp"

namespace harness {

inline const std::string brund_bin = BRUND_BIN;

struct Options {
    std::string program = brund_bin;                      // what is started
    std::string cwd;                                      // empty: the test's own
    std::vector<std::pair<std::string, std::string>> env; // the whole environment
    std::optional<std::string> argv0;                     // default: the binary's path
    std::optional<std::string> stdin_text;                // default: closed pipe
    bool close_stdout = false;                            // start with fd 1 closed
    bool close_stderr = false;
    bool stdout_reader_gone = false; // fd 1 is a pipe whose reading end is already closed
    // The child removes the folder `cwd` after entering it, so that the tool
    // starts in a current directory that no longer exists.
    bool remove_cwd = false;
    // RLIMIT_FSIZE (ulimit -f) and RLIMIT_AS (ulimit -v) for the child, in bytes.
    std::optional<unsigned long long> file_size_limit;
    std::optional<unsigned long long> address_space_limit;
    int timeout_seconds = 20;
};

struct Run {
    int status = -1; // exit status, or -1 when killed by a signal
    int signal = 0;
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Runs the program (brund unless set) with `args` (argv[0] excluded).
Run run(const std::vector<std::string>& args, const Options& options = {});
Run run_in(const std::string& cwd, const std::vector<std::string>& args);

// The shared temporary folders and file helpers, under the names the
// black-box tests use.
using temp_files::exists;
using temp_files::make_dirs;
using temp_files::Project;
using temp_files::read_file;
using temp_files::TempDir;
using temp_files::write_file;

// Every regular file below `root` (links not followed), relative path to bytes;
// folders map to "<dir>", links to "-> target" and other kinds to "<special>".
std::map<std::string, std::string> snapshot(const std::string& root);

// The whole report of an Io error whose detail is `text`.
std::string io_report(const std::string& text);

// One entry of a tree with everything a write could change about it.
struct Entry {
    std::string kind;  // file, dir, link, fifo, char, block, socket
    std::string data;  // a file's bytes, a link's target
    unsigned mode = 0; // permission bits
    unsigned uid = 0;
    unsigned gid = 0;
    unsigned long links = 0;                   // hard links of a file (0 for other kinds)
    std::map<std::string, std::string> xattrs; // access lists included
    std::optional<long> flags;                 // inode flags (chattr) of files and folders
    bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::string, Entry>;

// Every entry below `root`, links not followed, by relative path.
Tree inspect(const std::string& root);
// The entries that differ between two trees, one line each; empty when equal.
std::string differences(const Tree& want, const Tree& got);

} // namespace harness
