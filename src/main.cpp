#include <cerrno>
#include <new>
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
    error::Result<void> done;
    try {
        done = scaffold::run(std::move(command_line.command), command_line.force);
    } catch (const std::bad_alloc&) {
        // The one exception the standard library may raise anywhere. The
        // disk layer turns it into an error itself before it changes a file,
        // so what reaches here struck between steps: reported as any Io.
        done = error::io_failure(ENOMEM);
    }
    if (!done) {
        done.error().print();
        return 1;
    }
    return 0;
}
