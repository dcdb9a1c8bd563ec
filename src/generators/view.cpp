/*
 * Adds the model's views to views.py as one block, found again by its marker, once the app folder
 * is known to exist. The success line is printed even when the block was there before.
 */
#include "generators/view.hpp"

#include "codegen/python.hpp"
#include "console.hpp"
#include "fs_util.hpp"
#include "generators/app.hpp"

namespace generators::view {

error::Result<void> generate_view(const context::ScaffoldContext& ctx) {
    if (!fs_util::is_dir(ctx.app_dir())) return error::fail(error::AppNotFound{ctx.app});

    if (auto ok = fs_util::append_unique(app::module_path(ctx, app::Module::Views),
                                         codegen::python::views_module_marker(ctx),
                                         codegen::python::views_module(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Views for '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::view
