#pragma once
// The app package: the names of its modules, their first writing and the
// models import check.

#include <string>

#include "context.hpp"
#include "error.hpp"

namespace generators::app {

inline constexpr std::string_view models_import = "from django.db import models";

// The app's Python modules, in the order the closing summary lists them.
enum class Module { Init, MigrationsInit, Apps, Models, Admin, Forms, Views, Urls };
inline constexpr Module modules[] = {
    Module::Init,  Module::MigrationsInit, Module::Apps,  Module::Models,
    Module::Admin, Module::Forms,          Module::Views, Module::Urls};

// The module's path below the app folder, such as "migrations/__init__.py".
std::string_view module_file(Module module);
// <project root>/<app>/<module file>
std::string module_path(const context::ScaffoldContext& ctx, Module module);

[[nodiscard]] error::Result<void> create_app(const context::ScaffoldContext& ctx);

// Makes sure models.py imports Django's models module, creating the file or
// putting the import line in front of its text. Tells, from the same read,
// whether the module holds `marker` (which no import line can hold).
[[nodiscard]] error::Result<bool> ensure_models_import(const std::string& models_path,
                                                       std::string_view marker);

} // namespace generators::app
