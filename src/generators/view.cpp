#include "generators/view.hpp"

#include "codegen/python.hpp"
#include "console.hpp"
#include "fs_util.hpp"

namespace generators::view {

error::Result<void> generate_view(const context::ScaffoldContext& ctx) {
    const std::string app_dir = ctx.app_dir();
    if (!fs_util::is_dir(app_dir)) return error::fail(error::AppNotFound{ctx.app});

    // The list view's class line stands for the whole block of five views.
    const std::string marker = "class " + ctx.model + "ListView(ListView):";
    if (auto ok = fs_util::append_unique(fs_util::join(app_dir, "views.py"), marker,
                                         codegen::python::views_module(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Views for '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::view
