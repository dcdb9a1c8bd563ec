/*
 * Reads the argument words against the tree from definition() and yields either a Cli or an Exit
 * with status, stream and text. One LevelReader handles one level: read sorts words into long
 * options, short clusters, subcommands and values, and at a subcommand hands the remaining words
 * and the matches so far to a new reader. Help and version requests travel as the error side of
 * Read, so they stop the reading just as usage errors do. At the end to_cli turns the matches into
 * the result; output happens only in emit.
 */
#include "cli/parser.hpp"

#include <algorithm>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "cli/colour.hpp"
#include "cli/definition.hpp"
#include "cli/help.hpp"
#include "cli/similarity.hpp"
#include "cli/usage_error.hpp"
#include "descriptor.hpp"
#include "unicode.hpp"

namespace cli {
namespace {

// What was read at one level of the command line.
struct LevelMatch {
    // Points into the tree that parse owns, so matches must not outlive it.
    const CommandDef* level = nullptr;
    std::vector<std::string> options;             // ids of the switches given, in order
    // Sized when the reader is built; an entry left empty means that positional was not given.
    std::vector<std::vector<std::string>> values; // per positional
    std::optional<GenerateItem> item;             // what the ITEM word selects, when read
};

using Matches = std::vector<LevelMatch>; // the command first, then the subcommand
using Words = std::span<const std::string>;
template <typename T>
using Read = std::expected<T, Exit>;

// Usage errors end with status 2 on standard error, while requested help and version texts end
// with 0 on standard output.
Exit fail(const usage_error::UsageError& error) {
    return Exit{2, true, usage_error::render(error)};
}

Exit help_exit(const CommandDef& level, std::string_view name, bool long_layout) {
    return Exit{0, false, help::screen(level, name, long_layout)};
}

Exit version_exit(const CommandDef& level) {
    return Exit{0, false, StyledText(level.name + " " + level.version + "\n")};
}

// Aliases follow their command's name, giving scaffold, s, generate, g, help, so suggestions and
// the missing-subcommand error draw on both.
std::vector<std::string> subcommand_names(const CommandDef& level) {
    std::vector<std::string> names;
    for (const CommandDef& sub : level.subcommands) {
        names.push_back(sub.name);
        names.insert(names.end(), sub.aliases.begin(), sub.aliases.end());
    }
    return names;
}

// Leaves the aliases out, since these names are shown in errors and aliases of values stay hidden.
std::vector<std::string> value_names(const PositionalDef& positional) {
    std::vector<std::string> names;
    for (const PossibleValue& value : positional.values) names.push_back(value.name);
    return names;
}

std::string shown_name(const PositionalDef& positional) {
    std::string text =
        positional.required ? "<" + positional.value_name + ">" : "[" + positional.value_name + "]";
    if (positional.multiple) text += "...";
    return text;
}

// Reads a single level and serves for one call of read, as match_ and position_ fill up and are
// never reset. The level and bin are held by reference and must outlive the reader; the name is
// held by value because the one for a subcommand is put together on the spot.
class LevelReader {
  public:
    LevelReader(const CommandDef& level, std::string name, const std::string& bin)
        : level_(level), name_(std::move(name)), bin_(bin) {
        match_.level = &level;
        match_.values.resize(level.positionals.size());
    }

    Read<Matches> read(Words words, Matches matches);

  private:
    // The usage line with "[OPTIONS]", or with the recognised options written
    // in its place once anything at this level has been recognised.
    StyledText usage(const std::vector<std::string>* recognised = nullptr) const {
        return help::usage_line(level_, name_, recognised);
    }
    // A value already read is enough to drop "[OPTIONS]", even when no option was recognised.
    StyledText usage_after(std::vector<std::string> recognised) const {
        const bool any_value = std::any_of(match_.values.begin(), match_.values.end(),
                                           [](const auto& v) { return !v.empty(); });
        if (recognised.empty() && !any_value) return usage();
        return usage(&recognised);
    }

