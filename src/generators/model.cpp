/*
 * Puts the model class into models.py and its registration into admin.py, in that order, since the
 * registration refers to the class. The first error ends the step, so a failure at admin.py leaves
 * the class already written.
 */
#include "generators/model.hpp"

#include "codegen/python.hpp"
#include "console.hpp"
#include "fs_util.hpp"
#include "generators/app.hpp"

namespace generators::model {

error::Result<void> generate_model(const context::ScaffoldContext& ctx) {
    if (!fs_util::is_dir(ctx.app_dir())) return error::fail(error::AppNotFound{ctx.app});

    // The import check reads models.py once for the class test and the
    // block's own marker test too: the class marker is the block's marker.
    const std::string models_path = app::module_path(ctx, app::Module::Models);
    const std::string class_marker = codegen::python::model_class_marker(ctx);
    auto has_class = app::ensure_models_import(models_path, class_marker);
    if (!has_class) return error::pass(has_class);
    // Without force an existing class ends the step as a success, before admin.py is touched.
    if (*has_class && !ctx.force) {
        console::out("\u23ed\ufe0f  Model '" + ctx.model + "' already exists (skipped)\n");
        return {};
    }
    // Under force an existing class still gets this far. It is kept as it stands, not appended a
    // second time, and the run goes on to the registration.
    if (!*has_class) {
        if (auto ok = fs_util::append(models_path, codegen::python::model_class(ctx)); !ok) {
            return ok;
        }
    }
    if (auto ok = fs_util::append_unique(app::module_path(ctx, app::Module::Admin),
                                         codegen::python::admin_registration_marker(ctx),
                                         codegen::python::admin_registration(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Model '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::model
