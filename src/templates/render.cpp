#include "templates/render.hpp"

#include "templates/pages.hpp"
#include "unicode.hpp"

namespace templates {
namespace {

struct CodePoint {
    char32_t value;
    std::size_t length;
    bool valid;
};

// The code point that starts at `i`; a byte that starts no valid sequence is
// taken alone and marked invalid, so that it is copied through untouched.
CodePoint code_point_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length <= text.size()) {
        if (auto decoded = unicode::decode(text.substr(i, length));
            decoded && decoded->size() == 1) {
            return {(*decoded)[0], length, true};
        }
    }
    return {unicode::replacement_character, 1, false};
}

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Full upper-case mapping for the scripts a name might plausibly hold; other
// characters map to themselves. Validated names only ever reach the ASCII part.
std::u32string upper_mapping(char32_t c) {
    const auto one = [](char32_t u) { return std::u32string(1, u); };
    // Upper and lower case alternate from `first_upper` on.
    const auto lower_of_pair = [&](char32_t first_upper, char32_t last) {
        return in(c, first_upper, last) && (c - first_upper) % 2 == 1;
    };
    if (in(c, U'a', U'z')) return one(c - 0x20);
    if (c < 0x80) return one(c);
    switch (c) {
    case 0x00B5:
        return one(0x039C);
    case 0x00DF:
        return U"SS";
    case 0x00FF:
        return one(0x0178);
    case 0x0131:
        return U"I";
    case 0x0149:
        return U"\u02BCN";
    case 0x017F:
        return U"S";
    case 0x01F0:
        return U"J\u030C";
    case 0x0390:
        return U"\u0399\u0308\u0301";
    case 0x03B0:
        return U"\u03A5\u0308\u0301";
    case 0x03C2:
        return one(0x03A3);
    case 0x03AC:
        return one(0x0386);
    case 0x03CC:
        return one(0x038C);
    case 0x03CD:
        return one(0x038E);
    case 0x03CE:
        return one(0x038F);
    case 0x04CF:
        return one(0x04C0);
    case 0x0587:
        return U"\u0535\u0552";
    case 0x1E96:
        return U"H\u0331";
    case 0x1E97:
        return U"T\u0308";
    case 0x1E98:
        return U"W\u030A";
    case 0x1E99:
        return U"Y\u030A";
    case 0x1E9A:
        return U"A\u02BE";
    case 0x1E9B:
        return one(0x1E60);
    case 0xFB00:
        return U"FF";
    case 0xFB01:
        return U"FI";
    case 0xFB02:
        return U"FL";
    case 0xFB03:
        return U"FFI";
    case 0xFB04:
        return U"FFL";
    case 0xFB05:
        return U"ST";
    case 0xFB06:
        return U"ST";
    case 0xFB13:
        return U"\u0544\u0546";
    case 0xFB14:
        return U"\u0544\u0535";
    case 0xFB15:
        return U"\u0544\u053B";
    case 0xFB16:
        return U"\u054E\u0546";
    case 0xFB17:
        return U"\u0544\u053D";
    default:
        break;
    }
    if (in(c, 0x00E0, 0x00FE) && c != 0x00F7) return one(c - 0x20);
    if (lower_of_pair(0x0100, 0x012F) || lower_of_pair(0x0132, 0x0137) ||
        lower_of_pair(0x0139, 0x0148) || lower_of_pair(0x014A, 0x0177) ||
        lower_of_pair(0x0179, 0x017E) || lower_of_pair(0x0460, 0x0481) ||
        lower_of_pair(0x048A, 0x04BF) || lower_of_pair(0x04C1, 0x04CE) ||
        lower_of_pair(0x04D0, 0x052F) || lower_of_pair(0x1E00, 0x1E95) ||
        lower_of_pair(0x1EA0, 0x1EFF)) {
        return one(c - 1);
    }
    if (in(c, 0x03AD, 0x03AF)) return one(c - 0x25);
    if (in(c, 0x03B1, 0x03CB)) return one(c - 0x20);
    if (in(c, 0x0430, 0x044F)) return one(c - 0x20);
    if (in(c, 0x0450, 0x045F)) return one(c - 0x50);
    if (in(c, 0x0561, 0x0586)) return one(c - 0x30);
    if (in(c, 0x2170, 0x217F)) return one(c - 0x10);
    if (in(c, 0x24D0, 0x24E9)) return one(c - 0x1A);
    if (in(c, 0xFF41, 0xFF5A)) return one(c - 0x20);
    return one(c);
}

} // namespace

