/*
 * Builds text as a list of styled spans and writes it out as plain characters or with terminal
 * escapes. Both add overloads keep two rules: no span is empty, and no two neighbours share a
 * style. trim_end keeps them too, since it removes a span it has emptied. back() and the
 * comparison of texts rest on these rules.
 */
#include "cli/style.hpp"

namespace cli {
namespace {

std::string_view sgr(Style style) {
    switch (style) {
    case Style::Plain:
        return "";
    case Style::Heading:
        return "\x1b[1m\x1b[4m";
    case Style::Literal:
        return "\x1b[1m";
    case Style::Error:
        return "\x1b[1m\x1b[31m";
    case Style::Invalid:
        return "\x1b[33m";
    case Style::Valid:
        return "\x1b[32m";
    }
    return "";
}

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

} // namespace

StyledText& StyledText::add(std::string_view text, Style style) {
    if (text.empty()) return *this;
    // Neighbouring spans of one style are merged so that equal texts compare equal.
    if (!spans_.empty() && spans_.back().style == style) {
        spans_.back().text += text;
    } else {
        spans_.push_back(Span{style, std::string(text)});
    }
    return *this;
}

StyledText& StyledText::add(const StyledText& other) {
    // Going through the span overload merges the seam when the last span here and the first of the
    // other text share a style.
    for (const Span& span : other.spans_) add(span.text, span.style);
    return *this;
}

void StyledText::trim_end() {
    while (!spans_.empty()) {
        std::string& text = spans_.back().text;
        while (!text.empty() && is_space(text.back())) text.pop_back();
        if (!text.empty()) return;
        spans_.pop_back();
    }
}

std::string StyledText::plain() const {
    std::string out;
    for (const Span& span : spans_) out += span.text;
    return out;
}

std::string StyledText::ansi() const {
    std::string out;
    for (const Span& span : spans_) {
        if (span.style == Style::Plain) {
            out += span.text;
        } else {
            out += sgr(span.style);
            out += span.text;
            // The reset keeps a style from running into the next span, which writes no escape of
            // its own when it is plain.
            out += "\x1b[0m";
        }
    }
    return out;
}

} // namespace cli
