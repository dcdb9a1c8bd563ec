#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/django_field.hpp"
#include "codegen/python.hpp"
#include "context.hpp"
#include "generators/form.hpp"
#include "generators/urls.hpp"

namespace {

using codegen::python::pascal_case;

context::ScaffoldContext make_ctx(std::string app, std::string model,
                                  std::vector<field::Field> fields = {}) {
    std::string lower = model;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return {std::move(app), std::move(model), std::move(lower), std::move(fields), "/p", false};
}

TEST(PascalCase, SplitsAtUnderscoresAndCapitalizesEachPiece) {
    const std::pair<const char*, const char*> cases[] = {
        {"blog", "Blog"},    {"my_shop", "MyShop"}, {"_x", "X"}, {"a__b", "AB"},
        {"shop_2", "Shop2"}, {"v2_api", "V2Api"},   {"_", ""},   {"__", ""},
        {"x_", "X"},         {"aBc_dEf", "ABcDEf"},
    };
    for (auto [label, expected] : cases) EXPECT_EQ(pascal_case(label), expected) << label;
}

TEST(AppConfig, WholeTextForBlog) {
    EXPECT_EQ(codegen::python::app_config(make_ctx("blog", "Post")),
              "from django.apps import AppConfig\n"
              "\n"
              "\n"
              "class BlogConfig(AppConfig):\n"
              "    default_auto_field = 'django.db.models.BigAutoField'\n"
              "    name = 'blog'\n");
}

TEST(AppConfig, ClassNameFollowsPascalCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"my_shop", "class MyShopConfig(AppConfig):\n"},
        {"_x", "class XConfig(AppConfig):\n"},
        {"a__b", "class ABConfig(AppConfig):\n"},
        {"shop_2", "class Shop2Config(AppConfig):\n"},
        {"__", "class Config(AppConfig):\n"},
    };
    for (auto [app, line] : cases) {
        const std::string text = codegen::python::app_config(make_ctx(app, "Post"));
        EXPECT_NE(text.find(line), std::string::npos) << app;
        EXPECT_TRUE(text.ends_with("    name = '" + std::string(app) + "'\n")) << app;
    }
}

TEST(ModelBlocks, PostWithoutFields) {
    const auto ctx = make_ctx("blog", "Post");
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

TEST(ModelBlocks, PostWithTwoFields) {
    const auto ctx = make_ctx("blog", "Post", {{"title", "CharField"}, {"body", "TextField"}});
    EXPECT_EQ(codegen::python::model_class(ctx), "\n"
                                                 "class Post(models.Model):\n"
                                                 "    title = models.CharField(max_length=255)\n"
                                                 "    body = models.TextField()\n"
                                                 "\n"
                                                 "    class Meta:\n"
                                                 "        ordering = ['-pk']\n");
    EXPECT_NE(codegen::python::admin_registration(ctx).find(
                  "\n    list_display = ('id', 'title', 'body')\n"),
              std::string::npos);
}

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
            codegen::python::admin_registration(make_ctx("blog", "Post", c.fields));
        EXPECT_NE(admin.find("    list_display = " + std::string(c.columns) + "\n"),
                  std::string::npos)
            << c.columns;
    }
    const std::string block =
        codegen::python::model_class(make_ctx("blog", "Post", {{"rating", "Stars"}}));
    EXPECT_NE(block.find("\n    rating = models.Stars()\n"), std::string::npos);
}

TEST(ViewsModule, OrderItemInShopWholeText) {
    const auto ctx = make_ctx("shop", "OrderItem", {{"qty", "IntegerField"}});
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
    // Fields play no part in the views, and building twice gives the same text.
    EXPECT_EQ(codegen::python::views_module(make_ctx("shop", "OrderItem")), expected);
    EXPECT_EQ(codegen::python::model_class(ctx), codegen::python::model_class(ctx));
}

TEST(DjangoFieldExpr, EveryKnownTypeAndThePassThrough) {
    const std::pair<const char*, const char*> cases[] = {
        {"CharField", "models.CharField(max_length=255)"},
        {"TextField", "models.TextField()"},
        {"SlugField", "models.SlugField(max_length=255)"},
        {"EmailField", "models.EmailField()"},
        {"URLField", "models.URLField()"},
        {"IntegerField", "models.IntegerField()"},
        {"SmallIntegerField", "models.SmallIntegerField()"},
        {"BigIntegerField", "models.BigIntegerField()"},
        {"PositiveIntegerField", "models.PositiveIntegerField()"},
        {"FloatField", "models.FloatField()"},
        {"DecimalField", "models.DecimalField(max_digits=10, decimal_places=2)"},
        {"BooleanField", "models.BooleanField(default=False)"},
        {"DateField", "models.DateField()"},
        {"TimeField", "models.TimeField()"},
        {"DateTimeField", "models.DateTimeField()"},
        {"ForeignKey", "models.ForeignKey('self', on_delete=models.CASCADE)"},
        // Not in the table: passed through whole, without arguments.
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
        EXPECT_EQ(codegen::django_field::django_field_expr({"f", type}), expr) << type;
    }
}

TEST(FormBlock, PostIsExactly150Bytes) {
    const std::string block = generators::form::form_block(make_ctx("blog", "Post"));
    EXPECT_EQ(block, "\nfrom django import forms\nfrom .models import Post\n\n\n"
                     "class PostForm(forms.ModelForm):\n    class Meta:\n        model = Post\n"
                     "        fields = '__all__'\n");
    EXPECT_EQ(block.size(), 150u);
}

TEST(UrlsModule, BlogPostIsExactly533Bytes) {
    const std::string text = generators::urls::urls_module(make_ctx("blog", "Post"));
    EXPECT_EQ(text,
              "from django.urls import path\n"
              "\n"
              "from .views import (\n"
              "    PostCreateView,\n"
              "    PostDeleteView,\n"
              "    PostDetailView,\n"
              "    PostListView,\n"
              "    PostUpdateView,\n"
              ")\n"
              "\n"
              "app_name = \"blog\"\n"
              "\n"
              "urlpatterns = [\n"
              "    path(\"\", PostListView.as_view(), name=\"post_list\"),\n"
              "    path(\"create/\", PostCreateView.as_view(), name=\"post_create\"),\n"
              "    path(\"<int:pk>/\", PostDetailView.as_view(), name=\"post_detail\"),\n"
              "    path(\"<int:pk>/update/\", PostUpdateView.as_view(), name=\"post_update\"),\n"
              "    path(\"<int:pk>/delete/\", PostDeleteView.as_view(), name=\"post_delete\"),\n"
              "]\n");
    EXPECT_EQ(text.size(), 533u);
}

TEST(UrlsModule, OrderItemInMyShop) {
    const std::string text = generators::urls::urls_module(make_ctx("my_shop", "OrderItem"));
    EXPECT_NE(text.find("\napp_name = \"my_shop\"\n"), std::string::npos);
    for (const char* name : {"list", "create", "detail", "update", "delete"}) {
        EXPECT_NE(text.find("name=\"orderitem_" + std::string(name) + "\""), std::string::npos);
    }
    EXPECT_NE(text.find("    OrderItemCreateView,\n"), std::string::npos);
    EXPECT_NE(text.find("    OrderItemUpdateView,\n)\n"), std::string::npos);
}

} // namespace
