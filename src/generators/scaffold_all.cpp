#include "generators/scaffold_all.hpp"

#include "generators/app.hpp"
#include "generators/form.hpp"
#include "generators/model.hpp"
#include "generators/urls.hpp"
#include "generators/view.hpp"
#include "templates/generate.hpp"

namespace generators {

error::Result<void> scaffold_all(const context::ScaffoldContext& ctx) {
    using Step = error::Result<void> (*)(const context::ScaffoldContext&);
    // The package first, since the later steps extend its modules; the pages last.
    static constexpr Step steps[] = {
        app::create_app,     model::generate_model, form::generate_form,
        view::generate_view, urls::generate_urls,   templates::generate_all,
    };
    for (const Step step : steps) {
        if (auto done = step(ctx); !done) return done;
    }
    return {};
}

} // namespace generators
