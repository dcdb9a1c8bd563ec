/* The floor for a scaffold on this machine: the same four folders and
   thirteen files of about the same sizes as `brund scaffold shop Product`
   writes, with plain system calls and nothing else, in the current folder.
   Built statically by bench/run. */
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char text[4300];

static int put(const char *path, size_t size) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    int bad = size > 0 && write(fd, text, size) != (ssize_t)size;
    return close(fd) != 0 || bad;
}

int main(void) {
    static const struct {
        const char *path;
        size_t size;
    } files[] = {
        {"shop/__init__.py", 0},
        {"shop/migrations/__init__.py", 0},
        {"shop/apps.py", 140},
        {"shop/models.py", 334},
        {"shop/admin.py", 231},
        {"shop/forms.py", 159},
        {"shop/views.py", 1103},
        {"shop/urls.py", 578},
        {"shop/templates/shop/base.html", 4252},
        {"shop/templates/shop/product_list.html", 1243},
        {"shop/templates/shop/product_detail.html", 805},
        {"shop/templates/shop/product_form.html", 602},
        {"shop/templates/shop/product_confirm_delete.html", 533},
    };
    memset(text, 'x', sizeof text);
    if (mkdir("shop", 0777) || mkdir("shop/migrations", 0777) || mkdir("shop/templates", 0777) ||
        mkdir("shop/templates/shop", 0777))
        return 1;
    for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i)
        if (put(files[i].path, files[i].size)) return 1;
    static const char done[] = "Scaffolded Product in app 'shop'\n";
    return write(1, done, sizeof done - 1) != sizeof done - 1;
}
