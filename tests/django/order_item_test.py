"""A multi-word model (OrderItem) in an app label with an underscore (my_shop),
scaffolded from the project's settings folder, below the project root."""

import sys

sys.dont_write_bytecode = True

import os
import unittest

import harness


class OrderItemTest(unittest.TestCase):
    def test_multi_word_model_in_underscored_app(self):
        p = harness.Project(self)
        out = p.brund("scaffold", "my_shop", "OrderItem", "product_name:CharField",
                      "quantity:PositiveIntegerField", "is_gift:BooleanField",
                      cwd=p.path(harness.SETTINGS_PACKAGE))
        self.assertIn("      create  my_shop/templates/my_shop/orderitem_list.html\n", out)
        self.assertTrue(os.path.isfile(p.path("my_shop", "apps.py")))
        self.assertFalse(os.path.exists(p.path(harness.SETTINGS_PACKAGE, "my_shop")))
        url = p.follow_next_steps(out)
        self.assertEqual(url, "/my_shop/")
        p.check()
        p.drive(__file__, "walk", url)


def walk(b, url):
    from django.apps import apps

    from browser import Crud

    config = apps.get_app_config("my_shop")
    if type(config).__name__ != "MyShopConfig":
        raise AssertionError(f"app config {type(config).__name__}")
    items = Crud(b, url, "my_shop", "OrderItem", "Order Item", "Order Items", "order items")
    items.walk(
        create={"product_name": "Teapot", "quantity": "3", "is_gift": True},
        update={"product_name": "Teapot XL", "quantity": "0", "is_gift": False},
        invalid={"product_name": "", "quantity": "-1", "is_gift": True},
        expect_errors={"product_name": ["This field is required."],
                       "quantity": ["Ensure this value is greater than or equal to 0."]},
        shown_create=["Product Name", "Quantity", "Is Gift", "Teapot", "3", "True"],
        shown_update=["Teapot XL", "0", "False"],
        stored_create={"product_name": "Teapot", "quantity": 3, "is_gift": True},
        stored_update={"product_name": "Teapot XL", "quantity": 0, "is_gift": False},
    )
    items.list_page(0).expect("Order Items / my_shop")


if __name__ == "__main__":
    harness.main(globals())
