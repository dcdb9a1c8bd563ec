/* The floor for a scaffold on this machine: the disk work of a scaffold with
   plain system calls and nothing else, in the current folder.

   usage: floor SIZE PATH [SIZE PATH]...

   Each PATH (relative, with forward slashes) is created with SIZE bytes, its
   missing folders first. bench/run takes the paths from the summary that
   `brund scaffold` prints and the sizes from the files it wrote, so the floor
   does the tool's work without a list of its own. Built statically by
   bench/run. */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char text[8192]; /* more than the largest page */

/* The folders made so far, so that each is made once, before its first file. */
static char made[64][256];
static int made_count;

static int make_parents(const char *path) {
    char folder[256];
    for (const char *slash = strchr(path, '/'); slash; slash = strchr(slash + 1, '/')) {
        size_t length = (size_t)(slash - path);
        if (length >= sizeof folder) return 1;
        memcpy(folder, path, length);
        folder[length] = '\0';
        int known = 0;
        for (int i = 0; i < made_count && !known; ++i) known = strcmp(made[i], folder) == 0;
        if (known) continue;
        if (made_count == 64 || mkdir(folder, 0777) != 0) return 1;
        memcpy(made[made_count++], folder, length + 1);
    }
    return 0;
}

static int put(const char *path, size_t size) {
    if (size > sizeof text || make_parents(path)) return 1;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    int bad = size > 0 && write(fd, text, size) != (ssize_t)size;
    return close(fd) != 0 || bad;
}

int main(int argc, char **argv) {
    if (argc < 3 || argc % 2 == 0) return 2;
    memset(text, 'x', sizeof text);
    for (int i = 1; i + 1 < argc; i += 2)
        if (put(argv[i + 1], strtoul(argv[i], NULL, 10))) return 1;
    static const char done[] = "scaffolded\n";
    return write(1, done, sizeof done - 1) != sizeof done - 1;
}
