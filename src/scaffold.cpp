#include "scaffold.hpp"

#include <string>

#include "console.hpp"
#include "context.hpp"
#include "generators/form.hpp"
#include "generators/model.hpp"
#include "generators/scaffold_all.hpp"
#include "generators/view.hpp"
#include "templates/generate.hpp"

namespace scaffold {
namespace {

void print_summary(const context::ScaffoldContext& ctx) {
    const std::string& app = ctx.app;
    const std::string folder = app + "/templates/" + app;
    console::out("\n");
    console::out("\u2705 Scaffolded " + ctx.model + " in app '" + app + "'\n");
    console::out("\n");
    const std::string lines[] = {
        app + "/__init__.py",
        app + "/migrations/__init__.py",
        app + "/apps.py",
        app + "/models.py",
        app + "/admin.py",
        app + "/forms.py",
        app + "/views.py",
        app + "/urls.py",
        folder + "/base.html",
        folder + "/" + ctx.model_lower + "_list.html",
        folder + "/" + ctx.model_lower + "_detail.html",
        folder + "/" + ctx.model_lower + "_form.html",
        folder + "/" + ctx.model_lower + "_confirm_delete.html",
    };
    for (const std::string& path : lines) console::out("      create  " + path + "\n");
}

void print_next_steps(const context::ScaffoldContext& ctx) {
    const std::string& app = ctx.app;
    console::out("\n");
    console::out("Next steps:\n");
    console::out("  1. Add '" + app + "' to INSTALLED_APPS\n");
    console::out("  2. Include URLs: path(\"" + app + "/\", include(\"" + app + ".urls\")),\n");
    console::out("  3. python manage.py makemigrations " + app + " && python manage.py migrate\n");
    console::out("  4. python manage.py runserver  \u2014 open /" + app + "/ to view\n");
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
        if (done) print_next_steps(ctx);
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
        print_summary(*ctx);
        print_next_steps(*ctx);
        return {};
    }
    auto& g = std::get<cli::Generate>(command);
    auto ctx =
        context::ScaffoldContext::create(std::move(g.app), std::move(g.model), g.fields, force);
    if (!ctx) return error::pass(ctx);
    return generate(g.item, *ctx);
}

} // namespace scaffold
