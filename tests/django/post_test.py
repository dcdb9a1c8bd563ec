"""Post with a title and a content: the plain two-field stack, end to end."""

import sys

sys.dont_write_bytecode = True

import os
import unittest

import harness


class PostTest(unittest.TestCase):
    def test_scaffold_serves_the_whole_interface(self):
        p = harness.Project(self)
        out = p.brund("scaffold", "blog", "Post", "title:CharField", "content:TextField")
        self.assertIn("\u2705 Scaffolded Post in app 'blog'\n", out)
        url = p.follow_next_steps(out)
        self.assertEqual(url, "/blog/")
        self.assertTrue(os.path.isfile(p.path("blog", "migrations", "0001_initial.py")))
        p.check()
        p.drive(__file__, "walk", url)


def walk(b, url):
    from browser import Crud

    posts = Crud(b, url, "blog", "Post", "Post", "Posts", "posts")
    posts.walk(
        create={"title": "First post", "content": "Hello & welcome <b>all</b>"},
        update={"title": "First post, edited", "content": "Changed text"},
        invalid={"title": "", "content": ""},
        expect_errors={"title": ["This field is required."],
                       "content": ["This field is required."]},
        stored_create={"title": "First post", "content": "Hello & welcome <b>all</b>"},
        stored_update={"title": "First post, edited", "content": "Changed text"},
    )
    # The header shows the model's plural label and the app label.
    page = posts.list_page(0)
    page.expect("Posts / blog")


if __name__ == "__main__":
    harness.main(globals())
