#pragma once
// The process's standard streams. Every write goes straight to the file
// descriptor, so output is line-buffered by construction (each caller writes
// whole lines) and standard error is unbuffered.

#include <string_view>

namespace console {

// Run first in main: reopens closed standard streams on the null device and
// ignores SIGPIPE and SIGXFSZ, so that a vanished reader or a file-size limit
// shows up as a failed write.
void prepare_process();

// Write to standard output / error. A failure ends the process with status 101.
void out(std::string_view text);
void err(std::string_view text);

inline constexpr int write_failure_status = 101;

} // namespace console
