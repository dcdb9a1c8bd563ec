/*
 * Assembles Python source for a Django app by joining fixed text with the names held in a
 * ScaffoldContext. Names are inserted without escaping, so they must be usable as Python names
 * beforehand; ScaffoldContext::create restricts the app and model names, while make does not. The
 * model, admin and views blocks start with a line feed, which sets them off from text before them,
 * whereas app_config starts at once as a whole module.
 */
#include "codegen/python.hpp"

#include "codegen/django_field.hpp"
#include "unicode.hpp"

namespace codegen::python {

std::string pascal_case(std::string_view label) {
    std::string out;
    while (true) {
        const std::size_t cut = label.find('_');
        out += unicode::capitalize_first(label.substr(0, cut));
        // The last part has no underscore after it, so cut is npos and substr has taken all the
        // rest. Leaving here matters: npos + 1 wraps to 0, and the loop would never advance.
        if (cut == std::string_view::npos) break;
        label.remove_prefix(cut + 1);
    }
    return out;
}

std::string app_config(const context::ScaffoldContext& ctx) {
    std::string out = "from django.apps import AppConfig\n\n\nclass ";
    out += pascal_case(ctx.app);
    out += "Config(AppConfig):\n"
           "    default_auto_field = 'django.db.models.BigAutoField'\n"
           "    name = '";
    out += ctx.app;
    out += "'\n";
    return out;
}

std::string model_class_marker(const context::ScaffoldContext& ctx) {
    return "class " + ctx.model + "(models.Model):";
}

std::string model_class(const context::ScaffoldContext& ctx) {
    std::string out = "\n";
    out += model_class_marker(ctx);
    out += '\n';
    for (const field::Field& f : ctx.fields) {
        out += "    ";
        out += f.name;
        out += " = ";
        out += django_field::django_field_expr(f);
        out += '\n';
    }
    // Meta is written even without fields, so the class body is never empty. The fixed order,
    // highest key first, also gives the paginated list view stable pages.
    out += "\n"
           "    class Meta:\n"
           "        ordering = ['-pk']\n";
    return out;
}

std::string admin_registration_marker(const context::ScaffoldContext& ctx) {
    return "@admin.register(" + ctx.model + ")";
}

std::string admin_registration(const context::ScaffoldContext& ctx) {
    std::string columns = "('id'";
    for (const field::Field& f : ctx.fields) columns += ", '" + f.name + "'";
    // Python needs a trailing comma in a tuple of one item: no fields give ('id',), while title
    // and body give ('id', 'title', 'body').
    columns += ctx.fields.empty() ? ",)" : ")";

    const std::string& m = ctx.model;
    // The block carries its own imports and so does not depend on those already in the module;
    // Python accepts a repeated import.
    return "\nfrom django.contrib import admin\n\nfrom .models import " + m + "\n\n\n" +
           admin_registration_marker(ctx) + "\nclass " + m +
           "Admin(admin.ModelAdmin):\n    list_display = " + columns + "\n    search_fields = ()\n";
}

std::string views_module_marker(const context::ScaffoldContext& ctx) {
    return "class " + ctx.model + "ListView(ListView):";
}

std::string views_module(const context::ScaffoldContext& ctx) {
    const std::string& m = ctx.model;
    const std::string page = ctx.app + "/" + ctx.model_lower;
    // For app blog and model Post this resolves the route blog:post_list, so the URL configuration
    // must define that namespace and name. The create, update and delete views share it.
    const std::string success = "    def get_success_url(self):\n"
                                "        return reverse_lazy(\"" +
                                ctx.app + ":" + ctx.model_lower + "_list\")\n";
    std::string out = "\n"
                      "from django.urls import reverse_lazy\n"
                      "from django.views.generic import (\n"
                      "    CreateView,\n"
                      "    DeleteView,\n"
                      "    DetailView,\n"
                      "    ListView,\n"
                      "    UpdateView,\n"
                      ")\n"
                      "\n";
    // The form class must exist in the app's forms module, or importing the views fails.
    out += "from .forms import " + m + "Form\n";
    out += "from .models import " + m + "\n\n\n";

    out += views_module_marker(ctx) + "\n";
    out += "    model = " + m + "\n";
    out += "    template_name = \"" + page + "_list.html\"\n";
    out += "    context_object_name = \"object_list\"\n";
    out += "    paginate_by = 25\n\n\n";

    out += "class " + m + "DetailView(DetailView):\n";
    out += "    model = " + m + "\n";
    out += "    template_name = \"" + page + "_detail.html\"\n\n\n";

    // Both views use one template, such as blog/post_form.html, and differ only in their class
    // names.
    for (const char* kind : {"Create", "Update"}) {
        out += "class " + m + kind + "View(" + kind + "View):\n";
        out += "    model = " + m + "\n";
        out += "    form_class = " + m + "Form\n";
        out += "    template_name = \"" + page + "_form.html\"\n\n";
        out += success + "\n\n";
    }

    out += "class " + m + "DeleteView(DeleteView):\n";
    out += "    model = " + m + "\n";
    out += "    template_name = \"" + page + "_confirm_delete.html\"\n\n";
    out += success;
    return out;
}

} // namespace codegen::python
