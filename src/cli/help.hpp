#pragma once
// Help screens and usage lines, built from the command definition.

#include <string>
#include <string_view>
#include <vector>

#include "cli/definition.hpp"
#include "cli/style.hpp"

namespace cli::help {

// The usage line of `level` without the "Usage: " heading; `name` is what the
// line starts with (the program name, then the subcommand's full name).
// With `recognised` set, "[OPTIONS]" gives way to the options of the level
// whose ids it lists.
StyledText usage_line(const CommandDef& level, std::string_view name,
                      const std::vector<std::string>* recognised = nullptr);

// The help screen of `level`, ending in one line feed. `long_layout` is what
// `--help` asks for; levels without a long help show the short one.
StyledText screen(const CommandDef& level, std::string_view name, bool long_layout);

} // namespace cli::help
