/*
 * Checks the rules for app and model names, the names and folders derived from a scaffold context,
 * and the upward search for a project root. The name tests run tables of accepted and refused
 * names and compare the whole error value, so a refused name has to come back unchanged inside it.
 * The root search works on real folders: the RootSearch fixture builds a temporary tree, a test
 * fills it parent first, and the path found is compared with one under the same base.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "context.hpp"
#include "temp_files.hpp"
#include "test_context.hpp"

namespace {

using context::ScaffoldContext;

TEST(NameRules, AppLabels) {
    // `class` is accepted although it is a Python keyword, and so is a lone underscore.
    for (const char* ok : {"blog", "my_shop", "_private", "blog2", "class", "_"}) {
        EXPECT_TRUE(context::validate_app_name(ok).has_value()) << ok;
    }
    for (const char* bad : {"", "Blog", "my-shop", "my.shop", "2blog", "bl og", "caf\u00e9"}) {
        auto r = context::validate_app_name(bad);
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error(), error::ScaffoldError(error::InvalidAppName{bad}));
    }
}

TEST(NameRules, ModelNames) {
    for (const char* ok : {"Post", "OrderItem", "Order_Item", "Post2", "X"}) {
        EXPECT_TRUE(context::validate_model_name(ok).has_value()) << ok;
    }
    // `Order_Item` passes above while `_Post` fails here: an underscore may stand inside a model
    // name but not open it.
    for (const char* bad : {"", "post", "_Post", "Order-Item", "2Post", "Caf\u00e9", "Po st"}) {
        auto r = context::validate_model_name(bad);
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error(), error::ScaffoldError(error::InvalidModelName{bad}));
    }
}

TEST(DerivedNames, HumanNameAndSlug) {
    struct Case {
        std::string model, human, slug;
    };
    // The human name puts a space before each capital after the first character and then lowers
    // the case, so a run of capitals falls apart (`HTMLPage` gives `h t m l page`) and an
    // underscore stays in front of the space. The slug is the lowered name with nothing inserted.
    const Case cases[] = {{"Post", "post", "post"},
                          {"OrderItem", "order item", "orderitem"},
                          {"HTMLPage", "h t m l page", "htmlpage"},
                          {"Order_Item", "order_ item", "order_item"},
                          {"Item2Box", "item2 box", "item2box"},
                          {"Post2", "post2", "post2"},
                          {"A", "a", "a"}};
    for (const Case& c : cases) {
        const ScaffoldContext ctx = test_context::make("blog", c.model);
        EXPECT_EQ(ctx.human_name(), c.human) << c.model;
        EXPECT_EQ(ctx.model_lower, c.slug) << c.model;
    }
}

TEST(DerivedNames, FoldersArePathArithmeticOnly) {
    const ScaffoldContext ctx = test_context::make("blog", "Post", {}, "/srv/site");
    EXPECT_EQ(ctx.app_dir(), "/srv/site/blog");
    EXPECT_EQ(ctx.template_folder(), "blog/templates/blog");
    EXPECT_EQ(ctx.template_dir(), "/srv/site/blog/templates/blog");
    // A root of `/` must not give a doubled slash at the front.
    EXPECT_EQ(test_context::make("blog", "Post", {}, "/").template_dir(), "/blog/templates/blog");
}

// A temporary tree for the project-root search.
class RootSearch : public ::testing::Test {
  protected:
    temp_files::TempDir tree;
    // Initialised from `tree`, so it has to stay declared after it. The tests compare it with
    // physical paths, so the temporary folder's own path must not run through a link.
    const std::string& base = tree.path();
    // A failed ASSERT leaves only this helper; the test body goes on. One level is made per call,
    // so parents come first.
    void dir(const std::string& rel) { ASSERT_EQ(mkdir((base + "/" + rel).c_str(), 0777), 0); }
    void file(const std::string& rel) {
        const int fd = open((base + "/" + rel).c_str(), O_WRONLY | O_CREAT, 0666);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void link(const std::string& target, const std::string& rel) {
        ASSERT_EQ(symlink(target.c_str(), (base + "/" + rel).c_str()), 0);
    }
    error::Result<std::string> find(const std::string& rel) {
        return context::find_django_project_root(base + "/" + rel);
    }
};

TEST_F(RootSearch, NearestAncestorWithRegularManagePyWins) {
    dir("site");
    file("site/manage.py");
    dir("site/blog");
    dir("site/blog/templates");
    dir("site/inner");
    file("site/inner/manage.py");
    dir("site/inner/app");
    EXPECT_EQ(find("site/blog/templates"), base + "/site");
    EXPECT_EQ(find("site"), base + "/site");
    EXPECT_EQ(find("site/inner/app"), base + "/site/inner");
}

TEST_F(RootSearch, FollowsLinksAndSkipsAFolderNamedManagePy) {
    dir("real");
    file("real/target.py");
    link(base + "/real/target.py", "real/manage.py"); // a link to a regular file counts
    dir("real/sub");
    dir("real/sub/manage.py"); // a folder of that name does not
    dir("real/sub/deeper");
    EXPECT_EQ(find("real/sub/deeper"), base + "/real");

    // Going up by the text of `through/deeper` would lead to the base folder and miss `real`,
    // whose marker is found only along the physical path.
    link(base + "/real/sub", "through"); // the physical path is returned
    EXPECT_EQ(find("through/deeper"), base + "/real");
}

TEST_F(RootSearch, DanglingMarkerAndMissingProjectGiveThePhysicalStart) {
    dir("empty");
    link(base + "/nowhere", "empty/manage.py");
    link(base + "/empty", "alias");
    auto r = find("alias");
    ASSERT_FALSE(r.has_value());
    // Unless some ancestor of /tmp has a manage.py, the search reaches the root.
    if (access("/manage.py", F_OK) != 0 && access("/tmp/manage.py", F_OK) != 0) {
        EXPECT_EQ(r.error(), error::ScaffoldError(error::NotDjangoProject{base + "/empty"}));
    }
    auto missing = find("does-not-exist");
    ASSERT_FALSE(missing.has_value());
    // A start that does not exist is reported as the system's error, not as a missing project.
    EXPECT_EQ(missing.error(), error::ScaffoldError(error::Io{error::IoError::from_errno(ENOENT)}));
}

} // namespace
