// Field specifications: Field::parse against the rules written out again
// here (split at the first colon, trim by White_Space, snake_case name), and
// parse_fields against Field::parse on a NUL-separated list.

#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "field.hpp"
#include "unicode.hpp"

namespace {

// U+200B, the zero width space, is not in the set: a type made of it alone counts as non-empty.
bool white(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The text must be valid UTF-8, since the decoded result is used unchecked; check_one returns
// early otherwise. Cutting at a colon keeps both halves valid, because an ASCII byte never occurs
// inside a longer sequence.
std::string trim(std::string_view text) {
    std::u32string points = *unicode::decode(text);
    std::size_t first = 0, last = points.size();
    while (first < last && white(points[first])) ++first;
    while (last > first && white(points[last - 1])) --last;
    return unicode::encode(points.substr(first, last - first));
}

// ASCII only, with digits barred from the first place: "a1" and "_" pass, "1a" does not.
bool snake(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

void check_one(std::string_view spec) {
    const auto parsed = field::Field::parse(spec);
    std::string quoted = "`";
    quoted.append(spec);
    quoted.push_back('`');
    // Holds for any bytes, valid or not: a failure is an InvalidField whose message starts with
    // the spec as given, untrimmed. The later checks rely on this when they use the pointer
    // directly.
    if (!parsed) {
        const auto* invalid = parsed.error().get<error::InvalidField>();
        FUZZ_CHECK(invalid != nullptr);
        FUZZ_CHECK(invalid->message.starts_with(quoted));
    }
    if (!unicode::is_valid_utf8(spec)) return; // the command line hands over valid text only

    // Later colons belong to the type: "a:b:c" gives name "a" and type "b:c".
    const std::size_t colon = spec.find(':');
    const bool has_colon = colon != std::string_view::npos;
    const std::string name = trim(spec.substr(0, has_colon ? colon : spec.size()));
    const std::string type = has_colon ? trim(spec.substr(colon + 1)) : std::string();
    const bool shape_ok = has_colon && !name.empty() && !type.empty();
    // Shape is judged before the name, so "1a:" must report the missing type and not the
    // snake_case rule.
    if (!shape_ok) {
        FUZZ_CHECK(!parsed);
        FUZZ_CHECK(parsed.error().get<error::InvalidField>()->message ==
                   quoted + " is not valid (expected name:FieldType)");
    } else if (!snake(name)) {
        FUZZ_CHECK(!parsed);
        FUZZ_CHECK(parsed.error().get<error::InvalidField>()->message ==
                   quoted + " \u2014 field names must be snake_case");
    } else {
        FUZZ_CHECK(parsed.has_value());
        FUZZ_CHECK(parsed->name == name);
        FUZZ_CHECK(parsed->field_type == type);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    // The whole input goes in uncut as well, since the pieces below can never contain a NUL.
    check_one(input);

    const std::vector<std::string> specs = fuzz::split_at_nul(input);
    const auto all = field::parse_fields(specs);
    std::size_t ok = 0;
    for (const std::string& spec : specs) {
        check_one(spec);
        const auto one = field::Field::parse(spec);
        if (!one) {
            // parse_fields must fail with the error of the first bad spec, so the pieces after it
            // have no bearing on the result.
            FUZZ_CHECK(!all);
            FUZZ_CHECK(all.error() == one.error());
            return 0;
        }
        // If the list failed although every spec parses alone, this is skipped and the check after
        // the loop catches it.
        if (all) FUZZ_CHECK(ok < all->size() && (*all)[ok] == *one);
        ++ok;
    }
    FUZZ_CHECK(all.has_value() && all->size() == specs.size());
    return 0;
}
