/*
 * Turns levels of the command definition into styled text and leaves the printing to the caller. A
 * screen is the about text, the usage line and up to three sections, in the order of the
 * definition. The short layout sets names and help side by side in aligned columns; the long one
 * puts the help below each name and describes possible values one by one. The parser also calls
 * usage_line for its error messages, so both show the same usage.
 */
#include "cli/help.hpp"

#include <algorithm>

#include "unicode.hpp"

namespace cli::help {
namespace {

// Ten columns, against the two in front of a name, so the help stands out below it.
constexpr std::string_view long_indent = "          ";

// Counts decoded characters of the plain text, so neither styling nor multibyte letters push the
// columns out of line.
std::size_t width(const StyledText& text) {
    return unicode::decode_lossy(text.plain()).size();
}

struct Entry {
    StyledText name;
    StyledText help;
};

// Gives `<APP>` for a required positional and `[FIELDS]...` for an optional one with multiple
// values. The parser's shown_name spells names the same way for its errors, so change both
// together.
StyledText positional_name(const PositionalDef& positional) {
    std::string text =
        positional.required ? "<" + positional.value_name + ">" : "[" + positional.value_name + "]";
    if (positional.multiple) text += "...";
    return StyledText(text);
}

StyledText option_name(const OptionDef& option) {
    StyledText name;
    if (option.short_name != 0) {
        name.literal(std::string("-") + option.short_name).add(", ");
    } else {
        // Four blanks stand in for "-h, ", which keeps the long names in one column.
        name.add("    ");
    }
    return name.literal("--" + option.long_name);
}

std::string joined_value_names(const PositionalDef& positional) {
    std::string out;
    // Aliases of values are left out here, as they are accepted but never shown.
    for (const PossibleValue& value : positional.values) {
        if (!out.empty()) out += ", ";
        out += value.name;
    }
    return out;
}

std::vector<Entry> command_entries(const CommandDef& level) {
    std::vector<Entry> entries;
    for (const CommandDef& sub : level.subcommands) {
        StyledText help(sub.about);
        if (!sub.aliases.empty()) {
            std::string aliases;
            for (const std::string& alias : sub.aliases) {
                if (!aliases.empty()) aliases += ", ";
                aliases += alias;
            }
            help.add(" [aliases: " + aliases + "]");
        }
        entries.push_back({StyledText().literal(sub.name), std::move(help)});
    }
    return entries;
}

// One line per entry, the help texts aligned two columns past the widest name.
StyledText short_section(const std::vector<Entry>& entries) {
    std::size_t widest = 0;
    for (const Entry& entry : entries) widest = std::max(widest, width(entry.name));
    StyledText out;
    for (const Entry& entry : entries) {
        out.add("  ").add(entry.name);
        // The widest name gets two blanks and shorter ones more: beside `scaffold` (8), `help` (4)
        // gets 8 - 4 + 2 = 6. The subtraction cannot wrap, since widest is the maximum over the
        // same entries.
        out.add(std::string(widest - width(entry.name) + 2, ' '));
        out.add(entry.help).add("\n");
    }
    return out;
}

StyledText long_positional_help(const PositionalDef& positional) {
    StyledText out;
    if (positional.values.empty()) {
        return out.add(long_indent).add(positional.help).add("\n");
    }
    // The empty line only separates a help text from the list; ITEM has no help and starts with
    // the list at once.
    if (!positional.help.empty()) out.add(long_indent).add(positional.help).add("\n\n");
    out.add(long_indent).add("Possible values:\n");
    std::size_t longest = 0;
    for (const PossibleValue& value : positional.values) {
        longest = std::max(longest, unicode::decode_lossy(value.name).size());
    }
    for (const PossibleValue& value : positional.values) {
        // Aligns the value helps: with `template` (8) the longest, `view` has a pad of 4 and so 5
        // blanks after its colon.
        const std::size_t pad = longest - unicode::decode_lossy(value.name).size();
        out.add(long_indent).add("- ").literal(value.name).add(":").add(std::string(pad + 1, ' '));
        out.add(value.help).add("\n");
    }
    return out;
}

// Each entry alone on its line, its help below it, an empty line between entries.
StyledText long_section(const std::vector<std::pair<StyledText, StyledText>>& entries) {
    StyledText out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out.add("\n");
        out.add("  ").add(entries[i].first).add("\n").add(entries[i].second);
    }
    return out;
}

} // namespace

