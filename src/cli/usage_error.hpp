#pragma once
// Usage errors: what went wrong with the command line, tips, the usage line
// of the level where it happened, and their one layout on standard error.
// Words are taken as typed; invalid UTF-8 is shown as U+FFFD.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/style.hpp"

namespace cli::usage_error {

struct UsageError {
    StyledText message; // the first line, and list lines each after a line feed
    std::vector<StyledText> tips;
    std::optional<StyledText> usage;
};

// The whole text, ending in one line feed.
StyledText render(const UsageError& error);

UsageError missing_subcommand(std::string_view bin, const std::vector<std::string>& subcommands,
                              StyledText usage);
UsageError unrecognized_subcommand(std::string_view word, const std::vector<std::string>& similar,
                                   std::optional<StyledText> usage);
// `value_tip`: suggest "--" to pass the word as a value (levels with positionals).
UsageError unknown_argument(std::string_view word, const std::optional<std::string>& similar_long,
                            bool value_tip, StyledText usage);
UsageError missing_required(const std::vector<std::string>& arguments, StyledText usage);
UsageError invalid_value(std::string_view word, std::string_view argument,
                         const std::vector<std::string>& possible,
                         const std::optional<std::string>& similar);
UsageError empty_value(std::string_view argument, const std::vector<std::string>& possible);
UsageError repeated_option(std::string_view option, StyledText usage);
UsageError unexpected_value(std::string_view value, std::string_view option, StyledText usage);
UsageError invalid_utf8(StyledText usage);
// A word after "--" where no value can stand; `names_subcommand` when it
// would have chosen a subcommand without the "--".
UsageError after_double_dash(std::string_view word, bool names_subcommand, StyledText usage);

} // namespace cli::usage_error
