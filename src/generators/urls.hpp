#pragma once
// The URL generator: the app's urls.py, written whole.

#include <string>

#include "context.hpp"
#include "error.hpp"

namespace generators::urls {

std::string urls_module(const context::ScaffoldContext& ctx);

// Writes urls.py whole.
[[nodiscard]] error::Result<void> generate_urls(const context::ScaffoldContext& ctx);

} // namespace generators::urls
