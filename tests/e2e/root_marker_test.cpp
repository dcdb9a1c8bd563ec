// A manage.py in the file-system root marks a project too. The run happens
// in a chroot of a temporary folder, which needs root and a static binary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.hpp"

namespace {

TEST(RootMarker, ManagePyInTheFileSystemRootIsFound) {
    if (geteuid() != 0) GTEST_SKIP() << "chroot needs root";
    harness::TempDir root;
    harness::write_file(root / "manage.py", "");
    harness::make_dirs(root / "deep/below");
    harness::write_file(root / "brund", harness::read_file(harness::brund_bin));
    ASSERT_EQ(chmod((root / "brund").c_str(), 0755), 0);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        if (chroot(root.path().c_str()) != 0 || chdir("/deep/below") != 0) _exit(125);
        char* const argv[] = {const_cast<char*>("brund"),    const_cast<char*>("generate"),
                              const_cast<char*>("template"), const_cast<char*>("blog"),
                              const_cast<char*>("Post"),     nullptr};
        char* const envp[] = {nullptr};
        execve("/brund", argv, envp);
        _exit(127); // a dynamically linked build cannot start inside the chroot
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 127) GTEST_SKIP() << "the binary is not statically linked";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text.substr(0, text.find('\n')), "\u2705 Templates for 'Post' generated");
    EXPECT_TRUE(harness::exists(root / "blog/templates/blog/post_list.html"));
    EXPECT_FALSE(harness::exists(root / "deep/below/blog"));
}

} // namespace
