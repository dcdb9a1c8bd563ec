#pragma once
// Pure text work of the page generator: labels, row builders and the
// placeholder replacement that turns a page text into a model's page.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context.hpp"
#include "field.hpp"
#include "unicode.hpp"

namespace templates {

// The word's first character replaced by its full upper-case mapping (ß gives
// SS); the rest is left as it is. Shared with the app label's PascalCase form.
using unicode::capitalize_first;

// Words (runs of non-White_Space) through `capitalize_first`, joined by one space.
std::string title_case(std::string_view text);

// first_name gives "First Name"; underscores only ever separate words.
std::string field_label(std::string_view name);

// "  <dt>Label</dt>\n  <dd>{{ object.name }}</dd>", no line feed at the end.
std::string field_row(const field::Field& field);

// One header / cell row per field, each ending with a line feed.
std::string table_headers(const std::vector<field::Field>& fields);
std::string table_cells(const std::vector<field::Field>& fields);

// `field_row` of every field, in order.
std::vector<std::string> detail_rows(const std::vector<field::Field>& fields);

// A placeholder's name (APP for {{APP}}) and the text that stands for it.
struct Value {
    std::string_view placeholder;
    std::string_view value;
};
// Every occurrence of each placeholder named in `values`, replaced in one
// pass from left to right; what is put in is not scanned again, and other
// double braces are kept. The same as replacing them one after the other,
// since no value holds a placeholder.
std::string fill(std::string_view text, std::span<const Value> values);

// The model's labels: Order Item, Order Items, order items.
struct Labels {
    std::string singular;
    std::string plural;
    std::string plural_lower;
};
Labels labels(const context::ScaffoldContext& ctx);

// The seven replacements shared by the four model pages. Absent rows and empty
// rows give the same text.
std::string render(std::string_view page, const context::ScaffoldContext& ctx,
                   std::optional<std::string_view> rows);

// The pages in the order in which they are written.
enum class Page { Base, List, Detail, Form, ConfirmDelete };
inline constexpr Page write_order[] = {Page::Base, Page::List, Page::Detail, Page::Form,
                                       Page::ConfirmDelete};

std::string page_file_name(Page page, const context::ScaffoldContext& ctx);
// The finished text of one page, every placeholder filled.
std::string page_text(Page page, const context::ScaffoldContext& ctx);

} // namespace templates
