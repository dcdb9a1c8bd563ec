#include "cli/parser.hpp"

#include <unistd.h>

#include "console.hpp"

// Minimal reader of the main road; replaced by the full parser.
namespace cli {

ParseResult parse(const std::vector<std::string>& args) {
    Cli cli;
    std::vector<std::string> words;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--force") cli.force = true;
        else words.push_back(args[i]);
    }
    const auto usage = Exit{2, true, "error: bad command line\n"};
    if (words.size() < 3) return usage;
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (words[0] == "scaffold" || words[0] == "s") {
        cli.command = Scaffold{rest[0], rest[1], {rest.begin() + 2, rest.end()}};
        return cli;
    }
    if ((words[0] == "generate" || words[0] == "g") && rest.size() >= 3) {
        static const std::pair<const char*, GenerateItem> items[] = {
            {"model", GenerateItem::Model}, {"view", GenerateItem::View},
            {"form", GenerateItem::Form}, {"template", GenerateItem::Template}};
        for (auto [name, item] : items) {
            if (rest[0] == name) {
                cli.command = Generate{item, rest[1], rest[2], {rest.begin() + 3, rest.end()}};
                return cli;
            }
        }
    }
    return usage;
}

int emit(const Exit& exit) {
    console::write_all(exit.to_stderr ? STDERR_FILENO : STDOUT_FILENO, exit.text);
    return exit.status;
}

} // namespace cli
