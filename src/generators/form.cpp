/*
 * Builds a ModelForm class for the model and adds it to the app's forms.py, which needs the app
 * folder to be there already.
 */
#include "generators/form.hpp"

#include "console.hpp"
#include "fs_util.hpp"
#include "generators/app.hpp"

namespace generators::form {

// form_block embeds this same line, so a block once appended is found by it on a later run. For
// model Post it reads "class PostForm(forms.ModelForm):".
std::string form_block_marker(const context::ScaffoldContext& ctx) {
    return "class " + ctx.model + "Form(forms.ModelForm):";
}

std::string form_block(const context::ScaffoldContext& ctx) {
    const std::string& m = ctx.model;
    return "\nfrom django import forms\nfrom .models import " + m + "\n\n\n" +
           form_block_marker(ctx) + "\n    class Meta:\n        model = " + m +
           "\n        fields = '__all__'\n";
}

error::Result<void> generate_form(const context::ScaffoldContext& ctx) {
    if (!fs_util::is_dir(ctx.app_dir())) return error::fail(error::AppNotFound{ctx.app});

    if (auto ok = fs_util::append_unique(app::module_path(ctx, app::Module::Forms),
                                         form_block_marker(ctx), form_block(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Form '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::form
