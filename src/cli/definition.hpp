#pragma once
// The command line as data: levels (the command and its subcommands), their
// options, positionals, help texts and possible values. The parser, the help
// screens and the usage errors all read this one description.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace cli {

enum class OptionKind : unsigned char { Switch, Help, Version };

struct OptionDef {
    std::string id;
    std::string long_name; // without "--"
    char short_name = 0;   // 0: none
    OptionKind kind = OptionKind::Switch;
    std::string help;      // short layout
    std::string long_help; // long layout; empty: same as help
    bool global = false;   // also accepted after a subcommand name
};

// One word of an enumerated positional (ITEM is the one) and the item it selects.
struct PossibleValue {
    std::string name;
    std::string alias; // accepted, never shown
    std::string help;
    GenerateItem item;
};

struct PositionalDef {
    std::string id;
    std::string value_name;
    bool required = false;
    bool multiple = false; // zero or more values
    std::string help;
    std::vector<PossibleValue> values; // empty: any text
};

struct CommandDef {
    std::string name;
    std::vector<std::string> aliases; // visible
    std::string version;
    std::string about;
    std::string long_about;
    std::vector<OptionDef> options;
    std::vector<PositionalDef> positionals;
    std::vector<CommandDef> subcommands;
    bool subcommand_required = false;
    bool help_when_empty = false;
    // The `help` subcommand: every word after it names a subcommand to describe.
    bool is_help_command = false;
};

// The tool's whole command line, with the help and version flags and the
// `help` subcommand already added.
CommandDef definition();

// Whether `--help` shows a layout of its own at this level.
bool has_long_help(const CommandDef& level);

// The first possible value of `positional` named `word` (by name or hidden
// alias, exactly), or null.
const PossibleValue* find_value(const PositionalDef& positional, std::string_view word);

// The subcommand named `word` (by name or visible alias), or null.
const CommandDef* find_subcommand(const CommandDef& level, std::string_view word);

} // namespace cli
