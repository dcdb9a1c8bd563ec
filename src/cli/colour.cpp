/*
 * Gathers five environment variables and a terminal test in enabled_for, then lets decide turn
 * them into the answer without reading anything beyond its arguments.
 */
#include "cli/colour.hpp"

#include <cstdlib>
#include <unistd.h>

namespace cli::colour {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool set_and_not_empty(const std::optional<std::string>& value) {
    return value && !value->empty();
}

} // namespace

bool decide(const Environment& env, bool is_terminal) {
    if (set_and_not_empty(env.no_color)) return false;
    // Stands before the terminal test, so piped output is coloured too; a value of "0" also counts
    // as set.
    if (set_and_not_empty(env.clicolor_force)) return true;
    if (env.clicolor && *env.clicolor == "0") return false;
    if (!is_terminal) return false;
    // An empty TERM passes.
    if (env.term && *env.term != "dumb") return true;
    if (env.clicolor) return true;
    if (env.ci) return true;
    return false;
}

bool enabled_for(int fd) {
    const Environment env{variable("NO_COLOR"), variable("CLICOLOR_FORCE"), variable("CLICOLOR"),
                          variable("TERM"), variable("CI")};
    return decide(env, isatty(fd) == 1);
}

} // namespace cli::colour
