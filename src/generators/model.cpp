#include "generators/model.hpp"

#include "codegen/python.hpp"
#include "console.hpp"
#include "fs_util.hpp"
#include "generators/app.hpp"

namespace generators::model {

error::Result<void> generate_model(const context::ScaffoldContext& ctx) {
    const std::string app_dir = ctx.app_dir();
    if (!fs_util::is_dir(app_dir)) return error::fail(error::AppNotFound{ctx.app});

    const std::string models_path = fs_util::join(app_dir, "models.py");
    if (auto ok = app::ensure_models_import(models_path); !ok) return ok;

    const std::string class_marker = "class " + ctx.model + "(models.Model):";
    if (fs_util::exists(models_path)) {
        auto has = fs_util::contains_text(models_path, class_marker);
        if (!has) return error::fail(std::move(has.error()));
        if (!ctx.force && *has) {
            console::out("\u23ed\ufe0f  Model '" + ctx.model + "' already exists (skipped)\n");
            return {};
        }
    }

    if (auto ok = fs_util::append_unique(models_path, class_marker,
                                         codegen::python::model_class(ctx), ctx.force);
        !ok) {
        return ok;
    }
    const std::string admin_marker = "@admin.register(" + ctx.model + ")";
    if (auto ok = fs_util::append_unique(fs_util::join(app_dir, "admin.py"), admin_marker,
                                         codegen::python::admin_registration(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Model '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::model
