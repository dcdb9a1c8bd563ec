#include "scaffold.hpp"

#include <string>

#include "console.hpp"
#include "context.hpp"
#include "generators/app.hpp"
#include "generators/form.hpp"
#include "generators/model.hpp"
#include "generators/scaffold_all.hpp"
#include "generators/view.hpp"
#include "templates/generate.hpp"
#include "templates/render.hpp"

namespace scaffold {
namespace {

// Each block of the closing output is one text, so that it leaves the
// process in one write, as a line-buffered stream would hand it over.

// The summary line and the thirteen paths of the stack, relative to the
// project root: the app's modules, then the pages in the order they are written.
std::string summary(const context::ScaffoldContext& ctx) {
    std::string out = "\n";
    out += "\u2705 Scaffolded " + ctx.model + " in app '" + ctx.app + "'\n";
    out += "\n";
    for (const generators::app::Module module : generators::app::modules) {
        out += "      create  " + ctx.app + "/" +
               std::string(generators::app::module_file(module)) + "\n";
    }
    const std::string folder = ctx.template_folder();
    for (const templates::Page page : templates::write_order) {
        out += "      create  " + folder + "/" + templates::page_file_name(page, ctx) + "\n";
    }
    return out;
}

std::string next_steps(const context::ScaffoldContext& ctx) {
    const std::string& app = ctx.app;
    std::string out = "\nNext steps:\n";
    out += "  1. Add '" + app + "' to INSTALLED_APPS\n";
    out += "  2. Include URLs: path(\"" + app + "/\", include(\"" + app + ".urls\")),\n";
    out += "  3. python manage.py makemigrations " + app + " && python manage.py migrate\n";
    out += "  4. python manage.py runserver  \u2014 open /" + app + "/ to view\n";
    return out;
}

[[nodiscard]] error::Result<void> generate(cli::GenerateItem item,
                                           const context::ScaffoldContext& ctx) {
    switch (item) {
    case cli::GenerateItem::Model:
        return generators::model::generate_model(ctx);
    case cli::GenerateItem::View:
        return generators::view::generate_view(ctx);
    case cli::GenerateItem::Form:
        return generators::form::generate_form(ctx);
    case cli::GenerateItem::Template: {
        auto done = templates::generate_all(ctx);
        if (done) console::out(next_steps(ctx));
        return done;
    }
    }
    return {};
}

} // namespace

error::Result<void> run(cli::Commands command, bool force) {
    if (auto* s = std::get_if<cli::Scaffold>(&command)) {
        auto ctx = context::ScaffoldContext::create(std::move(s->app), std::move(s->model),
                                                    s->fields, force);
        if (!ctx) return error::pass(ctx);
        if (auto done = generators::scaffold_all(*ctx); !done) return done;
        console::out(summary(*ctx));
        console::out(next_steps(*ctx));
        return {};
    }
    auto& g = std::get<cli::Generate>(command);
    auto ctx =
        context::ScaffoldContext::create(std::move(g.app), std::move(g.model), g.fields, force);
    if (!ctx) return error::pass(ctx);
    return generate(g.item, *ctx);
}

} // namespace scaffold
