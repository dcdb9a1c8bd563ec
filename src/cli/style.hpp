#pragma once
// Text made of styled spans. The style is kept apart from the characters so
// that the same text can be written with or without terminal colours, decided
// only when it is written.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Style : unsigned char {
    Plain,
    Heading, // bold, underlined
    Literal, // bold: names the user types
    Error,   // bold red: the "error:" label
    Invalid, // yellow: the offending word
    Valid,   // green: tips, suggestions, accepted values
};

struct Span {
    Style style = Style::Plain;
    std::string text;
    bool operator==(const Span&) const = default;
};

class StyledText {
  public:
    StyledText() = default;
    StyledText(std::string_view plain) { add(plain); }

    StyledText& add(std::string_view text, Style style = Style::Plain);
    StyledText& add(const StyledText& other);
    StyledText& literal(std::string_view text) { return add(text, Style::Literal); }
    StyledText& heading(std::string_view text) { return add(text, Style::Heading); }
    StyledText& invalid(std::string_view text) { return add(text, Style::Invalid); }
    StyledText& valid(std::string_view text) { return add(text, Style::Valid); }

    // Drops white space at the very end, across spans.
    void trim_end();

    std::string plain() const;
    // With SGR escapes: one sequence per attribute, a reset after each span.
    std::string ansi() const;
    std::string render(bool colour) const { return colour ? ansi() : plain(); }

    const std::vector<Span>& spans() const { return spans_; }
    bool empty() const { return spans_.empty(); }
    // The last character of the text; the text must not be empty.
    char back() const { return spans_.back().text.back(); }
    bool operator==(const StyledText&) const = default;

  private:
    std::vector<Span> spans_;
};

} // namespace cli
