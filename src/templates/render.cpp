/*
 * Turns page texts holding {{NAME}} placeholders into finished Django templates. `page_text` picks
 * the page and builds its field rows, `render` adds the names and labels taken from the context,
 * and `fill` does the replacing. The base page goes straight to `fill`, and the list page goes
 * through it twice, the second time for its table. Nothing is kept between calls: the result
 * depends on the arguments alone.
 */
#include "templates/render.hpp"

#include "templates/pages.hpp"
#include "unicode.hpp"

namespace templates {

// Walks the text one code point at a time and hands each finished word to `end_word`. Leading,
// trailing and repeated white space leaves no trace, and text without a word gives an empty
// string.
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
        const unicode::Decoded cp = unicode::decode_at(text, i);
        // An invalid sequence counts as part of a word, so its bytes reach the output unchanged.
        const bool space = cp.valid && unicode::is_white_space(cp.code_point);
        if (space && in_word) end_word(i);
        if (!space && !in_word) {
            word_start = i;
            in_word = true;
        }
        i += cp.length;
    }
    // The last word has no white space after it to close it.
    if (in_word) end_word(text.size());
    return out;
}

// Runs of underscores collapse because `title_case` skips empty stretches: "_first__name" becomes
// " first  name" and then "First Name".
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

// Example with APP standing for blog: in "{{{APP}}" the first try reads the name "{APP", finds
// nothing, emits one brace and moves on by one; the second try reads "APP", so the result is
// "{blog".
std::string fill(std::string_view text, std::span<const Value> values) {
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        const std::size_t name_at = open + 2;
        const std::size_t close = text.find("}}", name_at);
        const Value* hit = nullptr;
        // Without closing braces `hit` stays null, so the opening is kept as plain text.
        if (close != std::string_view::npos) {
            const std::string_view name = text.substr(name_at, close - name_at);
            for (const Value& v : values) {
                if (v.placeholder == name) hit = &v;
            }
        }
        if (hit == nullptr) {
            // Not one of ours (a Django tag or variable): kept, and the
            // scan goes on from its second brace, which may open one of ours.
            out.append(text.substr(pos, open + 1 - pos));
            pos = open + 1;
            continue;
        }
        out.append(text.substr(pos, open - pos));
        out.append(hit->value);
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

Labels labels(const context::ScaffoldContext& ctx) {
    const std::string human = ctx.human_name();
    std::string plural_lower = human + "s";
    // Braced initialisers run from left to right, so `plural_lower` is read for the plural before
    // it is moved from.
    return {title_case(human), title_case(plural_lower), std::move(plural_lower)};
}

std::string render(std::string_view page, const context::ScaffoldContext& ctx,
                   std::optional<std::string_view> rows) {
    // `values` holds views into these labels, so they need a name that lives until `fill` returns.
    const Labels l = labels(ctx);
    const Value values[] = {
        {"APP", ctx.app},
        {"NS", ctx.app},
        {"SLUG", ctx.model_lower},
        {"MODEL_SINGULAR", l.singular},
        {"MODEL_PLURAL", l.plural},
        {"MODEL_PLURAL_LOWER", l.plural_lower},
        {"FIELD_ROWS", rows.value_or(std::string_view{})},
    };
    return fill(page, values);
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
        const std::string label = labels(ctx).plural;
        // `label` is a named copy for the same reason: a view into the temporary returned by
        // `labels` would dangle.
        const Value values[] = {{"APP_LABEL", label}, {"APP", ctx.app}};
        return fill(base_page, values);
    }
    case Page::List: {
        // A model without fields still gets a table: one Summary column showing the object itself.
        const bool none = ctx.fields.empty();
        const std::string headers = none ? "      <th>Summary</th>\n" : table_headers(ctx.fields);
        const std::string cells = none ? "      <td>{{ item }}</td>\n" : table_cells(ctx.fields);
        const Value rows[] = {{"TABLE_HEADERS", headers}, {"TABLE_CELLS", cells}};
        // The first pass does not know the two table names and leaves them standing for the
        // second. The cells' own {{ item.x }} tags go in last and are not scanned.
        return fill(render(list_page, ctx, std::nullopt), rows);
    }
    case Page::Detail: {
        const std::vector<std::string> rows = detail_rows(ctx.fields);
        std::string joined;
        // Line feeds go between rows only, so no fields give an empty string.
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
