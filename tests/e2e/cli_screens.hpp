/*
 * Builds the exact expected text of the help screens, so tests can compare a whole captured stream
 * for equality and a single lost space fails them. The screen functions hand their rows to
 * lines(), which ends each row with a newline, and only the usage row depends on the program name.
 * The version text and the closing line of usage errors are plain constants, since neither
 * mentions that name. Functions and constants are inline so that several test files can include
 * them without clashing definitions.
 */
#pragma once
// The help screens and usage-error texts as the user sees them, for the
// command-line tests; `bin` is the name the program was started under.

#include <initializer_list>
#include <string>

namespace cli_screens {

// The last entry gets its newline too, and an empty entry becomes a blank line: {"a", "", "b"}
// gives "a\n\nb\n". An empty list gives an empty string.
inline std::string lines(std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& line : list) out += line + "\n";
    return out;
}

// Rows too long for the source are split into adjacent literals with no comma between them. A
// comma there would turn one row into two.
inline std::string root_short(const std::string& bin = "brund") {
    return lines({
        "Django code generator with styled templates",
        "",
        "Usage: " + bin + " [OPTIONS] <COMMAND>",
        "",
        "Commands:",
        "  scaffold  Full scaffold: app, model, form, views, urls, admin, and styled templates "
        "[aliases: s]",
        "  generate  Generate a single artifact for an existing app [aliases: g]",
        "  help      Print this message or the help of the given subcommand(s)",
        "",
        "Options:",
        "      --force    Overwrite files that already exist",
        "  -h, --help     Print help (see more with '--help')",
        "  -V, --version  Print version",
    });
}

inline std::string root_long(const std::string& bin = "brund") {
    return lines({
        "Generate complete Django CRUD stacks from the terminal\u2014models, views, forms, URLs, "
        "admin registration, and production-ready styled HTML templates.",
        "",
        "Usage: " + bin + " [OPTIONS] <COMMAND>",
        "",
        "Commands:",
        "  scaffold  Full scaffold: app, model, form, views, urls, admin, and styled templates "
        "[aliases: s]",
        "  generate  Generate a single artifact for an existing app [aliases: g]",
        "  help      Print this message or the help of the given subcommand(s)",
        "",
        "Options:",
        "      --force",
        "          Overwrite files that already exist",
        "",
        "  -h, --help",
        "          Print help (see a summary with '-h')",
        "",
        "  -V, --version",
        "          Print version",
    });
}

// Serves both -h and --help, so the help row points to no other form. The usage row says scaffold
// even when the alias s was typed.
inline std::string scaffold_help(const std::string& bin = "brund") {
    return lines({
        "Full scaffold: app, model, form, views, urls, admin, and styled templates",
        "",
        "Usage: " + bin + " scaffold [OPTIONS] <APP> <MODEL> [FIELDS]...",
        "",
        "Arguments:",
        "  <APP>        Django app label (e.g. blog)",
        "  <MODEL>      Model class name in PascalCase (e.g. Post)",
        "  [FIELDS]...  Fields as name:FieldType (e.g. title:CharField content:TextField)",
        "",
        "Options:",
        "      --force  Overwrite files that already exist",
        "  -h, --help   Print help",
    });
}

// Arguments without a description keep the padding up to the description column. Trimming those
// trailing spaces breaks the comparison.
inline std::string generate_short(const std::string& bin = "brund") {
    return lines({
        "Generate a single artifact for an existing app",
        "",
        "Usage: " + bin + " generate [OPTIONS] <ITEM> <APP> <MODEL> [FIELDS]...",
        "",
        "Arguments:",
        "  <ITEM>       [possible values: model, view, form, template]",
        "  <APP>        ",
        "  <MODEL>      ",
        "  [FIELDS]...  ",
        "",
        "Options:",
        "      --force  Overwrite files that already exist",
        "  -h, --help   Print help (see more with '--help')",
    });
}

// An argument without a description still gets a row holding just the indent, followed by an empty
// row; the two are not interchangeable.
inline std::string generate_long(const std::string& bin = "brund") {
    return lines({
        "Generate a single artifact for an existing app",
        "",
        "Usage: " + bin + " generate [OPTIONS] <ITEM> <APP> <MODEL> [FIELDS]...",
        "",
        "Arguments:",
        "  <ITEM>",
        "          Possible values:",
        "          - model:    Model class + admin registration",
        "          - view:     CRUD class-based views (list, detail, create, update, delete)",
        "          - form:     ModelForm for the given model",
        "          - template: Styled HTML templates (list, detail, form, delete confirmation)",
        "",
        "  <APP>",
        "          ",
        "",
        "  <MODEL>",
        "          ",
        "",
        "  [FIELDS]...",
        "          ",
        "",
        "Options:",
        "      --force",
        "          Overwrite files that already exist",
        "",
        "  -h, --help",
        "          Print help (see a summary with '-h')",
    });
}

// There is no options section: after help, even -h is looked up as a subcommand name and refused.
inline std::string help_help(const std::string& bin = "brund") {
    return lines({
        "Print this message or the help of the given subcommand(s)",
        "",
        "Usage: " + bin + " help [COMMAND]...",
        "",
        "Arguments:",
        "  [COMMAND]...  Print help for the subcommand(s)",
    });
}

// Takes no program name because the output stays the same when the program is started under
// another one.
inline const std::string version = "brund 0.2.0\n";

// The leading newline makes the blank line above the hint, so whatever comes before must end with
// its own newline.
inline const std::string more_info = "\nFor more information, try '--help'.\n";

} // namespace cli_screens
