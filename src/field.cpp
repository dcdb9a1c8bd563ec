/*
 * Turns specifications such as title:CharField into fields. Each one is split at the colon,
 * refused if a piece is missing, and then has its name's spelling checked. The type only has to be
 * non-empty; it is not compared with any list of Django types.
 */
#include "field.hpp"

#include "unicode.hpp"

namespace field {

bool is_snake_case(std::string_view name) {
    if (name.empty()) return false;
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!lower(name[0]) && name[0] != '_') return false;
    for (char c : name.substr(1)) {
        if (!lower(c) && !digit(c) && c != '_') return false;
    }
    return true;
}

SplitSpec split_field_spec(std::string_view spec) {
    // Only the first colon splits, so a:b:c gives the name a and the type b:c.
    const std::size_t colon = spec.find(':');
    if (colon == std::string_view::npos) return {unicode::trim_white_space(spec), {}, false};
    return {unicode::trim_white_space(spec.substr(0, colon)),
            unicode::trim_white_space(spec.substr(colon + 1)), true};
}

namespace {

[[nodiscard]] error::Result<Field> invalid(std::string_view spec, std::string_view words) {
    std::string message;
    message.reserve(spec.size() + words.size() + 2);
    message.push_back('`');
    message.append(spec);
    message.push_back('`');
    message.append(words);
    return error::fail(error::InvalidField{std::move(message)});
}

} // namespace

error::Result<Field> Field::parse(std::string_view spec) {
    const SplitSpec split = split_field_spec(spec);
    // The pieces are already trimmed, so "title: " has a colon but still fails for its empty type.
    if (!split.has_colon || split.name.empty() || split.field_type.empty()) {
        return invalid(spec, " is not valid (expected name:FieldType)");
    }
    if (!is_snake_case(split.name)) return invalid(spec, " \u2014 field names must be snake_case");
    // The views in split point into the caller's text, so the field takes copies that can outlive
    // it.
    return Field{std::string(split.name), std::string(split.field_type)};
}

error::Result<std::vector<Field>> parse_fields(const std::vector<std::string>& specs) {
    std::vector<Field> fields;
    fields.reserve(specs.size());
    for (const std::string& spec : specs) {
        auto parsed = Field::parse(spec);
        if (!parsed) return error::pass(parsed);
        fields.push_back(std::move(*parsed));
    }
    return fields;
}

} // namespace field
