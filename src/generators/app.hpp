#pragma once
// The app package and the models import check.

#include <string>

#include "context.hpp"
#include "error.hpp"

namespace generators::app {

inline constexpr std::string_view models_import = "from django.db import models";

[[nodiscard]] error::Result<void> create_app(const context::ScaffoldContext& ctx);

// Makes sure models.py imports Django's models module, creating the file or
// putting the import line in front of its text.
[[nodiscard]] error::Result<void> ensure_models_import(const std::string& models_path);

} // namespace generators::app