std::string capitalize_first(std::string_view word) {
    if (word.empty()) return {};
    const CodePoint first = code_point_at(word, 0);
    if (!first.valid) return std::string(word);
    std::string out = unicode::encode(upper_mapping(first.value));
    out.append(word.substr(first.length));
    return out;
}

std::string title_case(std::string_view text) {
    std::string out;
    std::size_t word_start = 0;
    bool in_word = false;
    const auto end_word = [&](std::size_t end) {
        if (!out.empty()) out.push_back(' ');
        out += capitalize_first(text.substr(word_start, end - word_start));
        in_word = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = code_point_at(text, i);
        const bool space = cp.valid && unicode::is_white_space(cp.value);
        if (space && in_word) end_word(i);
        if (!space && !in_word) {
            word_start = i;
            in_word = true;
        }
        i += cp.length;
    }
    if (in_word) end_word(text.size());
    return out;
}

std::string field_label(std::string_view name) {
    std::string spaced(name);
    for (char& c : spaced) {
        if (c == '_') c = ' ';
    }
    return title_case(spaced);
}

std::string field_row(const field::Field& field) {
    return "  <dt>" + field_label(field.name) + "</dt>\n  <dd>{{ object." + field.name + " }}</dd>";
}

std::string table_headers(const std::vector<field::Field>& fields) {
    std::string out;
    for (const field::Field& f : fields) out += "      <th>" + field_label(f.name) + "</th>\n";
    return out;
}

std::string table_cells(const std::vector<field::Field>& fields) {
    std::string out;
    for (const field::Field& f : fields) out += "      <td>{{ item." + f.name + " }}</td>\n";
    return out;
}

std::vector<std::string> detail_rows(const std::vector<field::Field>& fields) {
    std::vector<std::string> rows;
    rows.reserve(fields.size());
    for (const field::Field& f : fields) rows.push_back(field_row(f));
    return rows;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

Labels labels(const context::ScaffoldContext& ctx) {
    const std::string human = ctx.human_name();
    std::string plural_lower = human + "s";
    return {title_case(human), title_case(plural_lower), std::move(plural_lower)};
}

std::string render(std::string_view page, const context::ScaffoldContext& ctx,
                   std::optional<std::string_view> rows) {
    const Labels l = labels(ctx);
    std::string out = replace_all(page, "{{APP}}", ctx.app);
    out = replace_all(out, "{{NS}}", ctx.app);
    out = replace_all(out, "{{SLUG}}", ctx.model_lower);
    out = replace_all(out, "{{MODEL_SINGULAR}}", l.singular);
    out = replace_all(out, "{{MODEL_PLURAL}}", l.plural);
    out = replace_all(out, "{{MODEL_PLURAL_LOWER}}", l.plural_lower);
    return replace_all(out, "{{FIELD_ROWS}}", rows.value_or(std::string_view{}));
}

std::string page_file_name(Page page, const context::ScaffoldContext& ctx) {
    switch (page) {
    case Page::Base:
        return "base.html";
    case Page::List:
        return ctx.model_lower + "_list.html";
    case Page::Detail:
        return ctx.model_lower + "_detail.html";
    case Page::Form:
        return ctx.model_lower + "_form.html";
    case Page::ConfirmDelete:
        return ctx.model_lower + "_confirm_delete.html";
    }
    return {};
}

std::string page_text(Page page, const context::ScaffoldContext& ctx) {
    switch (page) {
    case Page::Base: {
        // The base page is the app's frame, not one model's page: it skips `render`.
        const std::string with_label = replace_all(base_page, "{{APP_LABEL}}", labels(ctx).plural);
        return replace_all(with_label, "{{APP}}", ctx.app);
    }
    case Page::List: {
        const bool none = ctx.fields.empty();
        const std::string headers = none ? "      <th>Summary</th>\n" : table_headers(ctx.fields);
        const std::string cells = none ? "      <td>{{ item }}</td>\n" : table_cells(ctx.fields);
        const std::string rendered = render(list_page, ctx, std::nullopt);
        return replace_all(replace_all(rendered, "{{TABLE_HEADERS}}", headers), "{{TABLE_CELLS}}",
                           cells);
    }
    case Page::Detail: {
        const std::vector<std::string> rows = detail_rows(ctx.fields);
        std::string joined;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) joined.push_back('\n');
            joined += rows[i];
        }
        return render(detail_page, ctx, joined);
    }
    case Page::Form:
        return render(form_page, ctx, std::nullopt);
    case Page::ConfirmDelete:
        return render(confirm_delete_page, ctx, std::nullopt);
    }
    return {};
}

} // namespace templates
