#include "templates/generate.hpp"

#include <string>

#include "console.hpp"
#include "fs_util.hpp"
#include "templates/render.hpp"

namespace templates {

error::Result<void> generate_all(const context::ScaffoldContext& ctx) {
    const std::string dir = ctx.template_dir();
    // Made here rather than required: the pages need no app package.
    if (auto made = fs_util::create_dir_all(dir); !made) return made;
    for (const Page page : write_order) {
        // Each page is built and written before the next one is looked at, so a
        // refused page leaves the later ones as they were.
        const std::string path = fs_util::join(dir, page_file_name(page, ctx));
        if (auto written = fs_util::write_new(path, page_text(page, ctx), ctx.force); !written) {
            return written;
        }
    }
    console::out("\u2705 Templates for '" + ctx.model + "' generated\n");
    return {};
}

} // namespace templates
