"""One model with every field type that brund knows, end to end.

Limit of the generated code: the ForeignKey type always refers to the model
itself and is required (no null, no blank), so the interface can never create
the first record: its select offers no choice, and the create form comes back
with "This field is required." for it. The test asserts exactly that, then
puts a first record, referring to itself, into the database behind the
interface's back, and drives the rest of the interface with a second record
that refers to the first.
"""

import sys

sys.dont_write_bytecode = True

import unittest

import harness

FIELDS = [
    ("name", "CharField"), ("body", "TextField"), ("slug", "SlugField"),
    ("email", "EmailField"), ("website", "URLField"), ("count", "IntegerField"),
    ("rank", "SmallIntegerField"), ("big", "BigIntegerField"),
    ("stock", "PositiveIntegerField"), ("ratio", "FloatField"), ("price", "DecimalField"),
    ("active", "BooleanField"), ("day", "DateField"), ("at_time", "TimeField"),
    ("moment", "DateTimeField"), ("parent", "ForeignKey"),
]


class AllFieldTypesTest(unittest.TestCase):
    def test_every_known_field_type_works_in_django(self):
        p = harness.Project(self)
        out = p.brund("scaffold", "catalog", "Sample", *(f"{n}:{t}" for n, t in FIELDS))
        url = p.follow_next_steps(out)
        p.check()
        p.drive(__file__, "walk", url)


VALID = {
    "name": "Widget", "body": "A longer text", "slug": "widget-1", "email": "a@example.com",
    "website": "https://example.com/w", "count": "42", "rank": "-3", "big": "9000000000",
    "stock": "7", "ratio": "1.5", "price": "12.34", "active": True, "day": "2024-01-02",
    "at_time": "12:34", "moment": "2024-01-02 12:34",
}


def walk(b, url):
    import datetime
    from decimal import Decimal

    from browser import Crud

    samples = Crud(b, url, "catalog", "Sample", "Sample", "Samples", "samples")
    page = samples.list_page(0)
    form = samples.create_form(page)
    names = form.form().names()
    if names != ["csrfmiddlewaretoken"] + [n for n, _ in FIELDS]:
        raise AssertionError(f"form fields {names}")
    parent = form.form().field("parent")
    if parent["tag"] != "select" or [v for v, _, _ in parent["options"]] != [""]:
        raise AssertionError(f"parent select offers {parent['options']}")

    # Wrong input in every field that can hold wrong input.
    bad = {"name": "", "body": "", "slug": "not a slug!", "email": "nope", "website": "nope",
           "count": "x", "rank": "1e3", "big": "1.5", "stock": "-1", "ratio": "x",
           "price": "123456789.123", "day": "2024-13-01", "at_time": "25:00",
           "moment": "yesterday"}
    again = b.post_expect_form_again(form, bad, samples.template("form"))
    wrong = set(again.form().errors)
    expected = set(bad) | {"parent"}
    if wrong != expected:
        raise AssertionError(f"fields with errors {sorted(wrong)}, expected {sorted(expected)}")
    if again.form().errors["email"] != ["Enter a valid email address."] or \
            again.form().errors["count"] != ["Enter a whole number."]:
        raise AssertionError(f"errors {again.form().errors}")

    # Every field filled: only the self-referring ForeignKey is still missing.
    again = b.post_expect_form_again(form, VALID, samples.template("form"))
    if again.form().errors != {"parent": ["This field is required."]}:
        raise AssertionError(f"errors {again.form().errors}")
    samples.list_page(0)

    # The first record, behind the interface's back, referring to itself.
    from django.utils import timezone

    samples.model_class().objects.create(
        id=1, parent_id=1, name="Seed", body="Seed body", slug="seed", email="s@example.com",
        website="https://example.com/s", count=1, rank=1, big=1, stock=1, ratio=0.5,
        price=Decimal("1.00"), active=False, day=datetime.date(2023, 5, 6),
        at_time=datetime.time(8, 0),
        moment=datetime.datetime(2023, 5, 6, 8, 0, tzinfo=timezone.utc))

    b.admin_pages("catalog", "Sample", 1)

    utc = timezone.utc
    update = {"name": "Gadget", "body": "Other text", "slug": "gadget", "email": "b@example.org",
              "website": "http://example.org/", "count": "-5", "rank": "32767",
              "big": "-9000000000", "stock": "0", "ratio": "2.25", "price": "99999999.99",
              "active": False, "day": "2025-12-31", "at_time": "23:59",
              "moment": "2025-12-31 23:59", "parent": "1"}
    samples.walk(
        create={**VALID, "parent": "1"},
        update=update,
        shown_create=["Widget", "A longer text", "widget-1", "a@example.com",
                      "https://example.com/w", "42", "-3", "9000000000", "1.5", "12.34",
                      "True", "Jan. 2, 2024", "12:34 p.m.", "Jan. 2, 2024, 12:34 p.m.",
                      "Sample object (1)"],
        shown_update=["Gadget", "Other text", "b@example.org", "-9000000000", "2.25",
                      "99999999.99", "False", "Dec. 31, 2025", "11:59 p.m."],
        stored_create={"name": "Widget", "slug": "widget-1", "count": 42, "rank": -3,
                       "big": 9000000000, "stock": 7, "ratio": 1.5, "price": Decimal("12.34"),
                       "active": True, "day": datetime.date(2024, 1, 2),
                       "at_time": datetime.time(12, 34),
                       "moment": datetime.datetime(2024, 1, 2, 12, 34, tzinfo=utc),
                       "parent_id": 1},
        stored_update={"name": "Gadget", "count": -5, "rank": 32767, "big": -9000000000,
                       "stock": 0, "ratio": 2.25, "price": Decimal("99999999.99"),
                       "active": False, "day": datetime.date(2025, 12, 31),
                       "at_time": datetime.time(23, 59),
                       "moment": datetime.datetime(2025, 12, 31, 23, 59, tzinfo=utc)},
        existing=1,
    )

    # The seed goes through the interface too, and the list is empty again.
    page = samples.list_page(1)
    detail = samples.detail(page, 0, ["Seed", "Sample object (1)"])
    samples.delete(detail, 1, "Sample object (1)")
    samples.list_page(0)


if __name__ == "__main__":
    harness.main(globals())