    const OptionDef* find_long(std::string_view name) const {
        for (const OptionDef& option : level_.options) {
            if (option.long_name == name) return &option;
        }
        return nullptr;
    }
    const OptionDef* find_short(char32_t c) const {
        for (const OptionDef& option : level_.options) {
            // Zero means the option has no short name, so it is ruled out before the comparison.
            if (option.short_name != 0 && static_cast<char32_t>(option.short_name) == c) {
                return &option;
            }
        }
        return nullptr;
    }

    // nullopt: the option was taken and reading goes on.
    std::optional<Exit> take_option(const OptionDef& option, bool long_form);
    std::optional<Exit> read_long(const std::string& word);
    std::optional<Exit> read_short(const std::string& word);
    std::optional<Exit> read_value(const std::string& word);
    Read<Matches> read_help_lookup(Words words) const;
    std::optional<Exit> check_complete() const;

    const CommandDef& level_;
    std::string name_;
    const std::string& bin_;
    LevelMatch match_;
    std::size_t position_ = 0; // the positional the next value fills
};

// Help and version end the run on the spot, before missing arguments are looked for. The form
// matters for help only: `--help` asks for the long layout, `-h` for the short one.
std::optional<Exit> LevelReader::take_option(const OptionDef& option, bool long_form) {
    switch (option.kind) {
    case OptionKind::Help:
        return help_exit(level_, name_, long_form);
    case OptionKind::Version:
        return version_exit(level_);
    case OptionKind::Switch:
        break;
    }
    // Repeats are looked for within this level only: `--force` once before and once after the
    // subcommand name is accepted, as each level has its own match_.
    if (std::find(match_.options.begin(), match_.options.end(), option.id) !=
        match_.options.end()) {
        return fail(usage_error::repeated_option("--" + option.long_name, usage()));
    }
    match_.options.push_back(option.id);
    return std::nullopt;
}

// Expects a word that starts with "--". In `--force=1` the body is `force=1`, equals is 5, the
// name `force` and the value `1`; without "=" the name is the whole body.
std::optional<Exit> LevelReader::read_long(const std::string& word) {
    const std::string_view body = std::string_view(word).substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // An empty name, as in `--=x`, goes straight to the unknown-argument error.
    const OptionDef* option = name.empty() ? nullptr : find_long(name);
    if (!option) {
        std::vector<std::string> longs;
        for (const OptionDef& o : level_.options) longs.push_back(o.long_name);
        const auto similar = similarity::best(name, longs);
        std::vector<std::string> recognised = match_.options;
        if (similar) {
            if (const OptionDef* suggested = find_long(*similar)) {
                // The suggested option is written into the usage as if it had been given, so the
                // line shows the corrected call.
                recognised.push_back(suggested->id);
            }
        }
        return fail(usage_error::unknown_argument(word, similar, !level_.positionals.empty(),
                                                  usage_after(std::move(recognised))));
    }
    // No kind of option takes a value, so any "=" is an error, even with nothing behind it as in
    // `--force=`.
    if (equals != std::string_view::npos) {
        std::vector<std::string> recognised = match_.options;
        if (option->kind == OptionKind::Switch) recognised.push_back(option->id);
        return fail(usage_error::unexpected_value(body.substr(equals + 1), "--" + option->long_name,
                                                  usage_after(std::move(recognised))));
    }
    return take_option(*option, true);
}

std::optional<Exit> LevelReader::read_short(const std::string& word) {
    // A cluster such as "-hV": each letter is an option of its own.
    for (const char32_t c : unicode::decode_lossy(std::string_view(word).substr(1))) {
        const OptionDef* option = find_short(c);
        if (!option) {
            std::string shown = "-";
            unicode::append_utf8(shown, c);
            return fail(usage_error::unknown_argument(shown, std::nullopt,
                                                      !level_.positionals.empty(), usage()));
        }
        // The first letter that ends the run wins and later ones are not looked at: `-hx` shows
        // help, whereas `-xh` reports `-x`.
        if (auto done = take_option(*option, false)) return done;
    }
    return std::nullopt;
}

// Fills the positionals strictly in order. Only levels without subcommands get here, as read takes
// a plain word for a subcommand name otherwise.
std::optional<Exit> LevelReader::read_value(const std::string& word) {
    if (position_ >= level_.positionals.size()) {
        return fail(usage_error::unknown_argument(word, std::nullopt, false, usage()));
    }
    const PositionalDef& positional = level_.positionals[position_];
    if (!positional.values.empty()) {
        const auto names = value_names(positional);
        // An empty word gets its own error, ahead of the lookup and the search for similar names.
        if (word.empty()) return fail(usage_error::empty_value(shown_name(positional), names));
        const PossibleValue* value = find_value(positional, word);
        if (!value) {
            return fail(usage_error::invalid_value(word, shown_name(positional), names,
                                                   similarity::best(word, names)));
        }
        // Name and alias lead to the same item, so `m` and `model` need not be told apart later.
        match_.item = value->item;
    } else if (!unicode::is_valid_utf8(word)) {
        // Only free text needs this test; enumerated words have just been matched against the
        // fixed names.
        return fail(usage_error::invalid_utf8(usage()));
    }
    match_.values[position_].push_back(word);
    // Staying on a multiple positional lets it take all the values that follow: in `scaffold blog
    // Post a:CharField b:TextField`, blog goes to 0, Post to 1 and both fields to 2.
    if (!positional.multiple) ++position_;
    return std::nullopt;
}

// Returns an Exit in every case, never matches. Each word steps one level down, and with no words
// the current level is described. Options have no meaning here, so `help --force` is an
// unrecognized subcommand.
Read<Matches> LevelReader::read_help_lookup(Words words) const {
    const CommandDef* level = &level_;
    std::string name = name_;
    for (const std::string& word : words) {
        const CommandDef* sub = find_subcommand(*level, word);
        if (!sub) {
            return std::unexpected(fail(
                usage_error::unrecognized_subcommand(word, {}, help::usage_line(*level, name))));
        }
        level = sub;
        // Uses the full name, so `help s` describes `brund scaffold`.
        name += " " + sub->name;
    }
    return std::unexpected(help_exit(*level, name, true));
}

std::optional<Exit> LevelReader::check_complete() const {
    // Running out of words here means no subcommand was given, because read hands over to another
    // reader as soon as it finds one.
    if (level_.subcommand_required) {
        return fail(usage_error::missing_subcommand(bin_, subcommand_names(level_), usage()));
    }
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < level_.positionals.size(); ++i) {
        const PositionalDef& positional = level_.positionals[i];
        if (positional.required && match_.values[i].empty())
            missing.push_back(shown_name(positional));
    }
    if (missing.empty()) return std::nullopt;
    // The missing arguments count as recognised, so the usage names options given.
    return fail(usage_error::missing_required(missing, usage(&match_.options)));
}

// Works through the words from left to right and stops at the first Exit, so an earlier error
// hides later ones and a help flag hides all that follows it.
Read<Matches> LevelReader::read(Words words, Matches matches) {
    bool options_done = false; // after "--" every word is a value
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::optional<Exit> done;
        if (!options_done && word == "--") {
            options_done = true;
            continue;
        }
        if (!options_done && word.starts_with("--")) {
            done = read_long(word);
        } else if (!options_done && word.size() > 1 && word[0] == '-') {
            // The test for "--" has to come first, since such a word also starts with a single
            // dash.
            done = read_short(word);
        } else if (!level_.subcommands.empty()) {
            const CommandDef* sub = find_subcommand(level_, word);
            // Behind "--" not even a real subcommand name is accepted; the lookup only tells the
            // error which case it is.
            if (options_done) {
                return std::unexpected(
                    fail(usage_error::after_double_dash(word, sub != nullptr, usage())));
            }
            if (!sub) {
                const auto similar = similarity::similar(word, subcommand_names(level_));
                return std::unexpected(
                    fail(usage_error::unrecognized_subcommand(word, similar, usage())));
            }
            // Pushed before going down, so the command stays in front of its subcommand as to_cli
            // expects. This level skips check_complete, its subcommand having been found.
            matches.push_back(match_);
            if (sub->is_help_command) return read_help_lookup(words.subspan(i + 1));
            // The full name replaces an alias, so usage lines after `brund g` read `brund
            // generate`.
            LevelReader next(*sub, name_ + " " + sub->name, bin_);
            return next.read(words.subspan(i + 1), std::move(matches));
        } else {
            done = read_value(word);
        }
        if (done) return std::unexpected(std::move(*done));
    }
    if (auto incomplete = check_complete()) return std::unexpected(std::move(*incomplete));
    matches.push_back(match_);
    return matches;
}

