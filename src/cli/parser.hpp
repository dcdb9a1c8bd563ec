#pragma once
// Reads the process arguments against the command definition. Help, version
// and usage errors come back as an Exit to be written and returned as status.

#include <string>
#include <variant>
#include <vector>

#include "cli/command.hpp"

namespace cli {

// Text the parser answers with instead of a command, and the exit status.
struct Exit {
    int status = 0;
    bool to_stderr = false;
    std::string text;
};

using ParseResult = std::variant<Cli, Exit>;

// `args` are the raw process arguments, the program's path first.
ParseResult parse(const std::vector<std::string>& args);

// Writes the text (failures ignored) and returns the status.
int emit(const Exit& exit);

} // namespace cli
