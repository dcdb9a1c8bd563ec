// Colours of help, version and usage errors: each stream decides for itself,
// by the environment and whether it is a terminal. The streams are put on a
// pseudo-terminal, a pipe or a regular file.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "cli_screens.hpp"
#include "harness.hpp"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Both streams set to Tty share one terminal, so their bytes arrive mixed.
enum class Target { Tty, Pipe, File };

struct Streams {
    Target out = Target::Tty;
    Target err = Target::Tty;
};

// `status` stays -1 when the terminal could not be opened or the program did not exit normally.
struct PtyRun {
    int status = -1;
    std::string out;
    std::string err; // when both are on the terminal, everything is in `out`
};

// Reads from the current offset, so the caller has to rewind a file first. A read error ends the
// text just as the end of the file does.
std::string read_fd_to_end(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

// Runs brund with its standard output and error on the targets asked for.
// The terminal is raw, so the bytes read back are the bytes written.
PtyRun run_with(const std::vector<std::string>& args, const Env& env, Streams streams,
                const std::string& cwd = "") {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return {};
    }
    termios mode{};
    tcgetattr(slave, &mode);
    // Without raw mode the terminal would turn each "\n" into "\r\n" and the exact comparisons
    // would fail. It is set before the fork, so it already holds for the first byte written.
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);

    harness::TempDir files;
    int pipes[2][2] = {{-1, -1}, {-1, -1}};
    int file_fds[2] = {-1, -1};
    const Target targets[2] = {streams.out, streams.err};
    for (int i = 0; i < 2; ++i) {
        // Close-on-exec drops the original descriptors when the program starts; the copies made by
        // `dup2` do not carry the flag and stay open.
        if (targets[i] == Target::Pipe && pipe2(pipes[i], O_CLOEXEC) != 0) ADD_FAILURE();
        if (targets[i] == Target::File) {
            const std::string path = files / (i == 0 ? "out" : "err");
            file_fds[i] = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        }
    }

    // The pointer arrays refer to the characters of these strings, so the strings must not change
    // between here and `execve`.
    std::vector<std::string> argv_text = {harness::brund_bin};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is built from scratch, so a NO_COLOR, CI or TERM set for the test run itself
    // cannot sway the result.
    std::vector<std::string> env_text = {"PATH=/usr/bin:/bin"};
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own detaches the child from the controlling terminal of the test run.
        setsid();
        // Leaves through `_exit`, so the child neither runs the test program's exit handlers nor
        // flushes its copied buffers.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(125);
        // Standard input is the terminal in every run, whatever the other two streams are.
        dup2(slave, 0);
        for (int i = 0; i < 2; ++i) {
            const int fd = i + 1;
            if (targets[i] == Target::Tty) dup2(slave, fd);
            if (targets[i] == Target::Pipe) dup2(pipes[i][1], fd);
            if (targets[i] == Target::File) dup2(file_fds[i], fd);
        }
        // `openpty` sets no close-on-exec flag, so these two are closed by hand, after the copies
        // are made.
        close(master);
        close(slave);
        execve(harness::brund_bin.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent must give up its writing ends too. While it held them, the pipes would not report
    // their end, nor the terminal its hang-up.
    close(slave);
    for (auto& p : pipes) {
        if (p[1] >= 0) close(p[1]);
    }

    PtyRun result;
    // Parallel to `fds` below: the terminal, the pipe of standard output, the pipe of standard
    // error.
    std::string* sinks[3] = {&result.out, &result.out, &result.err};
    // Where the terminal's bytes go: to `out` unless only standard error is on it.
    if (streams.out != Target::Tty && streams.err == Target::Tty) sinks[0] = &result.err;
    // A stream without a pipe keeps descriptor -1, which `poll` passes over.
    pollfd fds[3] = {{master, POLLIN, 0}, {pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
    int open_count = 1 + (pipes[0][0] >= 0) + (pipes[1][0] >= 0);
    while (open_count > 0) {
        // Ten seconds without an event on any stream, or an error, end the reading.
        if (poll(fds, 3, 10000) <= 0) break;
        for (int i = 0; i < 3; ++i) {
            // A hang-up can arrive while bytes are still waiting, so it leads to another read; the
            // stream is closed only once a read finds nothing more.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) { // EIO: the terminal's last writer has gone
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int wstatus = 0;
    // Waiting comes after the reading: a child blocked on a full pipe would not exit.
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    for (int i = 0; i < 2; ++i) {
        if (file_fds[i] < 0) continue;
        // The child's copy shares its file offset with this descriptor, which therefore stands
        // after the last byte written.
        lseek(file_fds[i], 0, SEEK_SET);
        (i == 0 ? result.out : result.err) = read_fd_to_end(file_fds[i]);
        close(file_fds[i]);
    }
    return result;
}

// Looks for the two characters that open a terminal style sequence, whatever the style.
bool coloured(const std::string& text) {
    return text.find("\x1b[") != std::string::npos;
}

// Headings are bold and underlined, names and flags bold. The padding that aligns the columns
// comes after each reset, so it is the same as in the plain screen.
const std::string root_short_coloured =
    "Django code generator with styled templates\n\n"
    "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mbrund\x1b[0m [OPTIONS] <COMMAND>\n\n"
    "\x1b[1m\x1b[4mCommands:\x1b[0m\n"
    "  \x1b[1mscaffold\x1b[0m  Full scaffold: app, model, form, views, urls, admin, and styled "
    "templates [aliases: s]\n"
    "  \x1b[1mgenerate\x1b[0m  Generate a single artifact for an existing app [aliases: g]\n"
    "  \x1b[1mhelp\x1b[0m      Print this message or the help of the given subcommand(s)\n\n"
    "\x1b[1m\x1b[4mOptions:\x1b[0m\n"
    "      \x1b[1m--force\x1b[0m    Overwrite files that already exist\n"
    "  \x1b[1m-h\x1b[0m, \x1b[1m--help\x1b[0m     Print help (see more with '--help')\n"
    "  \x1b[1m-V\x1b[0m, \x1b[1m--version\x1b[0m  Print version\n";

// The number in each name is the rule's rank. Several cases also set variables of later rules that
// would decide the other way, so a swapped order shows up: CLICOLOR=0 has to win although TERM and
// CI ask for colour.
TEST(CliColour, EachRuleInOrder) {
    struct Case {
        const char* rule;
        Env env;
        Target target;
        bool expected;
    };
    // For CLICOLOR_FORCE and CI being set is enough, so "0" and an empty value still colour; an
    // empty NO_COLOR counts as not set.
    const std::vector<Case> cases = {
        {"1: NO_COLOR", {{"NO_COLOR", "1"}, {"TERM", "xterm"}}, Target::Tty, false},
        {"1: NO_COLOR over CLICOLOR_FORCE",
         {{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}},
         Target::File,
         false},
        {"1: empty NO_COLOR is unset", {{"NO_COLOR", ""}, {"TERM", "xterm"}}, Target::Tty, true},
        {"2: CLICOLOR_FORCE into a file", {{"CLICOLOR_FORCE", "1"}}, Target::File, true},
        {"2: CLICOLOR_FORCE=0 into a pipe", {{"CLICOLOR_FORCE", "0"}}, Target::Pipe, true},
        {"2: CLICOLOR_FORCE over CLICOLOR=0",
         {{"CLICOLOR_FORCE", "1"}, {"CLICOLOR", "0"}},
         Target::Pipe,
         true},
        {"3: CLICOLOR=0", {{"CLICOLOR", "0"}, {"TERM", "xterm"}, {"CI", "1"}}, Target::Tty, false},
        {"4: a file", {{"TERM", "xterm"}, {"CLICOLOR", "1"}, {"CI", "1"}}, Target::File, false},
        {"4: a pipe", {{"TERM", "xterm"}, {"CLICOLOR", "1"}, {"CI", "1"}}, Target::Pipe, false},
        {"5: TERM", {{"TERM", "xterm-256color"}}, Target::Tty, true},
        {"5: TERM=dumb", {{"TERM", "dumb"}}, Target::Tty, false},
        {"6: CLICOLOR", {{"TERM", "dumb"}, {"CLICOLOR", "1"}}, Target::Tty, true},
        {"7: CI, even empty", {{"TERM", "dumb"}, {"CI", ""}}, Target::Tty, true},
        {"8: nothing set", {}, Target::Tty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Standard error goes to a pipe in each case, so a terminal target carries standard output
        // alone.
        const PtyRun run = run_with({"-h"}, c.env, {c.target, Target::Pipe});
        EXPECT_EQ(run.status, 0);
        // The whole screen is compared, so a style in the wrong place fails as well as a missing
        // one.
        EXPECT_EQ(run.out, c.expected ? root_short_coloured : cli_screens::root_short());
        EXPECT_EQ(run.err, "");
    }
}

// The terminal test is made for the stream the text goes to.
TEST(CliColour, DecidedPerStream) {
    const Env term = {{"TERM", "xterm"}};
    // Mirror images: each has exactly one stream on the terminal, so a decision taken from the
    // wrong stream gives the opposite result.
    const Streams out_tty{Target::Tty, Target::Pipe};
    const Streams err_tty{Target::Pipe, Target::Tty};

    EXPECT_TRUE(coloured(run_with({"--help"}, term, out_tty).out));
    // Help that was asked for goes to standard output, here a pipe, and stays plain although
    // standard error is a terminal.
    EXPECT_FALSE(coloured(run_with({"--help"}, term, err_tty).out));

    const PtyRun error_to_pipe = run_with({"scafold"}, term, out_tty);
    EXPECT_EQ(error_to_pipe.status, 2);
    EXPECT_EQ(error_to_pipe.err, "error: unrecognized subcommand 'scafold'\n\n"
                                 "  tip: some similar subcommands exist: 's', 'scaffold'\n\n"
                                 "Usage: brund [OPTIONS] <COMMAND>\n" +
                                     cli_screens::more_info);
    // The same words as on the pipe, now with a red label, the mistyped word in yellow and the
    // suggestions in green.
    const PtyRun error_to_tty = run_with({"scafold"}, term, err_tty);
    EXPECT_EQ(error_to_tty.err,
              "\x1b[1m\x1b[31merror:\x1b[0m unrecognized subcommand '\x1b[33mscafold\x1b[0m'\n\n"
              "  \x1b[32mtip:\x1b[0m some similar subcommands exist: '\x1b[32ms\x1b[0m', "
              "'\x1b[32mscaffold\x1b[0m'\n\n"
              "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mbrund\x1b[0m [OPTIONS] <COMMAND>\n\n"
              "For more information, try '\x1b[1m--help\x1b[0m'.\n");

    // Started bare, the help goes to standard error and follows that stream.
    const PtyRun bare_on_pipe = run_with({}, term, out_tty);
    EXPECT_EQ(bare_on_pipe.status, 2);
    EXPECT_EQ(bare_on_pipe.err, cli_screens::root_short());
    const PtyRun bare_on_tty = run_with({}, term, err_tty);
    EXPECT_EQ(bare_on_tty.err, root_short_coloured);
}

TEST(CliColour, StylesOfTheLongHelpAndVersion) {
    // With both streams on the terminal, all output lands in `out`. TERM is not set, so the colour
    // comes from CLICOLOR_FORCE alone.
    const PtyRun run = run_with({"generate", "--help"}, {{"CLICOLOR_FORCE", "1"}}, {});
    EXPECT_NE(run.out.find("\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mbrund generate\x1b[0m [OPTIONS] "
                           "<ITEM> <APP> <MODEL> [FIELDS]...\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("          - \x1b[1mtemplate\x1b[0m: Styled HTML templates"),
              std::string::npos);
    EXPECT_NE(run.out.find("  \x1b[1m-h\x1b[0m, \x1b[1m--help\x1b[0m\n"
                           "          Print help (see a summary with '-h')\n"),
              std::string::npos);
    // Trailing white space goes before the last line feed, not after a reset.
    EXPECT_EQ(run.out.substr(run.out.size() - 6), "'-h')\n");
    // The version line carries no styles, even when colour is forced.
    EXPECT_EQ(run_with({"-V"}, {{"CLICOLOR_FORCE", "1"}}, {}).out, "brund 0.2.0\n");
}

// The report of the tool's own errors is never coloured.
TEST(CliColour, ErrorReportStaysPlain) {
    // A fresh folder without a manage.py serves as the working directory, so the command fails
    // with the project error.
    harness::TempDir outside;
    // Forced colour and a terminal on standard error are the conditions most in favour of styles,
    // so a plain report here is no accident of the environment.
    const PtyRun run = run_with({"scaffold", "blog", "Post"}, {{"CLICOLOR_FORCE", "1"}},
                                {Target::Pipe, Target::Tty}, outside.path());
    EXPECT_EQ(run.status, 1);
    // `rfind` from position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(run.err.rfind("error: not a Django project\n", 0), 0u) << run.err;
    EXPECT_FALSE(coloured(run.err));
}

} // namespace
