#include "templates/render.hpp"

#include "templates/pages.hpp"
#include "unicode.hpp"

namespace templates {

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
        const bool space = cp.valid && unicode::is_white_space(cp.code_point);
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