// The values read for positional `id`, or null when the level has no such positional.
const std::vector<std::string>* values_of(const LevelMatch& match, std::string_view id) {
    for (std::size_t i = 0; i < match.level->positionals.size(); ++i) {
        if (match.level->positionals[i].id == id) return &match.values[i];
    }
    return nullptr;
}

std::string first_value(const LevelMatch& match, std::string_view id) {
    const auto* values = values_of(match, id);
    return values && !values->empty() ? values->front() : std::string();
}

std::vector<std::string> all_values(const LevelMatch& match, std::string_view id) {
    const auto* values = values_of(match, id);
    return values ? *values : std::vector<std::string>();
}

// Copies the texts out of the matches, so the result no longer depends on the definition tree.
Cli to_cli(const Matches& matches) {
    Cli cli;
    // The switch counts at whichever level it was given.
    for (const LevelMatch& match : matches) {
        if (std::find(match.options.begin(), match.options.end(), "force") != match.options.end()) {
            cli.force = true;
        }
    }
    // Guards the index below; the command requires a subcommand, so a successful parse brings two
    // matches.
    if (matches.size() < 2) return cli;
    const LevelMatch& sub = matches[1];
    // Any name other than generate becomes a Scaffold, so a further subcommand needs its own
    // branch here.
    if (sub.level->name == "generate") {
        // ITEM is required, so a successful parse has read it.
        cli.command = Generate{*sub.item, first_value(sub, "app"), first_value(sub, "model"),
                               all_values(sub, "fields")};
    } else {
        cli.command =
            Scaffold{first_value(sub, "app"), first_value(sub, "model"), all_values(sub, "fields")};
    }
    return cli;
}

} // namespace

