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
    // left for the template step to complete. A missing one is made with its
    // template folder, level by level down from the project root.
    if (!fs_util::exists(ctx.app_dir())) {
        if (auto made = fs_util::create_dirs_below(ctx.project_root, ctx.template_folder());
            !made) {
            return made;
        }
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

    // A developer's own apps.py is kept unless --force asks for a new one:
    // it is only ever created, and something already there is left alone.
    const std::string apps_path = module_path(ctx, Module::Apps);
    if (ctx.force) return fs_util::write_new(apps_path, codegen::python::app_config(ctx), true);
    auto created = fs_util::create_file(apps_path, codegen::python::app_config(ctx));
    if (!created) return error::pass(created);
    return {};
}

error::Result<bool> ensure_models_import(const std::string& models_path, std::string_view marker) {
    // One read answers the import check and the caller's marker test; only
    // a module without the import is read again, whole, for the rewrite.
    auto found = fs_util::contains_each(models_path, {models_import, marker});
    if (!found && fs_util::is_missing(found.error())) {
        // Created exclusively: a file that appeared meanwhile is checked as
        // it stands instead of replaced.
        const std::string line = std::string(models_import) + "\n";
        auto created = fs_util::create_file(models_path, line);
        if (!created) return error::pass(created);
        if (*created == fs_util::Creation::Created) return false;
        found = fs_util::contains_each(models_path, {models_import, marker});
    }
    if (!found) return error::pass(found);
    const bool has_import = (*found)[0];
    const bool has_marker = (*found)[1];
    if (!has_import) {
        auto text = fs_util::read_text(models_path);
        if (!text) return error::pass(text);
        const std::string line = std::string(models_import) + "\n";
        if (auto rewritten = fs_util::rewrite_file(models_path, {line, *text}); !rewritten) {
            return error::pass(rewritten);
        }
    }
    return has_marker;
}

} // namespace generators::app
