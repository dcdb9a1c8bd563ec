/*
 * Builds the message, tips and usage line for each kind of command-line mistake and lays them out
 * as one styled text. Each builder fills a UsageError and leaves empty what does not apply; render
 * then adds the label, the spacing and the closing hint. Wording therefore belongs in the builders
 * and layout in render. Words typed by the user pass through shown before they are quoted, while
 * option names and candidate lists are added as given.
 */
#include "cli/usage_error.hpp"

#include <utility>

#include "unicode.hpp"

namespace cli::usage_error {
namespace {

std::string shown(std::string_view word) {
    return unicode::lossy(word);
}

// Only the text between the quotes takes the style, so foo gives three spans: a plain quote, foo
// and a plain quote. With an empty text no span is added between them, and the two quotes merge
// into one plain span.
StyledText quoted(std::string_view text, Style style) {
    return StyledText("'").add(text, style).add("'");
}

// "  [⟨name⟩: a, b, c]" with every item green.
StyledText list_line(std::string_view name, const std::vector<std::string>& items) {
    // The line feed comes first because the list is appended to a message that has none at its
    // end; render adds the one that closes the message.
    StyledText out("\n  [");
    out.add(name).add(": ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.add(", ");
        out.valid(items[i]);
    }
    return out.add("]");
}

} // namespace

StyledText render(const UsageError& error) {
    StyledText out;
    out.add("error:", Style::Error).add(" ").add(error.message).add("\n");
    // The blank line is written once for the whole group of tips, and the usage block below brings
    // its own, so leaving out either part leaves no double gap.
    if (!error.tips.empty()) {
        out.add("\n");
        for (const StyledText& tip : error.tips)
            out.add("  ").valid("tip:").add(" ").add(tip).add("\n");
    }
    // invalid_value and empty_value set no usage, so for them the closing hint follows the message
    // or the tips directly.
    if (error.usage) out.add("\n").heading("Usage:").add(" ").add(*error.usage).add("\n");
    out.add("\nFor more information, try '").literal("--help").add("'.\n");
    return out;
}

UsageError missing_subcommand(std::string_view bin, const std::vector<std::string>& subcommands,
                              StyledText usage) {
    UsageError error;
    // The list belongs to the message and not to the tips, so it stands right under the sentence,
    // before any blank line.
    error.message.add(quoted(shown(bin), Style::Invalid))
        .add(" requires a subcommand but one was not provided")
        .add(list_line("subcommands", subcommands));
    error.usage = std::move(usage);
    return error;
}

UsageError unrecognized_subcommand(std::string_view word, const std::vector<std::string>& similar,
                                   std::optional<StyledText> usage) {
    UsageError error;
    error.message.add("unrecognized subcommand ").add(quoted(shown(word), Style::Invalid));
    if (!similar.empty()) {
        // The wording follows the count: one name reads "a similar subcommand exists: 'build'",
        // two read "some similar subcommands exist: 'build', 'bundle'". The names keep the order
        // they were given in.
        StyledText tip(similar.size() == 1 ? "a similar subcommand exists: "
                                           : "some similar subcommands exist: ");
        for (std::size_t i = 0; i < similar.size(); ++i) {
            if (i > 0) tip.add(", ");
            tip.add(quoted(similar[i], Style::Valid));
        }
        error.tips.push_back(std::move(tip));
    }
    error.usage = std::move(usage);
    return error;
}

// Gives at most one tip. A similar long option wins over the advice to use "--", which appears
// only when value_tip is set and no similar name was found.
UsageError unknown_argument(std::string_view word, const std::optional<std::string>& similar_long,
                            bool value_tip, StyledText usage) {
    UsageError error;
    const std::string text = shown(word);
    error.message.add("unexpected argument ").add(quoted(text, Style::Invalid)).add(" found");
    if (similar_long) {
        // similar_long comes without its dashes, which are added here: name is offered as
        // '--name'. Passing it with dashes would show four.
        error.tips.push_back(StyledText("a similar argument exists: ")
                                 .add(quoted("--" + *similar_long, Style::Valid)));
    } else if (value_tip) {
        // The word is repeated after "--" exactly as it is shown in the message, so --foo gives
        // the tip '-- --foo'.
        error.tips.push_back(StyledText("to pass ")
                                 .add(quoted(text, Style::Invalid))
                                 .add(" as a value, use ")
                                 .add(quoted("-- " + text, Style::Valid)));
    }
    error.usage = std::move(usage);
    return error;
}

UsageError missing_required(const std::vector<std::string>& arguments, StyledText usage) {
    UsageError error;
    error.message.add("the following required arguments were not provided:");
    // Each argument goes on its own indented line within the message, so the message must end
    // without a line feed before this loop.
    for (const std::string& argument : arguments) error.message.add("\n  ").valid(argument);
    error.usage = std::move(usage);
    return error;
}

// The accepted values are listed whether or not a similar one was found; the similar one only adds
// a tip.
UsageError invalid_value(std::string_view word, std::string_view argument,
                         const std::vector<std::string>& possible,
                         const std::optional<std::string>& similar) {
    UsageError error;
    error.message.add("invalid value ")
        .add(quoted(shown(word), Style::Invalid))
        .add(" for ")
        .add(quoted(argument, Style::Literal))
        .add(list_line("possible values", possible));
    if (similar) {
        error.tips.push_back(
            StyledText("a similar value exists: ").add(quoted(*similar, Style::Valid)));
    }
    return error;
}

UsageError empty_value(std::string_view argument, const std::vector<std::string>& possible) {
    UsageError error;
    error.message.add("a value is required for ")
        .add(quoted(argument, Style::Literal))
        .add(" but none was supplied")
        .add(list_line("possible values", possible));
    return error;
}

// The option is coloured as the offending word here, whereas in unexpected_value it is a literal,
// because there the value is at fault.
UsageError repeated_option(std::string_view option, StyledText usage) {
    UsageError error;
    error.message.add("the argument ")
        .add(quoted(option, Style::Invalid))
        .add(" cannot be used multiple times");
    error.usage = std::move(usage);
    return error;
}

UsageError unexpected_value(std::string_view value, std::string_view option, StyledText usage) {
    UsageError error;
    error.message.add("unexpected value ")
        .add(quoted(shown(value), Style::Invalid))
        .add(" for ")
        .add(quoted(option, Style::Literal))
        .add(" found; no more were expected");
    error.usage = std::move(usage);
    return error;
}

// Takes no word, so the text cannot tell which argument was at fault.
UsageError invalid_utf8(StyledText usage) {
    UsageError error;
    error.message.add("invalid UTF-8 was detected in one or more arguments");
    error.usage = std::move(usage);
    return error;
}

// Has the same message as unknown_argument but the opposite tip: there "--" may be missing, here
// it stands in the way. Without names_subcommand there is no tip.
UsageError after_double_dash(std::string_view word, bool names_subcommand, StyledText usage) {
    UsageError error;
    const std::string text = shown(word);
    error.message.add("unexpected argument ").add(quoted(text, Style::Invalid)).add(" found");
    if (names_subcommand) {
        error.tips.push_back(StyledText("to run the subcommand ")
                                 .add(quoted(text, Style::Valid))
                                 .add(", remove the '--' before it"));
    }
    error.usage = std::move(usage);
    return error;
}

} // namespace cli::usage_error
