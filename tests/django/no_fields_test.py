"""A model without fields: the records only have their primary key.

Limit of the generated code: the form of a model without fields has no input,
so no POST can be invalid and the create form's error list cannot be shown;
the test asserts that an empty POST creates a record instead. The list shows
the record's text form under the "Summary" column.

Limit of the generated code: the list page has no controls for moving between
pages, so with more records than the view's page size (25) the older ones are
not reachable from the list; the test asserts that only 25 rows show and that
no link leads further.
"""

import sys

sys.dont_write_bytecode = True

import unittest

import harness


class NoFieldsTest(unittest.TestCase):
    def test_scaffold_without_fields(self):
        p = harness.Project(self)
        deep = p.subfolder("docs", "notes")
        out = p.brund("scaffold", "notes", "Note", cwd=deep)
        self.assertIn("      create  notes/models.py\n", out)
        url = p.follow_next_steps(out)
        p.check()
        p.drive(__file__, "walk", url)


def walk(b, url):
    from browser import Crud

    notes = Crud(b, url, "notes", "Note", "Note", "Notes", "notes")
    page = notes.list_page(0)
    form = notes.create_form(page)
    if form.form().names() != ["csrfmiddlewaretoken"]:
        raise AssertionError(f"form fields {form.form().names()}")
    pk = notes.walk(create={}, update={}, shown_create=["Note object"],
                    shown_update=["Note object"])
    # A second record gets a new key, and both show in the list, newest first.
    page = notes.list_page(0)
    b.post_expect_redirect(notes.create_form(page), {}, url)
    b.post_expect_redirect(notes.create_form(page), {}, url)
    page = notes.list_page(2)
    page.expect("ID Summary")
    page.expect(f"Note object ({pk + 1})", f"Note object ({pk + 2})")
    if [notes.record_pk(page, i) for i in range(2)] != [pk + 2, pk + 1]:
        raise AssertionError(f"order {page.links}")

    notes.model_class().objects.bulk_create(notes.model_class()() for _ in range(24))
    page = b.get(url, notes.template("list"))
    if len(page.hrefs("View")) != 25 or any("page=" in href for href, _ in page.links):
        raise AssertionError(f"page of 26 records: {len(page.hrefs('View'))} rows, {page.links}")
    b.get(url + "?page=2", notes.template("list")).expect(f"Note object ({pk + 1})")


if __name__ == "__main__":
    harness.main(globals())
