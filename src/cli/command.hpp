/*
 * Carries the outcome of a successful parse: the force switch and exactly one of two commands,
 * each comparable member by member.
 */
#pragma once
// What a successful parse of the command line yields.

#include <string>
#include <variant>
#include <vector>

namespace cli {

enum class GenerateItem { Model, View, Form, Template };

struct Scaffold {
    std::string app;
    std::string model;
    std::vector<std::string> fields;
    bool operator==(const Scaffold&) const = default;
};

struct Generate {
    GenerateItem item;
    std::string app;
    std::string model;
    std::vector<std::string> fields;
    bool operator==(const Generate&) const = default;
};

using Commands = std::variant<Scaffold, Generate>;

struct Cli {
    bool force = false;
    // Starts as an empty Scaffold, the variant's first alternative.
    Commands command;
    bool operator==(const Cli&) const = default;
};

} // namespace cli
