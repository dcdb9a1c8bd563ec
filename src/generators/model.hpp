#pragma once
// The model generator: the model class in models.py, its registration in admin.py.

#include "context.hpp"
#include "error.hpp"

namespace generators::model {

// Appends the model class and its admin registration, or skips an existing class.
[[nodiscard]] error::Result<void> generate_model(const context::ScaffoldContext& ctx);

} // namespace generators::model
