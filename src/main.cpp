#include <string>
#include <vector>

#include "cli/parser.hpp"
#include "console.hpp"
#include "scaffold.hpp"

int main(int argc, char** argv) {
    console::prepare_process();
    std::vector<std::string> args(argv, argv + argc);
    cli::ParseResult parsed = cli::parse(args);
    args.clear();
    if (auto* exit = std::get_if<cli::Exit>(&parsed)) return cli::emit(*exit);
    cli::Cli& command_line = std::get<cli::Cli>(parsed);
    if (auto done = scaffold::run(std::move(command_line.command), command_line.force); !done) {
        done.error().print();
        return 1;
    }
    return 0;
}
