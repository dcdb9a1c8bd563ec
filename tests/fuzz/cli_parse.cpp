// The argument-vector parser: any list of byte strings (the input split at NUL
// bytes, the program's path first) gives a command line or an exit with
// status 0 on standard output or 2 on standard error, the same every time.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.hpp"
#include "cli/parser.hpp"
#include "unicode.hpp"

namespace {

bool same(const cli::ParseResult& a, const cli::ParseResult& b) {
    if (a.index() != b.index()) return false;
    if (const auto* cli = std::get_if<cli::Cli>(&a)) return *cli == std::get<cli::Cli>(b);
    const auto& x = std::get<cli::Exit>(a);
    const auto& y = std::get<cli::Exit>(b);
    return x.status == y.status && x.to_stderr == y.to_stderr && x.text == y.text;
}

void check_command(const cli::Cli& cli, const std::vector<std::string>& args) {
    const auto valid = [](const std::string& s) { return unicode::is_valid_utf8(s); };
    const std::vector<std::string>* fields = nullptr;
    bool named = false;
    if (const auto* s = std::get_if<cli::Scaffold>(&cli.command)) {
        FUZZ_CHECK(valid(s->app) && valid(s->model));
        fields = &s->fields;
        for (std::size_t i = 1; i < args.size(); ++i)
            named |= args[i] == "scaffold" || args[i] == "s";
    } else {
        const auto& g = std::get<cli::Generate>(cli.command);
        FUZZ_CHECK(valid(g.app) && valid(g.model));
        const int item = static_cast<int>(g.item);
        FUZZ_CHECK(item >= 0 && item <= 3);
        fields = &g.fields;
        for (std::size_t i = 1; i < args.size(); ++i)
            named |= args[i] == "generate" || args[i] == "g";
    }
    FUZZ_CHECK(named);
    for (const std::string& f : *fields) FUZZ_CHECK(valid(f));
    FUZZ_CHECK(fields->size() + 4 <= args.size());

    bool force_word = false, help_word = false;
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        force_word |= args[i] == "--force";
        help_word |=
            args[i] == "-h" || args[i] == "--help" || args[i] == "-V" || args[i] == "--version";
    }
    FUZZ_CHECK(!cli.force || force_word); // --force is only ever read as the switch
    FUZZ_CHECK(!help_word);               // help and version act the moment they are read
}

void check_exit(const cli::Exit& exit, const std::vector<std::string>& args) {
    FUZZ_CHECK(exit.status == 0 || exit.status == 2);
    FUZZ_CHECK(exit.to_stderr == (exit.status == 2));
    const std::string plain = exit.text.plain();
    FUZZ_CHECK(!plain.empty() && plain.back() == '\n');
    // The coloured form is the plain one with SGR sequences added.
    if (plain.find('\x1b') == std::string::npos) {
        const std::string ansi = exit.text.ansi();
        std::string stripped;
        for (std::size_t i = 0; i < ansi.size(); ++i) {
            if (ansi[i] == '\x1b' && i + 1 < ansi.size() && ansi[i + 1] == '[') {
                std::size_t end = ansi.find('m', i);
                FUZZ_CHECK(end != std::string::npos);
                i = end;
                continue;
            }
            stripped.push_back(ansi[i]);
        }
        FUZZ_CHECK(stripped == plain);
    }
    if (exit.status == 0) {
        // Only a help or version request ends well without a command.
        bool asked = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            asked |= a == "--help" || a == "--version" || a == "help";
            // A cluster of short flags is read letter by letter from the left.
            asked |= a.size() >= 2 && a[0] == '-' && (a[1] == 'h' || a[1] == 'V');
        }
        FUZZ_CHECK(asked);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const std::vector<std::string> args = fuzz::split_at_nul(input);
    if (args.size() > 64) return 0; // long lines add nothing but time

    const cli::ParseResult result = cli::parse(args);
    FUZZ_CHECK(same(result, cli::parse(args)));
    if (const auto* cli = std::get_if<cli::Cli>(&result)) {
        check_command(*cli, args);
    } else {
        check_exit(std::get<cli::Exit>(result), args);
    }
    return 0;
}
