/*
 * Builds the app's urls.py as one text and writes it as a whole file, so no marker is needed. The
 * imported names are the model name plus a kind plus "View", and views.py has to define all five
 * or Django fails on the import.
 */
#include "generators/urls.hpp"

#include "console.hpp"
#include "fs_util.hpp"
#include "generators/app.hpp"

namespace generators::urls {

std::string urls_module(const context::ScaffoldContext& ctx) {
    const std::string& m = ctx.model;
    const std::string& slug = ctx.model_lower;
    std::string out = "from django.urls import path\n\nfrom .views import (\n";
    for (const char* kind : {"Create", "Delete", "Detail", "List", "Update"}) {
        out += "    " + m + kind + "View,\n";
    }
    out += ")\n\napp_name = \"" + ctx.app + "\"\n\nurlpatterns = [\n";
    struct Route {
        const char* route;
        const char* view;
        const char* name;
    };
    const Route routes[] = {
        {"", "List", "list"},
        {"create/", "Create", "create"},
        {"<int:pk>/", "Detail", "detail"},
        {"<int:pk>/update/", "Update", "update"},
        {"<int:pk>/delete/", "Delete", "delete"},
    };
    // With model Post and slug "post", the Detail row gives path("<int:pk>/",
    // PostDetailView.as_view(), name="post_detail"). The empty route is the list page at the app's
    // own root.
    for (const Route& r : routes) {
        out += "    path(\"" + std::string(r.route) + "\", " + m + r.view +
               "View.as_view(), name=\"" + slug + "_" + r.name + "\"),\n";
    }
    out += "]\n";
    return out;
}

error::Result<void> generate_urls(const context::ScaffoldContext& ctx) {
    // A urls.py that is already there is an error unless force is set.
    if (auto ok = fs_util::write_new(app::module_path(ctx, app::Module::Urls), urls_module(ctx),
                                     ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 URLs for '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::urls
