#pragma once
// The per-run context: validated names, parsed fields and the project root.

#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "field.hpp"

namespace context {

struct ScaffoldContext {
    std::string app;
    std::string model;
    std::string model_lower;
    std::vector<field::Field> fields;
    std::string project_root;
    bool force = false;

    // Checks, in order: current directory, app label, model name, each field,
    // then the project-root search. Nothing is written.
    [[nodiscard]] static error::Result<ScaffoldContext>
    create(std::string app, std::string model, const std::vector<std::string>& field_specs,
           bool force);

    // The context of names and fields that have passed those checks, with the
    // slug derived: what `create` ends with. Touches no disk.
    static ScaffoldContext make(std::string app, std::string model,
                                std::vector<field::Field> fields, std::string project_root,
                                bool force);

    // The model name as lower-case words: OrderItem gives "order item".
    std::string human_name() const;
    // <app>/templates/<app>: the template folder relative to the project root.
    std::string template_folder() const;
    // <project root>/<app>/templates/<app>
    std::string template_dir() const;
    // <project root>/<app>
    std::string app_dir() const;
};

[[nodiscard]] error::Result<void> validate_app_name(std::string_view label);
[[nodiscard]] error::Result<void> validate_model_name(std::string_view name);

// The canonical `start` or its nearest ancestor holding a regular file manage.py.
[[nodiscard]] error::Result<std::string> find_django_project_root(const std::string& start);

} // namespace context