StyledText usage_line(const CommandDef& level, std::string_view name,
                      const std::vector<std::string>* recognised) {
    StyledText out;
    out.literal(name);
    // A list that is given but empty shows neither "[OPTIONS]" nor an option, which differs from
    // passing null.
    if (recognised) {
        // Help and version end the run when given, so only switches are written.
        for (const OptionDef& option : level.options) {
            if (option.kind != OptionKind::Switch) continue;
            // Walking the level's options rather than the list gives definition order, and writes
            // an option once even if its id is listed twice.
            if (std::find(recognised->begin(), recognised->end(), option.id) != recognised->end()) {
                out.add(" ").literal("--" + option.long_name);
            }
        }
    } else {
        // Help and version flags alone do not earn an "[OPTIONS]".
        const bool has_options =
            std::any_of(level.options.begin(), level.options.end(),
                        [](const OptionDef& option) { return option.kind == OptionKind::Switch; });
        if (has_options) out.add(" [OPTIONS]");
    }
    for (const PositionalDef& positional : level.positionals) {
        out.add(" ").add(positional_name(positional));
    }
    if (level.subcommand_required) out.add(" <COMMAND>");
    return out;
}

StyledText screen(const CommandDef& level, std::string_view name, bool long_layout) {
    const bool is_long = long_layout && has_long_help(level);
    StyledText out;
    // A level can be long through its possible values alone; generate has no long_about and keeps
    // its about text here.
    out.add(is_long && !level.long_about.empty() ? level.long_about : level.about).add("\n\n");
    out.heading("Usage:").add(" ").add(usage_line(level, name)).add("\n");

    // Each section brings its own leading empty line, and an empty body drops the heading as well,
    // so scaffold shows no "Commands:".
    const auto section = [&](std::string_view heading, const StyledText& body) {
        if (body.empty()) return;
        out.add("\n").heading(heading).add("\n").add(body);
    };

    // Commands keep the one-line form in both layouts.
    section("Commands:", short_section(command_entries(level)));

    if (is_long) {
        std::vector<std::pair<StyledText, StyledText>> arguments;
        for (const PositionalDef& positional : level.positionals) {
            arguments.emplace_back(positional_name(positional), long_positional_help(positional));
        }
        section("Arguments:", long_section(arguments));
        std::vector<std::pair<StyledText, StyledText>> options;
        for (const OptionDef& option : level.options) {
            const std::string& help = option.long_help.empty() ? option.help : option.long_help;
            options.emplace_back(option_name(option), StyledText(long_indent).add(help).add("\n"));
        }
        section("Options:", long_section(options));
    } else {
        std::vector<Entry> arguments;
        for (const PositionalDef& positional : level.positionals) {
            StyledText help(positional.help);
            if (!positional.values.empty()) {
                if (!positional.help.empty()) help.add(" ");
                help.add("[possible values: " + joined_value_names(positional) + "]");
            }
            arguments.push_back({positional_name(positional), std::move(help)});
        }
        section("Arguments:", short_section(arguments));
        std::vector<Entry> options;
        for (const OptionDef& option : level.options) {
            options.push_back({option_name(option), StyledText(option.help)});
        }
        section("Options:", short_section(options));
    }
    // Whichever section came last, trimming first makes the screen end in exactly one line feed.
    out.trim_end();
    out.add("\n");
    return out;
}

} // namespace cli::help
