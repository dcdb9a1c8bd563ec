#include "generators/form.hpp"

#include "console.hpp"
#include "fs_util.hpp"

namespace generators::form {

std::string form_block(const context::ScaffoldContext& ctx) {
    const std::string& m = ctx.model;
    return "\nfrom django import forms\nfrom .models import " + m + "\n\n\nclass " + m +
           "Form(forms.ModelForm):\n    class Meta:\n        model = " + m +
           "\n        fields = '__all__'\n";
}

error::Result<void> generate_form(const context::ScaffoldContext& ctx) {
    const std::string app_dir = ctx.app_dir();
    if (!fs_util::is_dir(app_dir)) return error::fail(error::AppNotFound{ctx.app});

    const std::string marker = "class " + ctx.model + "Form(forms.ModelForm):";
    if (auto ok = fs_util::append_unique(fs_util::join(app_dir, "forms.py"), marker,
                                         form_block(ctx), ctx.force);
        !ok) {
        return ok;
    }
    console::out("\u2705 Form '" + ctx.model + "' generated\n");
    return {};
}

} // namespace generators::form
