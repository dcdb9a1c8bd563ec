#include "generators/app.hpp"

#include "codegen/python.hpp"
#include "fs_util.hpp"

namespace generators::app {

error::Result<void> create_app(const context::ScaffoldContext& ctx) {
    const std::string app_dir = ctx.app_dir();
    // An app folder that is there already (or anything else of that name) is
    // left for the template step to complete.
    if (!fs_util::exists(app_dir)) {
        if (auto made = fs_util::create_dir_all(ctx.template_dir()); !made) return made;
    }

    const std::string models_text = std::string(models_import) + "\n";
    const std::pair<std::string, std::string_view> package[] = {
        {fs_util::join(app_dir, "__init__.py"), ""},
        {fs_util::join(fs_util::join(app_dir, "migrations"), "__init__.py"), ""},
        {fs_util::join(app_dir, "models.py"), models_text},
        {fs_util::join(app_dir, "views.py"), ""},
        {fs_util::join(app_dir, "forms.py"), ""},
        {fs_util::join(app_dir, "admin.py"), ""},
    };
    for (const auto& [path, text] : package) {
        if (auto written = fs_util::write_new(path, text, ctx.force); !written) return written;
    }

    // A developer's own apps.py is kept unless --force asks for a new one.
    const std::string apps_path = fs_util::join(app_dir, "apps.py");
    if (ctx.force || !fs_util::exists(apps_path)) {
        return fs_util::write_new(apps_path, codegen::python::app_config(ctx), ctx.force);
    }
    return {};
}

error::Result<void> ensure_models_import(const std::string& models_path) {
    const std::string line = std::string(models_import) + "\n";
    if (!fs_util::exists(models_path)) {
        // Created exclusively: a file that appeared meanwhile, or that a
        // failed query hid, is checked as it stands instead of replaced.
        auto created = fs_util::create_file(models_path, line);
        if (!created) return error::fail(std::move(created.error()));
        if (*created == fs_util::Creation::Created) return {};
    }
    // Nearly every module has the import, so the test reads it piece by
    // piece; only a module that lacks it is read whole, for the rewrite.
    auto has = fs_util::contains_text(models_path, models_import);
    if (!has) return error::fail(std::move(has.error()));
    if (*has) return {};
    auto text = fs_util::read_text(models_path);
    if (!text) return error::fail(std::move(text.error()));
    return fs_util::rewrite_file(models_path, {line, *text});
}

} // namespace generators::app
