#include "generators/app.hpp"

#include "codegen/python.hpp"
#include "fs_util.hpp"

namespace generators::app {

std::string_view module_file(Module module) {
    switch (module) {
    case Module::Init:
        return "__init__.py";
    case Module::MigrationsInit:
        return "migrations/__init__.py";
    case Module::Apps:
        return "apps.py";
    case Module::Models:
        return "models.py";
    case Module::Admin:
        return "admin.py";
    case Module::Forms:
        return "forms.py";
    case Module::Views:
        return "views.py";
    case Module::Urls:
        return "urls.py";
    }
    return {};
}

std::string module_path(const context::ScaffoldContext& ctx, Module module) {
    return fs_util::join(ctx.app_dir(), module_file(module));
}

error::Result<void> create_app(const context::ScaffoldContext& ctx) {
    // An app folder that is there already (or anything else of that name) is
    // left for the template step to complete.
    if (!fs_util::exists(ctx.app_dir())) {
        if (auto made = fs_util::create_dir_all(ctx.template_dir()); !made) return made;
    }

    // The package files in the order they are written: the first one present
    // stops the run, after the ones before it.
    const std::string models_text = std::string(models_import) + "\n";
    const std::pair<Module, std::string_view> package[] = {
        {Module::Init, ""},  {Module::MigrationsInit, ""}, {Module::Models, models_text},
        {Module::Views, ""}, {Module::Forms, ""},          {Module::Admin, ""},
    };
    for (const auto& [module, text] : package) {
        if (auto written = fs_util::write_new(module_path(ctx, module), text, ctx.force);
            !written) {
            return written;
        }
    }

    // A developer's own apps.py is kept unless --force asks for a new one.
    const std::string apps_path = module_path(ctx, Module::Apps);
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
