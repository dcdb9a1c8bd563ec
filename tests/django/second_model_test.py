"""A second model added to an existing app with the generate items.

After `scaffold blog Post`, a user adds Comment to the same app with
`generate model`, `generate view`, `generate form` and `generate template
--force`. The generated urls.py routes only the first model and no generate
item writes URLs, so the test wires Comment the way a user would: it appends
Comment's five routes to blog/urls.py under the prefix "comments/", keeping
the app's namespace "blog" that the generated views reverse
("blog:comment_list"). Both models then work side by side: Post under /blog/,
Comment under /blog/comments/.

Limit of the generated code: base.html is one page per app and `generate
template` refuses it without --force, so adding the second model's pages
rewrites it with the second model's label: the header of every page of the
app, Post's included, then reads "Comments / blog". The test asserts that.
"""

import sys

sys.dont_write_bytecode = True

import os
import unittest

import harness

COMMENT_ROUTES = '''
# Comment, added to the app later: its routes sit beside Post's in the same namespace.
from .views import (
    CommentCreateView,
    CommentDeleteView,
    CommentDetailView,
    CommentListView,
    CommentUpdateView,
)

urlpatterns += [
    path("comments/", CommentListView.as_view(), name="comment_list"),
    path("comments/create/", CommentCreateView.as_view(), name="comment_create"),
    path("comments/<int:pk>/", CommentDetailView.as_view(), name="comment_detail"),
    path("comments/<int:pk>/update/", CommentUpdateView.as_view(), name="comment_update"),
    path("comments/<int:pk>/delete/", CommentDeleteView.as_view(), name="comment_delete"),
]
'''


class SecondModelTest(unittest.TestCase):
    def test_second_model_beside_the_first(self):
        p = harness.Project(self)
        out = p.brund("scaffold", "blog", "Post", "title:CharField", "content:TextField")
        url = p.follow_next_steps(out)
        p.check()
        p.drive(__file__, "first_post", url)

        pages = p.path("blog", "templates", "blog")
        post_pages = {name: p.read(pages, name) for name in os.listdir(pages) if name != "base.html"}
        app_folder = p.path("blog")
        fields = ("author:CharField", "body:TextField")
        self.assertEqual(p.brund("generate", "model", "blog", "Comment", *fields, cwd=app_folder),
                         "\u2705 Model 'Comment' generated\n")
        self.assertEqual(p.brund("generate", "view", "blog", "Comment", cwd=app_folder),
                         "\u2705 Views for 'Comment' generated\n")
        self.assertEqual(p.brund("generate", "form", "blog", "Comment", cwd=app_folder),
                         "\u2705 Form 'Comment' generated\n")
        refused = p.run([harness.brund_binary(), "generate", "template", "blog", "Comment", *fields],
                        cwd=app_folder, status=1)
        self.assertIn(os.path.join(pages, "base.html"), refused.stderr)
        out = p.brund("generate", "template", "--force", "blog", "Comment", *fields,
                      cwd=app_folder)
        self.assertTrue(out.startswith("\u2705 Templates for 'Comment' generated\n"), out)
        for name, text in post_pages.items():
            self.assertEqual(p.read(pages, name), text, f"{name} changed")
        self.assertIn("Comments", p.read(pages, "base.html"))

        p.append(os.path.join("blog", "urls.py"), COMMENT_ROUTES)
        # The app is installed and included already: only the migration step is left to do.
        self.assertEqual(p.follow_next_steps(out), url)
        self.assertTrue(os.path.isfile(p.path("blog", "migrations", "0002_comment.py")))
        p.check()
        p.drive(__file__, "side_by_side", url)


def posts(b, url):
    from browser import Crud

    return Crud(b, url, "blog", "Post", "Post", "Posts", "posts")


def first_post(b, url):
    crud = posts(b, url)
    page = crud.list_page(0)
    page.expect("Posts / blog")
    b.post_expect_redirect(crud.create_form(page),
                           {"title": "Kept", "content": "Stays while Comment is added"}, url)
    crud.list_page(1).expect("Kept")


def side_by_side(b, url):
    from browser import Crud

    crud = posts(b, url)
    comments = Crud(b, url + "comments/", "blog", "Comment", "Comment", "Comments", "comments")
    page = crud.list_page(1)
    page.expect("Kept")
    page.expect("Comments / blog")  # base.html now carries the second model's label
    page.expect_not("Posts / blog")
    comments.walk(
        create={"author": "Ann", "body": "Nice post"},
        update={"author": "Ann B.", "body": "Very nice post"},
        invalid={"author": "", "body": "Only a body"},
        expect_errors={"author": ["This field is required."]},
        stored_create={"author": "Ann", "body": "Nice post"},
        stored_update={"author": "Ann B.", "body": "Very nice post"},
    )
    comments.list_page(0).expect("Comments / blog")
    crud.walk(
        create={"title": "Second", "content": "Body"},
        update={"title": "Second, edited", "content": "Body 2"},
        invalid={"title": "", "content": "x"},
        expect_errors={"title": ["This field is required."]},
        existing=1,
    )
    crud.list_page(1).expect("Kept")


if __name__ == "__main__":
    harness.main(globals())
