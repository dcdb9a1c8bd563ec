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

// The line of each block that tells whether a module holds it already. Every
// block is built around its marker, so the two cannot drift apart.
std::string model_class_marker(const context::ScaffoldContext& ctx); // class Post(models.Model):
std::string admin_registration_marker(const context::ScaffoldContext& ctx); // @admin.register(Post)
// The list view's class line stands for the whole block of five views.
std::string
views_module_marker(const context::ScaffoldContext& ctx); // class PostListView(ListView):

} // namespace codegen::python
