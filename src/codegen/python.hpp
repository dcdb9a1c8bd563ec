#pragma once
// Python source texts built from the run's context.

#include <string>
#include <string_view>

#include "context.hpp"

namespace codegen::python {

// blog -> Blog, my_shop -> MyShop, _x -> X.
std::string pascal_case(std::string_view label);

std::string app_config(const context::ScaffoldContext& ctx);         // whole apps.py
std::string model_class(const context::ScaffoldContext& ctx);        // block for models.py
std::string admin_registration(const context::ScaffoldContext& ctx); // block for admin.py
std::string views_module(const context::ScaffoldContext& ctx);       // block for views.py

} // namespace codegen::python
