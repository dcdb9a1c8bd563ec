/*
 * Checks the Python text generated for a Django app: the app configuration, model class, admin
 * registration, views and single field expressions. Tests of whole blocks build a context with
 * make from an app, a model and optional fields, hand it to a generator and compare either the
 * full result or one telling line. Full comparisons fix blank lines and indentation too, so a
 * change of layout in a generator has to be repeated here. Tables cover the naming and type rules,
 * and the marker test ties each block to the line by which it can be recognized.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/django_field.hpp"
#include "codegen/python.hpp"
#include "test_context.hpp"

namespace {

using codegen::python::pascal_case;
using test_context::make;

// The label is cut at underscores, the first letter of each piece is raised and the rest stays as
// it is: aBc_dEf gives ABcDEf, not AbcDef. Empty pieces add nothing, so a__b gives AB and a label
// of underscores alone gives an empty text. A piece that starts with a digit is unchanged, as in
// Shop2.
TEST(PascalCase, SplitsAtUnderscoresAndCapitalizesEachPiece) {
    const std::pair<const char*, const char*> cases[] = {
        {"blog", "Blog"},    {"my_shop", "MyShop"}, {"_x", "X"}, {"a__b", "AB"},
        {"shop_2", "Shop2"}, {"v2_api", "V2Api"},   {"_", ""},   {"__", ""},
        {"x_", "X"},         {"aBc_dEf", "ABcDEf"},
    };
    for (auto [label, expected] : cases) EXPECT_EQ(pascal_case(label), expected) << label;
}

// Compared in full, so the two blank lines after the import and the single newline at the end
// count as well.
TEST(AppConfig, WholeTextForBlog) {
    EXPECT_EQ(codegen::python::app_config(make("blog", "Post")),
              "from django.apps import AppConfig\n"
              "\n"
              "\n"
              "class BlogConfig(AppConfig):\n"
              "    default_auto_field = 'django.db.models.BigAutoField'\n"
              "    name = 'blog'\n");
}

// The class name is the Pascal case of the label followed by Config, while the name setting keeps
// the label itself. For "__" the Pascal case is empty, which leaves plain Config, still a valid
// class name.
TEST(AppConfig, ClassNameFollowsPascalCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"my_shop", "class MyShopConfig(AppConfig):\n"},
        {"_x", "class XConfig(AppConfig):\n"},
        {"a__b", "class ABConfig(AppConfig):\n"},
        {"shop_2", "class Shop2Config(AppConfig):\n"},
        {"__", "class Config(AppConfig):\n"},
    };
    for (auto [app, line] : cases) {
        const std::string text = codegen::python::app_config(make(app, "Post"));
        EXPECT_NE(text.find(line), std::string::npos) << app;
        // ends_with also fixes the name setting as the last line, with exactly one newline after
        // it.
        EXPECT_TRUE(text.ends_with("    name = '" + std::string(app) + "'\n")) << app;
    }
}

// Without fields the class body is just Meta, so there is still a body for Python to accept. The
// comma in ('id',) matters: without it Python would read a string in parentheses, not a tuple of
// one element.
TEST(ModelBlocks, PostWithoutFields) {
    const auto ctx = make("blog", "Post");
    EXPECT_EQ(codegen::python::model_class(ctx), "\n"
                                                 "class Post(models.Model):\n"
                                                 "\n"
                                                 "    class Meta:\n"
                                                 "        ordering = ['-pk']\n");
    EXPECT_EQ(codegen::python::admin_registration(ctx), "\n"
                                                        "from django.contrib import admin\n"
                                                        "\n"
                                                        "from .models import Post\n"
                                                        "\n"
                                                        "\n"
                                                        "@admin.register(Post)\n"
                                                        "class PostAdmin(admin.ModelAdmin):\n"
                                                        "    list_display = ('id',)\n"
                                                        "    search_fields = ()\n");
}

// Fields come straight after the class line in the order given, and one blank line still separates
// them from Meta. CharField gets max_length=255, TextField no argument.
TEST(ModelBlocks, PostWithTwoFields) {
    const auto ctx = make("blog", "Post", {{"title", "CharField"}, {"body", "TextField"}});
    EXPECT_EQ(codegen::python::model_class(ctx), "\n"
                                                 "class Post(models.Model):\n"
                                                 "    title = models.CharField(max_length=255)\n"
                                                 "    body = models.TextField()\n"
                                                 "\n"
                                                 "    class Meta:\n"
                                                 "        ordering = ['-pk']\n");
    // The newlines at both ends make this match a complete line, so a list with further columns
    // would not pass.
    EXPECT_NE(codegen::python::admin_registration(ctx).find(
                  "\n    list_display = ('id', 'title', 'body')\n"),
              std::string::npos);
}

// The columns are 'id' followed by the field names as given, whatever their types, so the made-up
// types X, Y and Z change nothing here. In the model class the type does show, as the last check
// proves.
TEST(ModelBlocks, AdminColumnsAndUnknownTypes) {
    struct Case {
        std::vector<field::Field> fields;
        const char* columns;
    };
    const Case cases[] = {
        {{{"title", "CharField"}}, "('id', 'title')"},
        {{{"id", "IntegerField"}}, "('id', 'id')"},
        {{{"a", "X"}, {"b", "Y"}, {"c", "Z"}}, "('id', 'a', 'b', 'c')"},
    };
    for (const Case& c : cases) {
        const std::string admin =
            codegen::python::admin_registration(make("blog", "Post", c.fields));
        EXPECT_NE(admin.find("    list_display = " + std::string(c.columns) + "\n"),
                  std::string::npos)
            << c.columns;
    }
    // Stars is not a type the generator knows, so it becomes a call without arguments.
    const std::string block =
        codegen::python::model_class(make("blog", "Post", {{"rating", "Stars"}}));
    EXPECT_NE(block.find("\n    rating = models.Stars()\n"), std::string::npos);
}

// The model name appears in two forms: OrderItem in classes and imports, orderitem in template
// paths and the URL name. The app label goes in front of the latter, as shop/ for templates and
// shop: for the URL. Create and update share one form template, and the three views that change
// data go back to the list, whose URL name must therefore match the one in the app's URL
// configuration.
TEST(ViewsModule, OrderItemInShopWholeText) {
    const auto ctx = make("shop", "OrderItem", {{"qty", "IntegerField"}});
    const std::string expected = "\n"
                                 "from django.urls import reverse_lazy\n"
                                 "from django.views.generic import (\n"
                                 "    CreateView,\n"
                                 "    DeleteView,\n"
                                 "    DetailView,\n"
                                 "    ListView,\n"
                                 "    UpdateView,\n"
                                 ")\n"
                                 "\n"
                                 "from .forms import OrderItemForm\n"
                                 "from .models import OrderItem\n"
                                 "\n"
                                 "\n"
                                 "class OrderItemListView(ListView):\n"
                                 "    model = OrderItem\n"
                                 "    template_name = \"shop/orderitem_list.html\"\n"
                                 "    context_object_name = \"object_list\"\n"
                                 "    paginate_by = 25\n"
                                 "\n"
                                 "\n"
                                 "class OrderItemDetailView(DetailView):\n"
                                 "    model = OrderItem\n"
                                 "    template_name = \"shop/orderitem_detail.html\"\n"
                                 "\n"
                                 "\n"
                                 "class OrderItemCreateView(CreateView):\n"
                                 "    model = OrderItem\n"
                                 "    form_class = OrderItemForm\n"
                                 "    template_name = \"shop/orderitem_form.html\"\n"
                                 "\n"
                                 "    def get_success_url(self):\n"
                                 "        return reverse_lazy(\"shop:orderitem_list\")\n"
                                 "\n"
                                 "\n"
                                 "class OrderItemUpdateView(UpdateView):\n"
                                 "    model = OrderItem\n"
                                 "    form_class = OrderItemForm\n"
                                 "    template_name = \"shop/orderitem_form.html\"\n"
                                 "\n"
                                 "    def get_success_url(self):\n"
                                 "        return reverse_lazy(\"shop:orderitem_list\")\n"
                                 "\n"
                                 "\n"
                                 "class OrderItemDeleteView(DeleteView):\n"
                                 "    model = OrderItem\n"
                                 "    template_name = \"shop/orderitem_confirm_delete.html\"\n"
                                 "\n"
                                 "    def get_success_url(self):\n"
                                 "        return reverse_lazy(\"shop:orderitem_list\")\n";
    EXPECT_EQ(codegen::python::views_module(ctx), expected);
    // Fields play no part in the views.
    EXPECT_EQ(codegen::python::views_module(make("shop", "OrderItem")), expected);
}

// A module that holds a block holds its marker, as a line of its own.
TEST(Markers, EachBlockHoldsItsMarkerLine) {
    const auto ctx = make("shop", "OrderItem", {{"qty", "IntegerField"}});
    const std::pair<std::string, std::string> cases[] = {
        {codegen::python::model_class(ctx), "class OrderItem(models.Model):"},
        {codegen::python::admin_registration(ctx), "@admin.register(OrderItem)"},
        {codegen::python::views_module(ctx), "class OrderItemListView(ListView):"},
    };
    // The marker functions return the bare line, without newlines, and must agree with the literal
    // texts in the table. The loop below then looks for those same texts in the blocks, so marker
    // and block cannot drift apart unnoticed.
    EXPECT_EQ(codegen::python::model_class_marker(ctx), cases[0].second);
    EXPECT_EQ(codegen::python::admin_registration_marker(ctx), cases[1].second);
    EXPECT_EQ(codegen::python::views_module_marker(ctx), cases[2].second);
    for (const auto& [block, marker] : cases) {
        // The newline before the marker has to come from the block itself. model_class has its
        // class line first, so this works because the block starts with an empty line; dropping
        // that would fail here. The newlines also rule out a match within a longer line.
        EXPECT_NE(block.find("\n" + marker + "\n"), std::string::npos) << marker;
    }
}

// Known types are matched exactly; any other text is taken at its word,
// without arguments.
TEST(DjangoFieldExpr, UnknownTypesPassThroughWhole) {
    // The match is on the whole text and its case: charfield and CharFieldX both miss CharField,
    // so neither gets max_length. What misses is placed between "models." and "()" unchanged,
    // including spaces, colons or parentheses of its own, which is why CharField(max_length=50)
    // ends in a second pair.
    const std::pair<const char*, const char*> cases[] = {
        {"charfield", "models.charfield()"},
        {"CHARFIELD", "models.CHARFIELD()"},
        {"CharFieldX", "models.CharFieldX()"},
        {"Char", "models.Char()"},
        {"JSONField", "models.JSONField()"},
        {"UUIDField", "models.UUIDField()"},
        {"PositiveSmallIntegerField", "models.PositiveSmallIntegerField()"},
        {"ForeignKey:Author", "models.ForeignKey:Author()"},
        {"Text Field", "models.Text Field()"},
        {"CharField(max_length=50)", "models.CharField(max_length=50)()"},
        {"models.CharField", "models.models.CharField()"},
    };
    for (auto [type, expr] : cases) {
        // The field is named f in each case and no expected text holds that name on its own: the
        // expression depends on the type, and the caller writes the part before the equals sign.
        EXPECT_EQ(codegen::django_field::django_field_expr({"f", type}), expr) << type;
    }
}

} // namespace
