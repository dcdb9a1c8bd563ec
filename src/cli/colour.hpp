#pragma once
// Whether the parser's texts on one stream carry terminal colours, following
// the NO_COLOR / CLICOLOR / CLICOLOR_FORCE / TERM / CI conventions.

#include <optional>
#include <string>

namespace cli::colour {

// The variables that matter; nullopt when unset.
struct Environment {
    std::optional<std::string> no_color;
    std::optional<std::string> clicolor_force;
    std::optional<std::string> clicolor;
    std::optional<std::string> term;
    std::optional<std::string> ci;
};

// The rules in order, the first that applies winning.
bool decide(const Environment& env, bool is_terminal);

// Reads the process environment and asks whether `fd` is a terminal.
bool enabled_for(int fd);

} // namespace cli::colour