// Takes the last path part that is neither empty nor ".": `/usr/bin/brund` gives `brund` and
// `tools/./` gives `tools`. A path ending in "..", one without a usable part, or a name that is
// not valid UTF-8 gives the fallback.
std::string program_name(const std::vector<std::string>& args) {
    const std::string fallback = "brund";
    if (args.empty()) return fallback;
    std::string_view path = args.front();
    std::string_view last;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") last = part;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    if (last.empty() || last == ".." || !unicode::is_valid_utf8(last)) return fallback;
    return std::string(last);
}

ParseResult parse(const std::vector<std::string>& args) {
    const CommandDef root = definition();
    const std::string bin = program_name(args);
    // A bare call shows the short help but counts as a usage error. Returning here also keeps an
    // empty args from reaching subspan(1), which needs at least one element.
    if (args.size() <= 1 && root.help_when_empty) {
        return Exit{2, true, help::screen(root, bin, false)};
    }
    const Words words = Words(args).subspan(1);
    LevelReader reader(root, bin, bin);
    auto matches = reader.read(words, {});
    if (!matches) return std::move(matches.error());
    return to_cli(*matches);
}

// Colour is settled only now, for the stream the text really goes to, so the same Exit can come
// out plain in a file and coloured on a terminal.
int emit(const Exit& exit) {
    const int fd = exit.to_stderr ? STDERR_FILENO : STDOUT_FILENO;
    // The parser's texts are the one output whose failed write is not fatal.
    (void)descriptor::write_all(fd, exit.text.render(colour::enabled_for(fd)));
    return exit.status;
}

} // namespace cli
