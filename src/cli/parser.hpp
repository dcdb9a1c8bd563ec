#pragma once
// Reads the process arguments against the command definition. Help, version
// and usage errors come back as an Exit to be written and returned as status.

#include <string>
#include <variant>
#include <vector>

#include "cli/command.hpp"
#include "cli/style.hpp"

namespace cli {

// Text the parser answers with instead of a command, and the exit status.
// The text keeps its styling; whether it is coloured is decided when written.
struct Exit {
    int status = 0;
    bool to_stderr = false;
    StyledText text;
};

using ParseResult = std::variant<Cli, Exit>;

// `args` are the raw process arguments, the program's path first. Any bytes
// are accepted; nothing is written and the environment is not read.
ParseResult parse(const std::vector<std::string>& args);

// The name usage lines start with: the last component of the program's path
// when it is valid UTF-8, else "brund".
std::string program_name(const std::vector<std::string>& args);

// Writes the text, coloured when its stream calls for it (failures ignored),
// and returns the status.
int emit(const Exit& exit);

} // namespace cli
