/*
 * Builds the command line as a tree of levels in two passes. First tool_command writes down what
 * is particular to the tool; then complete walks the tree from the top and gives the levels their
 * inherited options, help and version flags and the help subcommand. The two find functions look
 * words up in the finished tree, while has_long_help is needed during the build as well, to word
 * the help flag.
 */
#include "cli/definition.hpp"

#include <algorithm>
#include <string_view>

namespace cli {
namespace {

CommandDef tool_command() {
    CommandDef cmd;
    cmd.name = "brund";
    // Being global, it is copied to the subcommands by complete, so it may stand before or after
    // the subcommand name.
    cmd.options.push_back(OptionDef{"force", "force", 0, OptionKind::Switch,
                                    "Overwrite files that already exist", "", true});

    CommandDef scaffold;
    scaffold.name = "scaffold";
    scaffold.aliases = {"s"};
    scaffold.about = "Full scaffold: app, model, form, views, urls, admin, and styled templates";
    // FIELDS must stay last: the parser never moves past a positional that takes multiple values.
    scaffold.positionals = {
        {"app", "APP", true, false, "Django app label (e.g. blog)", {}},
        {"model", "MODEL", true, false, "Model class name in PascalCase (e.g. Post)", {}},
        {"fields",
         "FIELDS",
         false,
         true,
         "Fields as name:FieldType (e.g. title:CharField content:TextField)",
         {}},
    };
    cmd.subcommands.push_back(std::move(scaffold));

    CommandDef generate;
    // The parser compares this name, and the ids of the positionals, when it builds the result, so
    // they must change together there.
    generate.name = "generate";
    generate.aliases = {"g"};
    generate.about = "Generate a single artifact for an existing app";
    generate.positionals = {
        {"item",
         "ITEM",
         true,
         false,
         "",
         {
             {"model", "m", "Model class + admin registration", GenerateItem::Model},
             {"view", "v", "CRUD class-based views (list, detail, create, update, delete)",
              GenerateItem::View},
             {"form", "f", "ModelForm for the given model", GenerateItem::Form},
             {"template", "t", "Styled HTML templates (list, detail, form, delete confirmation)",
              GenerateItem::Template},
         }},
        {"app", "APP", true, false, "", {}},
        {"model", "MODEL", true, false, "", {}},
        {"fields", "FIELDS", false, true, "", {}},
    };
    cmd.subcommands.push_back(std::move(generate));

    cmd.subcommand_required = true;
    cmd.help_when_empty = true;
    cmd.version = BRUND_VERSION; // the project version, set by the build
    cmd.about = "Django code generator with styled templates";
    cmd.long_about = "Generate complete Django CRUD stacks from the terminal\u2014models, views, "
                     "forms, URLs, admin registration, and production-ready styled HTML templates.";
    return cmd;
}

CommandDef help_command() {
    CommandDef help;
    help.name = "help";
    help.about = "Print this message or the help of the given subcommand(s)";
    help.positionals = {
        {"subcommand", "COMMAND", false, true, "Print help for the subcommand(s)", {}}};
    help.is_help_command = true;
    return help;
}

// Needs the level's long_about and positionals in place, since they choose the wording: generate
// has values with help and gets the two-layout text, scaffold gets plain "Print help".
OptionDef help_flag(const CommandDef& level) {
    OptionDef flag{"help", "help", 'h', OptionKind::Help, "Print help", "", false};
    if (has_long_help(level)) {
        flag.help = "Print help (see more with '--help')";
        flag.long_help = "Print help (see a summary with '-h')";
    }
    return flag;
}

// What every level gets besides its own arguments: the global options of the
// levels above, the help flag, the version flag where a version is set, and a
// `help` subcommand where there are subcommands.
void complete(CommandDef& level, const std::vector<OptionDef>& inherited) {
    // Gathered before the inherited options are merged into the level; afterwards they would be
    // collected a second time.
    std::vector<OptionDef> globals = inherited;
    for (const OptionDef& option : level.options) {
        if (option.global) globals.push_back(option);
    }
    for (const OptionDef& option : inherited) {
        // An option of the same id at this level wins over the inherited one.
        const bool present = std::any_of(level.options.begin(), level.options.end(),
                                         [&](const OptionDef& o) { return o.id == option.id; });
        if (!present) level.options.push_back(option);
    }
    // Help screens list options in this order, so the command shows force, help, version.
    level.options.push_back(help_flag(level));
    if (!level.version.empty()) {
        level.options.push_back(
            OptionDef{"version", "version", 'V', OptionKind::Version, "Print version", "", false});
    }
    // The help subcommand is added after the recursion and so gets no flags of its own; the parser
    // takes the words behind it as subcommand names.
    for (CommandDef& sub : level.subcommands) complete(sub, globals);
    if (!level.subcommands.empty()) level.subcommands.push_back(help_command());
}

} // namespace

bool has_long_help(const CommandDef& level) {
    if (!level.long_about.empty()) return true;
    // A positional's own help does not count, only that of its possible values.
    for (const PositionalDef& positional : level.positionals) {
        for (const PossibleValue& value : positional.values) {
            if (!value.help.empty()) return true;
        }
    }
    return false;
}

const PossibleValue* find_value(const PositionalDef& positional, std::string_view word) {
    for (const PossibleValue& value : positional.values) {
        if (value.name == word || value.alias == word) return &value;
    }
    return nullptr;
}

const CommandDef* find_subcommand(const CommandDef& level, std::string_view word) {
    for (const CommandDef& sub : level.subcommands) {
        if (sub.name == word) return &sub;
        for (const std::string& alias : sub.aliases) {
            if (alias == word) return &sub;
        }
    }
    return nullptr;
}

CommandDef definition() {
    CommandDef cmd = tool_command();
    complete(cmd, {});
    return cmd;
}

} // namespace cli
