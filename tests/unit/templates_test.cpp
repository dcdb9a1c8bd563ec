/*
 * Checks the HTML page templates from the raw texts up to finished pages. The first tests fix the
 * form of each page text and the placeholders it holds; the next ones cover the helpers that turn
 * field names into labels and rows, and the filling of placeholders. The last group calls
 * page_text, which brings these together, and compares the result with stored fixtures or with
 * passages built in the test. The fixtures cover one example with fields, so the later tests add
 * models without fields, unusual model names and repeated field names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../fixtures/my_shop_order_item.hpp"
#include "templates/pages.hpp"
#include "templates/render.hpp"
#include "test_context.hpp"

namespace {

using context::ScaffoldContext;
using field::Field;
using templates::Page;
using test_context::make;

// Gives each name the same type, since the pages show names and labels but not types.
std::vector<Field> named(std::initializer_list<const char*> names) {
    std::vector<Field> fields;
    for (const char* n : names) fields.push_back({n, "CharField"});
    return fields;
}

// Every upper-case double-brace name and how often it occurs.
std::map<std::string, int> placeholders(std::string_view text) {
    std::map<std::string, int> found;
    // The search moves on by one character, not two, so that in "{{{NS}}}" the match at 0 fails on
    // the third brace and the one at 1 is counted.
    for (std::size_t i = text.find("{{"); i != std::string_view::npos; i = text.find("{{", i + 1)) {
        std::size_t j = i + 2;
        while (j < text.size() && ((text[j] >= 'A' && text[j] <= 'Z') || text[j] == '_')) ++j;
        // At least one letter and the closing braces must follow directly. Django's own "{{
        // object.pk }}" has a space after the braces and is not counted.
        if (j > i + 2 && text.substr(j, 2) == "}}") ++found[std::string(text.substr(i, j + 2 - i))];
    }
    return found;
}

// The placeholders of each page text. Its bytes are pinned by the worked
// example below, which compares every page as written.
struct PageCase {
    const char* name;
    std::string_view text;
    // Keys include the braces, to match what placeholders() returns.
    std::map<std::string, int> placeholders;
};

// A template edit that adds, drops or repeats a placeholder must be matched here, since the counts
// are compared exactly.
const PageCase page_cases[] = {
    {"base", templates::base_page, {{"{{APP_LABEL}}", 2}, {"{{APP}}", 1}}},
    {"list",
     templates::list_page,
     {{"{{APP}}", 1},
      {"{{MODEL_PLURAL}}", 2},
      {"{{MODEL_SINGULAR}}", 1},
      {"{{MODEL_PLURAL_LOWER}}", 2},
      {"{{NS}}", 5},
      {"{{SLUG}}", 5},
      {"{{TABLE_HEADERS}}", 1},
      {"{{TABLE_CELLS}}", 1}}},
    {"detail",
     templates::detail_page,
     {{"{{APP}}", 1},
      {"{{MODEL_SINGULAR}}", 2},
      {"{{NS}}", 3},
      {"{{SLUG}}", 3},
      {"{{FIELD_ROWS}}", 1}}},
    {"form",
     templates::form_page,
     {{"{{APP}}", 1}, {"{{MODEL_SINGULAR}}", 2}, {"{{NS}}", 1}, {"{{SLUG}}", 1}}},
    {"confirm delete",
     templates::confirm_delete_page,
     {{"{{APP}}", 1}, {"{{MODEL_SINGULAR}}", 2}, {"{{NS}}", 1}, {"{{SLUG}}", 1}}},
};

// Each text must be plain ASCII without tabs, carriage returns, spaces at line ends or scripts,
// and must end in exactly one newline.
TEST(PageTexts, CommonForm) {
    for (const PageCase& c : page_cases) {
        SCOPED_TRACE(c.name);
        // This has to stop the test, because back() on an empty view is undefined.
        ASSERT_FALSE(c.text.empty());
        EXPECT_EQ(c.text.back(), '\n');
        EXPECT_FALSE(c.text.ends_with("\n\n"));
        // With a signed char, bytes from 0x80 up would be negative and pass the comparison below.
        for (unsigned char ch : c.text) {
            EXPECT_TRUE(ch < 0x80 && ch != '\t' && ch != '\r') << int(ch);
        }
        EXPECT_EQ(c.text.find(" \n"), std::string_view::npos);
        EXPECT_EQ(c.text.find("<script"), std::string_view::npos);
    }
    // Only the base page carries a style sheet.
    for (const PageCase& c : page_cases) {
        // Compares two truth values, so it fails both when the base page lacks the style sheet and
        // when another page has one.
        EXPECT_EQ(c.text.find("<style>") != std::string_view::npos, std::string(c.name) == "base");
    }
}

TEST(PageTexts, HoldExactlyTheirPlaceholders) {
    for (const PageCase& c : page_cases) {
        SCOPED_TRACE(c.name);
        // Map equality catches a missing name, an unexpected name and a wrong count alike.
        EXPECT_EQ(placeholders(c.text), c.placeholders);
    }
}

// The generated rows bring their own indentation, so a placeholder that was itself indented would
// push the first row too far right.
TEST(PageTexts, RowPlaceholdersStandAloneAtLineStart) {
    for (const char* ph : {"\n{{TABLE_HEADERS}}\n", "\n{{TABLE_CELLS}}\n"}) {
        EXPECT_NE(templates::list_page.find(ph), std::string_view::npos) << ph;
    }
    EXPECT_NE(templates::detail_page.find("\n{{FIELD_ROWS}}\n"), std::string_view::npos);
}

// Only the first character of a word is changed: "oRDER" becomes "ORDER", not "Order". An
// underscore does not separate words here; turning underscores into spaces is left to the field
// labels. Space at the ends disappears, and text that is all white space gives an empty result.
TEST(TitleCase, WordsAreCapitalizedAndJoinedBySingleSpaces) {
    const std::pair<std::string, std::string> cases[] = {
        {"  order   item ", "Order Item"},
        {"", ""},
        {"   ", ""},
        {"oRDER", "ORDER"},
        {"order_item", "Order_item"},
        {"2nd place", "2nd Place"},
        {"h t m l page", "H T M L Page"},
        // Every White_Space character separates words, not only the space.
        {"\ta\u00A0b\u3000c\u2028d\u0085e\n", "A B C D E"},
        // Full upper-case mapping of the first character only.
        {"\u00DFe", "SSe"},
        {"\u00E9clair", "\u00C9clair"},
        {"\uFB01x", "FIx"},
        {"\u013Ar \u017Ee \u00FF", "\u0139r \u017De \u0178"},
        {"\u044F\u0431 \u03C9\u03C2 \u03C2", "\u042F\u0431 \u03A9\u03C2 \u03A3"},
        {"\u0390", "\u0399\u0308\u0301"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(templates::title_case(in), out) << in;
    EXPECT_EQ(templates::capitalize_first(""), "");
    // An invalid first byte is passed through unchanged. The literal is split because a, b and c
    // are hex digits and would be read as part of the escape.
    EXPECT_EQ(templates::capitalize_first("\xFF"
                                          "abc"),
              "\xFF"
              "abc");
}

// In a label "first__name" becomes "First Name": the underscores count as spaces and a run of them
// collapses to one. The name "_" leaves an empty label but still gets its row, and the template
// expressions keep the name as typed so that Django can look it up.
TEST(FieldRows, LabelsDropUnderscoresWhileNamesStayAsTyped) {
    const std::vector<Field> fields = named({"first__name", "_", "_private", "is_active"});
    EXPECT_EQ(templates::table_headers(fields),
              "      <th>First Name</th>\n      <th></th>\n      <th>Private</th>\n"
              "      <th>Is Active</th>\n");
    EXPECT_EQ(templates::table_cells(fields),
              "      <td>{{ item.first__name }}</td>\n      <td>{{ item._ }}</td>\n"
              "      <td>{{ item._private }}</td>\n      <td>{{ item.is_active }}</td>\n");
    // Unlike the table strings, whose rows each end in a newline, these come as separate strings
    // without a final one.
    const std::vector<std::string> rows = templates::detail_rows(fields);
    const std::vector<std::string> expected = {
        "  <dt>First Name</dt>\n  <dd>{{ object.first__name }}</dd>",
        "  <dt></dt>\n  <dd>{{ object._ }}</dd>",
        "  <dt>Private</dt>\n  <dd>{{ object._private }}</dd>",
        "  <dt>Is Active</dt>\n  <dd>{{ object.is_active }}</dd>",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(templates::table_headers({}), "");
    EXPECT_EQ(templates::table_cells({}), "");
    EXPECT_TRUE(templates::detail_rows({}).empty());
}

// A caller with no rows may pass nothing or an empty string; both remove the row placeholder.
TEST(Render, AbsentAndEmptyRowsAgreeAndEveryPlaceholderGoes) {
    const ScaffoldContext ctx = make("shop", "OrderItem", {});
    EXPECT_EQ(templates::render(templates::detail_page, ctx, std::nullopt),
              templates::render(templates::detail_page, ctx, ""));
    // MODEL_PLURAL must not eat the front of MODEL_PLURAL_LOWER.
    EXPECT_EQ(templates::render("{{MODEL_PLURAL}}|{{MODEL_PLURAL_LOWER}}|{{MODEL_SINGULAR}}", ctx,
                                std::nullopt),
              "Order Items|order items|Order Item");
}

// The text is scanned once from left to right. Names not in the list, lower-case names and an
// unclosed "{{NS" stay as they are, so Django's own tags survive.
TEST(Render, FillReplacesOursAndKeepsEveryOtherBrace) {
    // The first value contains its own placeholder, so a second scan of the output would show up
    // at once.
    const templates::Value values[] = {{"APP", "{{APP}}x"}, {"NS", "ns"}};
    const std::pair<std::string, std::string> cases[] = {
        {"{{APP}}{{APP}}", "{{APP}}x{{APP}}x"}, // what is put in is not scanned again
        {"{{ object.pk }} {{NS}}", "{{ object.pk }} ns"},
        {"{{OTHER}} {{app}} {{NS", "{{OTHER}} {{app}} {{NS"},
        {"{{{NS}}}", "{ns}"},
        {"{% url '{{NS}}:x' %}", "{% url 'ns:x' %}"},
        {"", ""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(templates::fill(text, values), want) << text;
}

// The rows are in the order of write_order, which is checked along with the file names and
// contents; reordering either list alone breaks the test.
TEST(Pages, WorkedExampleIsWrittenByteForByte) {
    const ScaffoldContext ctx =
        make("my_shop", "OrderItem", {{"first_name", "CharField"}, {"is_active", "BooleanField"}});
    const std::pair<Page, std::pair<std::string, const std::string*>> expected[] = {
        {Page::Base, {"base.html", &fixture::base_html}},
        {Page::List, {"orderitem_list.html", &fixture::list_html}},
        {Page::Detail, {"orderitem_detail.html", &fixture::detail_html}},
        {Page::Form, {"orderitem_form.html", &fixture::form_html}},
        {Page::ConfirmDelete, {"orderitem_confirm_delete.html", &fixture::confirm_delete_html}},
    };
    std::size_t i = 0;
    for (const auto& [page, want] : expected) {
        EXPECT_EQ(templates::write_order[i++], page);
        EXPECT_EQ(templates::page_file_name(page, ctx), want.first);
        const std::string text = templates::page_text(page, ctx);
        EXPECT_EQ(text, *want.second) << want.first;
        // What remains in double braces is Django's own, which placeholders() does not count.
        EXPECT_TRUE(placeholders(text).empty()) << want.first;
        // The field types passed in above must not leak into a page.
        EXPECT_EQ(text.find("CharField"), std::string::npos);
        EXPECT_EQ(text.find("BooleanField"), std::string::npos);
    }
}

// Without fields the list shows ID and Summary columns, the latter printing the object itself. The
// blank line after them is the newline that followed the placeholder, left over once the rows end
// in their own.
TEST(Pages, NoFieldsGiveTheFallbackRowsAndAnEmptyDetailLine) {
    const ScaffoldContext ctx = make("shop", "Category", {});
    const std::string list = templates::page_text(Page::List, ctx);
    EXPECT_NE(list.find("      <th>ID</th>\n      <th>Summary</th>\n\n      <th></th>\n"),
              std::string::npos);
    EXPECT_NE(list.find("      <td>{{ item.pk }}</td>\n      <td>{{ item }}</td>\n\n"
                        "      <td class=\"actions\">\n"),
              std::string::npos);
    const std::string detail = templates::page_text(Page::Detail, ctx);
    // The row placeholder is replaced by nothing here, so its own line stays as an empty one
    // before the closing tag.
    EXPECT_NE(detail.find("  <dd>{{ object.pk }}</dd>\n\n</dl>\n"), std::string::npos);
}

// Labels come from the model name alone; the plural is always one appended s.
TEST(Pages, ModelLabelCases) {
    struct Case {
        const char* model;
        const char* slug;
        const char* singular;
        const char* plural;
        const char* plural_lower;
    };
    const Case cases[] = {
        {"HTMLPage", "htmlpage", "H T M L Page", "H T M L Pages", "h t m l pages"},
        {"Order_Item", "order_item", "Order_ Item", "Order_ Items", "order_ items"},
        {"Category", "category", "Category", "Categorys", "categorys"},
        {"Address", "address", "Address", "Addresss", "addresss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const ScaffoldContext ctx = make("shop", c.model, named({"title"}));
        // Copies as std::string, since the expected texts below are joined with + and two char
        // pointers cannot be added.
        const std::string s = c.singular, p = c.plural, pl = c.plural_lower, slug = c.slug;
        EXPECT_EQ(templates::page_file_name(Page::List, ctx), slug + "_list.html");
        EXPECT_EQ(templates::page_text(Page::ConfirmDelete, ctx),
                  "{% extends \"shop/base.html\" %}\n\n{% block title %}Delete " + s +
                      "{% endblock %}\n\n{% block content %}\n<h1>Delete " + s +
                      "</h1>\n<p class=\"subtitle\">This action cannot be undone.</p>\n\n"
                      "<div class=\"alert-danger\">\n  Are you sure you want to delete "
                      "<strong>{{ object }}</strong>?\n</div>\n\n<form method=\"post\">\n"
                      "  {% csrf_token %}\n  <div class=\"actions\">\n    <button type=\"submit\" "
                      "class=\"btn btn-danger\">Yes, delete</button>\n    <a href=\"{% url 'shop:" +
                      slug +
                      "_detail' object.pk %}\" class=\"btn btn-ghost\">Cancel</a>\n  </div>\n"
                      "</form>\n{% endblock %}\n");
        const std::string list = templates::page_text(Page::List, ctx);
        const std::string list_head =
            "{% extends \"shop/base.html\" %}\n\n{% block title %}" + p +
            "{% endblock %}\n\n{% block header_actions %}\n<a href=\"{% url 'shop:" + slug +
            "_create' %}\" class=\"btn btn-primary\">New " + s +
            "</a>\n{% endblock %}\n\n{% block content %}\n<h1>" + p +
            "</h1>\n<p class=\"subtitle\">Browse and manage all " + pl + ".</p>\n\n";
        // Only the head is compared as a whole; the table below it depends on the fields and is
        // covered by the other tests.
        EXPECT_TRUE(list.starts_with(list_head)) << list;
        EXPECT_NE(list.find("  <p>No " + pl + " yet.</p>\n"), std::string::npos);
        // The base page takes its title and brand from the plural model label, with the app name
        // only after the slash, as in "Categorys / shop".
        const std::string base = templates::page_text(Page::Base, ctx);
        EXPECT_NE(base.find("  <title>{% block title %}" + p + "{% endblock %}</title>\n"),
                  std::string::npos);
        EXPECT_NE(base.find("<div class=\"brand\">" + p + " <span>/ shop</span></div>\n"),
                  std::string::npos);
        EXPECT_NE(templates::page_text(Page::Detail, ctx)
                      .find("{% block title %}" + s + " #{{ object.pk }}{% endblock %}\n"),
                  std::string::npos);
    }
}

// Repeated field names are not merged: each "_" gets its own header, cell and detail row. Once
// there are fields, the Summary column is gone and the ID column stays.
TEST(Pages, FieldLabelCasesInListAndDetail) {
    const ScaffoldContext ctx = make("shop", "Post", named({"first__name", "_", "_"}));
    const std::string list = templates::page_text(Page::List, ctx);
    EXPECT_NE(list.find("    <tr>\n      <th>ID</th>\n      <th>First Name</th>\n      <th></th>\n"
                        "      <th></th>\n\n      <th></th>\n    </tr>\n"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("      <td>{{ item.pk }}</td>\n      <td>{{ item.first__name }}</td>\n"
                        "      <td>{{ item._ }}</td>\n      <td>{{ item._ }}</td>\n\n"),
              std::string::npos)
        << list;
    // With fields the last row runs straight into the closing tag, without the empty line seen
    // when there are none.
    const std::string detail = templates::page_text(Page::Detail, ctx);
    EXPECT_NE(detail.find("<dl>\n  <dt>ID</dt>\n  <dd>{{ object.pk }}</dd>\n"
                          "  <dt>First Name</dt>\n  <dd>{{ object.first__name }}</dd>\n"
                          "  <dt></dt>\n  <dd>{{ object._ }}</dd>\n"
                          "  <dt></dt>\n  <dd>{{ object._ }}</dd>\n</dl>\n"),
              std::string::npos)
        << detail;
}

} // namespace
