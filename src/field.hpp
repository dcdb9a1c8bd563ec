#pragma once
// One field specification of the command line: name, colon, Django field type.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.hpp"

namespace field {

struct Field {
    std::string name;
    std::string field_type;

    // Never fails with anything but InvalidField.
    [[nodiscard]] static error::Result<Field> parse(std::string_view spec);
    bool operator==(const Field&) const = default;
};

// The pieces before and after the first colon, each trimmed of white space;
// `has_colon` is false when the specification holds none.
struct SplitSpec {
    std::string_view name;
    std::string_view field_type;
    bool has_colon;
};
SplitSpec split_field_spec(std::string_view spec);

// Parses every specification in order; the first failure is the result.
[[nodiscard]] error::Result<std::vector<Field>> parse_fields(const std::vector<std::string>& specs);

// First character a-z or _, every further one a-z, 0-9 or _.
bool is_snake_case(std::string_view name);

} // namespace field
