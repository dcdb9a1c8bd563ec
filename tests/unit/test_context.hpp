#pragma once
// The one way unit tests make a context: the names, fields and root as given,
// the slug derived by the context itself, nothing read from the disk.

#include <string>
#include <utility>
#include <vector>

#include "context.hpp"

namespace test_context {

inline context::ScaffoldContext make(std::string app, std::string model,
                                     std::vector<field::Field> fields = {},
                                     std::string project_root = "/no/project", bool force = false) {
    return context::ScaffoldContext::make(std::move(app), std::move(model), std::move(fields),
                                          std::move(project_root), force);
}

} // namespace test_context
