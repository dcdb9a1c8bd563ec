#pragma once
// The command driver: builds the context, runs the chosen generators and
// prints the closing output.

#include "cli/command.hpp"
#include "error.hpp"

namespace scaffold {

[[nodiscard]] error::Result<void> run(cli::Commands command, bool force);

} // namespace scaffold
