/*
 * Checks how a `name:FieldType` specification is split, trimmed and refused, and how a list of
 * them is parsed. Refusals are compared by their full message, which the two helpers rebuild from
 * the raw specification.
 */
#include <gtest/gtest.h>

#include "field.hpp"

namespace {

std::string shape(const std::string& spec) {
    return "`" + spec + "` is not valid (expected name:FieldType)";
}
std::string snake(const std::string& spec) {
    return "`" + spec + "` \u2014 field names must be snake_case";
}

TEST(FieldParse, AcceptedSpecifications) {
    struct Case {
        std::string spec, name, type;
    };
    // The first colon splits, so `a:b:c` has the type `b:c`. Both sides lose surrounding white
    // space, including Unicode spaces such as U+00A0 and U+3000, while inner spaces of a type
    // stay. Type names are not checked against a list: `charfield` and `x` pass.
    const Case cases[] = {
        {"title:CharField", "title", "CharField"},
        {" a : b ", "a", "b"},
        {"a:b:c", "a", "b:c"},
        {"a:Text Field", "a", "Text Field"},
        {"title:charfield", "title", "charfield"},
        {"_id:x", "_id", "x"},
        {"class:CharField", "class", "CharField"},
        {"\ta\n:\u00a0b\u3000", "a", "b"},
        {"\u2028x\u0085:\u200aT y\u205f", "x", "T y"},
    };
    for (const Case& c : cases) {
        auto parsed = field::Field::parse(c.spec);
        ASSERT_TRUE(parsed.has_value()) << c.spec;
        EXPECT_EQ(parsed->name, c.name) << c.spec;
        EXPECT_EQ(parsed->field_type, c.type) << c.spec;
    }
}

TEST(FieldParse, RefusedSpecificationsCarryTheirMessage) {
    struct Case {
        std::string spec, message;
    };
    // The shape is judged before the name: `A:` breaks both rules and gets the shape message. The
    // messages quote the specification untrimmed.
    const Case cases[] = {
        {":x", shape(":x")},
        {"a:", shape("a:")},
        {"a:   ", shape("a:   ")},
        {"a", shape("a")},
        {"", shape("")},
        {"A:", shape("A:")},
        {" a:\u3000", shape(" a:\u3000")},
        {"A:CharField", snake("A:CharField")},
        {"1a:x", snake("1a:x")},
        {"first name:CharField", snake("first name:CharField")},
        {"first-name:CharField", snake("first-name:CharField")},
        {"caf\u00e9:CharField", snake("caf\u00e9:CharField")},
        {"\ta b\t:x", snake("\ta b\t:x")},
    };
    for (const Case& c : cases) {
        auto parsed = field::Field::parse(c.spec);
        ASSERT_FALSE(parsed.has_value()) << c.spec;
        EXPECT_EQ(parsed.error(), error::ScaffoldError(error::InvalidField{c.message})) << c.spec;
    }
}

TEST(ParseFields, KeepsOrderAndDuplicatesAndStopsAtFirstError) {
    auto fields = field::parse_fields({"a:X", "b:Y", "a:Z"});
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(*fields, (std::vector<field::Field>{{"a", "X"}, {"b", "Y"}, {"a", "Z"}}));

    EXPECT_TRUE(field::parse_fields({})->empty());

    // The third entry would give the shape message, so getting the snake_case message for `Bad:X`
    // shows that the first fault decides.
    auto failed = field::parse_fields({"ok:X", "Bad:X", "also bad"});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), error::ScaffoldError(error::InvalidField{snake("Bad:X")}));
}

} // namespace
