/*
 * Checks the names given for a scaffold, finds the Django project around the current folder and
 * gathers the results in a ScaffoldContext. create runs the whole chain and returns the first
 * failure, in this order: current folder, app name, model name, fields, project search. make
 * checks nothing and only derives the lowercase model name. The path and label methods compute
 * their results from the stored values on each call.
 */
#include "context.hpp"

#include "fs_util.hpp"

namespace context {
namespace {

// These tests compare ASCII ranges and ignore the locale, so no byte of a non-ASCII letter passes
// as part of a name.
bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

// Accepts blog, _x and shop2; refuses Blog, 2shop, my-shop and an empty label. The emptiness test
// must stay ahead of label[0].
error::Result<void> validate_app_name(std::string_view label) {
    bool ok = !label.empty() && (is_lower(label[0]) || label[0] == '_');
    for (std::size_t i = 1; ok && i < label.size(); ++i) {
        const char c = label[i];
        ok = is_lower(c) || is_digit(c) || c == '_';
    }
    if (!ok) return error::fail(error::InvalidAppName{std::string(label)});
    return {};
}

// Unlike an app name, it must start with a capital, so Post and Blog_Post2 pass while post and
// _Post fail.
error::Result<void> validate_model_name(std::string_view name) {
    bool ok = !name.empty() && is_upper(name[0]);
    for (std::size_t i = 1; ok && i < name.size(); ++i) {
        const char c = name[i];
        ok = is_upper(c) || is_lower(c) || is_digit(c) || c == '_';
    }
    if (!ok) return error::fail(error::InvalidModelName{std::string(name)});
    return {};
}

namespace {

// The search itself, from a folder given canonical.
error::Result<std::string> search_upward(const std::string& canonical) {
    std::string candidate = canonical;
    while (true) {
        if (fs_util::is_regular_file(fs_util::join(candidate, "manage.py"))) return candidate;
        // The test stands after the lookup so that the root folder is searched too: from /home/me
        // the candidates are /home/me, /home and /.
        if (candidate == "/" || candidate.empty()) break;
        const std::size_t slash = candidate.find_last_of('/');
        // A slash at position 0 means the parent is the root; substr(0, 0) would give an empty
        // path instead.
        candidate = slash == 0 ? "/" : candidate.substr(0, slash);
    }
    // Reports the folder the search began from, as candidate has moved up by now.
    return error::fail(error::NotDjangoProject{canonical});
}

} // namespace

error::Result<std::string> find_django_project_root(const std::string& start) {
    // search_upward finds parents by cutting the text at slashes, which matches the real folders
    // only once links and dot segments are resolved.
    auto canonical = fs_util::canonical(start);
    if (!canonical) return error::pass(canonical);
    return search_upward(*canonical);
}

error::Result<ScaffoldContext> ScaffoldContext::create(std::string app, std::string model,
                                                       const std::vector<std::string>& field_specs,
                                                       bool force) {
    auto cwd = fs_util::current_dir();
    if (!cwd) return error::pass(cwd);
    if (auto ok = validate_app_name(app); !ok) return error::pass(ok);
    if (auto ok = validate_model_name(model); !ok) return error::pass(ok);
    auto fields = field::parse_fields(field_specs);
    if (!fields) return error::pass(fields);
    // The current folder as the system gives it is canonical already (no
    // links, no dot segments), so it is searched from without resolving it.
    auto root = search_upward(*cwd);
    if (!root) return error::pass(root);
    return make(std::move(app), std::move(model), std::move(*fields), std::move(*root), force);
}

ScaffoldContext ScaffoldContext::make(std::string app, std::string model,
                                      std::vector<field::Field> fields, std::string project_root,
                                      bool force) {
    // Must be computed before the return statement, which moves model away.
    std::string model_lower = ascii_lower(model);
    return ScaffoldContext{std::move(app),    std::move(model),        std::move(model_lower),
                           std::move(fields), std::move(project_root), force};
}

// Puts a space before each capital except the first character and lowercases it: BlogPost gives
// "blog post". Runs of capitals are split as well, so HTMLPage gives "h t m l page".
std::string ScaffoldContext::human_name() const {
    std::string out;
    out.reserve(model.size() * 2);
    for (std::size_t i = 0; i < model.size(); ++i) {
        const char c = model[i];
        if (i > 0 && is_upper(c)) out.push_back(' ');
        out.push_back(is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::string ScaffoldContext::app_dir() const {
    return fs_util::join(project_root, app);
}

std::string ScaffoldContext::template_folder() const {
    // The app name appears twice, as in blog/templates/blog, because the views name their
    // templates with the app as prefix, such as blog/post_list.html. The path is relative to the
    // project root.
    return app + "/templates/" + app;
}

std::string ScaffoldContext::template_dir() const {
    return fs_util::join(project_root, template_folder());
}

} // namespace context
