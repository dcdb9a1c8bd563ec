"""Child side of the harness: drives a generated interface like a browser.

Runs inside the project (current folder = project root, DJANGO_SETTINGS_MODULE
set). Pages are fetched through the project's real URL configuration with
Django's test client, CSRF checks enforced, and forms are filled from the HTML
that the pages render, as a browser would fill them.
"""

import sys

sys.dont_write_bytecode = True

import html
import warnings
from html.parser import HTMLParser

# Any variable that a page cannot resolve renders as this mark.
INVALID_MARK = "@@UNRESOLVED-TEMPLATE-VARIABLE@@"

VOID_TAGS = {"meta", "input", "br", "hr", "img", "link", "area", "base", "col", "source", "wbr"}


def start():
    import django
    from django.conf import settings

    django.setup()
    from django.test.utils import setup_test_environment

    # Adds 'testserver' to ALLOWED_HOSTS and records the templates each response used.
    setup_test_environment()
    for engine in settings.TEMPLATES:
        engine.setdefault("OPTIONS", {})["string_if_invalid"] = INVALID_MARK
    # A naive datetime stored under USE_TZ, or an unordered paginated list, shows as a RuntimeWarning.
    warnings.simplefilter("error", RuntimeWarning)
    return Browser()


class Form:
    def __init__(self, attrs):
        self.method = (attrs.get("method") or "get").lower()
        self.action = attrs.get("action")
        self.novalidate = "novalidate" in attrs
        self.fields = []  # dicts: name, tag, type, value, checked, options
        self.errors = {}  # field name -> messages shown before its field
        self.buttons = []

    def field(self, name):
        found = [f for f in self.fields if f["name"] == name]
        if not found:
            raise AssertionError(f"the form has no field {name!r}: "
                                 f"{[f['name'] for f in self.fields]}")
        return found[0]

    def names(self):
        return [f["name"] for f in self.fields]

    def data(self):
        """What a browser sends for the form as it stands."""
        data = {}
        for f in self.fields:
            if f["tag"] == "input" and f["type"] in ("checkbox", "radio"):
                if f["checked"]:
                    data[f["name"]] = f["value"] if f["value"] is not None else "on"
            elif f["tag"] == "select":
                chosen = [v for v, selected, _ in f["options"] if selected]
                data[f["name"]] = chosen[0] if chosen else (f["options"][0][0] if f["options"] else "")
            elif f["type"] not in ("submit", "button", "reset"):
                data[f["name"]] = f["value"] or ""
        return data


class Page(HTMLParser):
    """One rendered page: its links, forms, error lists and visible text."""

    def __init__(self, url, content):
        super().__init__(convert_charrefs=True)
        self.url = url
        self.content = content
        self.links = []  # (href, text)
        self.forms = []
        self.errorlists = []  # (messages, in a form?)
        self.text_parts = []
        self.title = ""
        self._stack = []
        self._link = None
        self._textarea = None
        self._select = None
        self._option = None
        self._errorlist = None
        self._pending_errors = []
        self._in_style = False
        self._in_title = False
        self.feed(content)
        self.close()
        if self._stack:
            raise AssertionError(f"{url}: unclosed elements {self._stack}")
        self.text = " ".join("".join(self.text_parts).split())

    # --- parsing
    def handle_starttag(self, tag, attrs):
        a = {k: (v if v is not None else "") for k, v in attrs}
        if tag not in VOID_TAGS:
            self._stack.append(tag)
        if tag == "a":
            self._link = [a.get("href"), []]
        elif tag == "form":
            self.forms.append(Form(a))
        elif tag == "style":
            self._in_style = True
        elif tag == "title":
            self._in_title = True
        elif tag == "ul" and "errorlist" in a.get("class", "").split():
            self._errorlist = []
        elif tag in ("input", "textarea", "select", "button"):
            self._form_control(tag, a)
        elif tag == "option" and self._select is not None:
            self._option = [a.get("value"), "selected" in a, []]

    def _form_control(self, tag, a):
        if not self.forms:
            raise AssertionError(f"{self.url}: <{tag}> outside any form")
        form = self.forms[-1]
        kind = a.get("type", "submit" if tag == "button" else "text").lower()
        if tag == "button" or kind == "submit":
            form.buttons.append(a)
            return
        field = {"name": a.get("name"), "tag": tag, "type": kind, "value": a.get("value"),
                 "checked": "checked" in a, "options": [], "attrs": a}
        if field["name"] is None:
            raise AssertionError(f"{self.url}: form control without a name: {a}")
        form.fields.append(field)
        if self._pending_errors:
            form.errors[field["name"]] = self._pending_errors
            self._pending_errors = []
        if tag == "textarea":
            self._textarea = field
            field["value"] = ""
        elif tag == "select":
            self._select = field

    def handle_endtag(self, tag):
        if tag in VOID_TAGS:
            return
        if not self._stack or self._stack[-1] != tag:
            raise AssertionError(f"{self.url}: </{tag}> closes {self._stack[-1:] or 'nothing'}")
        self._stack.pop()
        if tag == "a" and self._link:
            self.links.append((self._link[0], " ".join("".join(self._link[1]).split())))
            self._link = None
        elif tag == "style":
            self._in_style = False
        elif tag == "title":
            self._in_title = False
        elif tag == "ul" and self._errorlist is not None:
            self.errorlists.append(self._errorlist)
            self._pending_errors = self._errorlist
            self._errorlist = None
        elif tag == "textarea":
            self._textarea = None
        elif tag == "select":
            self._select = None
        elif tag == "option" and self._option is not None:
            value, selected, text = self._option
            text = "".join(text).strip()
            self._select["options"].append((value if value is not None else text, selected, text))
            self._option = None

    def handle_data(self, data):
        if self._in_style:
            return
        if self._in_title:
            self.title += data
            return
        if self._link is not None:
            self._link[1].append(data)
        if self._textarea is not None:
            # Django starts a textarea's content with a line feed that browsers drop.
            self._textarea["value"] += data[1:] if not self._textarea["value"] and data.startswith("\n") else data
        if self._option is not None:
            self._option[2].append(data)
        if self._errorlist is not None and self._stack[-1:] == ["li"]:
            self._errorlist.append(data.strip())
        self.text_parts.append(data)

    # --- queries
    def link(self, text):
        """The href of the one link labelled `text`."""
        found = [href for href, label in self.links if label == text]
        if len(found) != 1:
            raise AssertionError(f"{self.url}: expected one link {text!r}, found {len(found)} "
                                 f"among {self.links}")
        return found[0]

    def hrefs(self, text):
        return [href for href, label in self.links if label == text]

    def form(self):
        if len(self.forms) != 1:
            raise AssertionError(f"{self.url}: expected one form, found {len(self.forms)}")
        return self.forms[0]

    def has(self, text):
        return text in self.text

    def expect(self, *texts):
        for t in texts:
            if t not in self.text:
                raise AssertionError(f"{self.url}: {t!r} not shown in page text:\n{self.text}")

    def expect_not(self, *texts):
        for t in texts:
            if t in self.text:
                raise AssertionError(f"{self.url}: {t!r} unexpectedly shown:\n{self.text}")


class Browser:
    def __init__(self):
        from django.test import Client

        self.client = Client(enforce_csrf_checks=True)
        self.pages = 0

    def _check_response(self, url, response, templates):
        if response.status_code != 200:
            raise AssertionError(f"GET {url}: status {response.status_code}\n"
                                 f"{response.content.decode(errors='replace')[:2000]}")
        if not response["Content-Type"].startswith("text/html"):
            raise AssertionError(f"GET {url}: content type {response['Content-Type']}")
        content = response.content.decode("utf-8")
        if INVALID_MARK in content:
            raise AssertionError(f"GET {url}: a template variable did not resolve:\n{content}")
        for syntax in ("{{", "}}", "{%", "%}"):
            if syntax in content:
                raise AssertionError(f"GET {url}: template syntax {syntax!r} left in the page:\n{content}")
        used = [t.name for t in response.templates]
        for name in templates:
            if name not in used:
                raise AssertionError(f"GET {url}: template {name} not used; used {used}")
        return content

    def get(self, url, templates=(), check_links=True):
        """GETs a page that must render, and every page it links to."""
        response = self.client.get(url)
        page = Page(url, self._check_response(url, response, templates))
        self.pages += 1
        if check_links:
            for href, label in page.links:
                if not href or not href.startswith("/"):
                    raise AssertionError(f"{url}: link {label!r} has href {href!r}")
                linked = self.client.get(href)
                self._check_response(href, linked, ())
                Page(href, linked.content.decode("utf-8"))
                self.pages += 1
        return page

    def admin_pages(self, app, model, pk):
        """The admin registration: changelist, add and change pages render for a superuser.

        Admin templates are Django's own, which rely on unresolved variables
        rendering empty, so only the status is checked here.
        """
        from django.contrib.auth import get_user_model

        user = get_user_model().objects.create_superuser("admin", "admin@example.com", "pw")
        self.client.force_login(user)
        try:
            for path in ("", "add/", f"{pk}/change/"):
                url = f"/admin/{app}/{model.lower()}/{path}"
                response = self.client.get(url)
                if response.status_code != 200:
                    raise AssertionError(f"GET {url}: status {response.status_code}")
                self.pages += 1
        finally:
            self.client.logout()
            user.delete()

    def submit(self, page, values=None):
        """Fills the page's form like a browser (True/False tick a checkbox) and posts it."""
        form = page.form()
        if form.method != "post":
            raise AssertionError(f"{page.url}: form method {form.method}")
        data = form.data()
        if "csrfmiddlewaretoken" not in data:
            raise AssertionError(f"{page.url}: the form carries no CSRF token")
        for name, value in (values or {}).items():
            field = form.field(name)
            if value is True or value is False:
                if field["type"] != "checkbox":
                    raise AssertionError(f"{page.url}: {name} is no checkbox: {field}")
                if value:
                    data[name] = field["value"] if field["value"] is not None else "on"
                else:
                    data.pop(name, None)
            elif field["tag"] == "select":
                allowed = [v for v, _, _ in field["options"]]
                if value not in allowed:
                    raise AssertionError(f"{page.url}: {value!r} not among the options of {name}: {allowed}")
                data[name] = value
            else:
                data[name] = value
        return self.client.post(form.action or page.url, data)

    def post_expect_redirect(self, page, values, to):
        response = self.submit(page, values)
        if response.status_code != 302:
            body = response.content.decode(errors="replace")
            errors = Page(page.url, body).errorlists if response.status_code == 200 else body[:2000]
            raise AssertionError(f"POST {page.url}: status {response.status_code}, expected a "
                                 f"redirect to {to}; errors: {errors}")
        if response["Location"] != to:
            raise AssertionError(f"POST {page.url}: redirect to {response['Location']}, expected {to}")

    def post_expect_form_again(self, page, values, templates=()):
        """An invalid POST: the form comes back with status 200 and its error lists."""
        response = self.submit(page, values)
        url = f"POST {page.url}"
        again = Page(url, self._check_response(url, response, templates))
        if not again.errorlists:
            raise AssertionError(f"{url}: no error list shown:\n{again.content}")
        return again


def text_of(value):
    return html.unescape(str(value))


class Crud:
    """Labels, URLs and templates of one generated model, and its standard walk."""

    def __init__(self, browser, list_url, app, model, singular, plural, plural_lower):
        self.b = browser
        self.list_url = list_url
        self.app = app
        self.model = model
        self.slug = model.lower()
        self.singular = singular
        self.plural = plural
        self.plural_lower = plural_lower

    def template(self, page):
        return [f"{self.app}/{self.slug}_{page}.html", f"{self.app}/base.html"]

    def model_class(self):
        from django.apps import apps

        return apps.get_model(self.app, self.model)

    def list_page(self, count):
        page = self.b.get(self.list_url, self.template("list"))
        page.expect(self.plural, f"Browse and manage all {self.plural_lower}.")
        if page.title != self.plural:
            raise AssertionError(f"list title {page.title!r}")
        page.link(f"New {self.singular}")
        if count == 0:
            page.expect(f"No {self.plural_lower} yet.")
            if page.link("Create the first one") != self.list_url + "create/":
                raise AssertionError(f"'Create the first one' leads to {page.link('Create the first one')}")
            if page.hrefs("View"):
                raise AssertionError("empty list shows rows")
        else:
            page.expect_not(f"No {self.plural_lower} yet.")
            if len(page.hrefs("View")) != count or len(page.hrefs("Edit")) != count \
                    or len(page.hrefs("Delete")) != count:
                raise AssertionError(f"{self.list_url}: expected {count} rows: {page.links}")
        if self.model_class().objects.count() != count:
            raise AssertionError(f"expected {count} records in the database")
        return page

    def create_form(self, list_page):
        page = self.b.get(list_page.link(f"New {self.singular}"), self.template("form"))
        page.expect(f"Create {self.singular}", "Fill in the details below.")
        if page.title != f"New {self.singular}":
            raise AssertionError(f"create form title {page.title!r}")
        if not page.form().novalidate:
            raise AssertionError("form lacks novalidate")
        if page.link("Cancel") != self.list_url:
            raise AssertionError("Cancel does not lead to the list")
        return page

    def record_pk(self, list_page, row):
        href = list_page.hrefs("View")[row]
        return int(href.rstrip("/").rsplit("/", 1)[1])

    def detail(self, list_page, row, shown):
        href = list_page.hrefs("View")[row]
        pk = self.record_pk(list_page, row)
        if href != f"{self.list_url}{pk}/":
            raise AssertionError(f"View link {href}")
        page = self.b.get(href, self.template("detail"))
        page.expect(f"{self.singular} detail", "ID", *map(text_of, shown))
        if page.title != f"{self.singular} #{pk}":
            raise AssertionError(f"detail title {page.title!r}")
        if page.link("Back to list") != self.list_url:
            raise AssertionError("Back to list")
        if page.link("Edit") != f"{self.list_url}{pk}/update/" or \
                page.link("Delete") != f"{self.list_url}{pk}/delete/":
            raise AssertionError(f"detail links {page.links}")
        return page

    def update_form(self, detail_page, pk):
        href = detail_page.link("Edit")
        if href != f"{self.list_url}{pk}/update/":
            raise AssertionError(f"Edit link {href}")
        page = self.b.get(href, self.template("form"))
        page.expect(f"Edit {self.singular}", "Update this record.")
        if page.title != f"Edit {self.singular}":
            raise AssertionError(f"update form title {page.title!r}")
        return page

    def delete(self, from_page, pk, shown_name):
        href = from_page.link("Delete")
        if href != f"{self.list_url}{pk}/delete/":
            raise AssertionError(f"Delete link {href}")
        page = self.b.get(href, self.template("confirm_delete"))
        page.expect(f"Delete {self.singular}", "This action cannot be undone.",
                    f"Are you sure you want to delete {shown_name}?")
        if page.title != f"Delete {self.singular}":
            raise AssertionError(f"delete title {page.title!r}")
        if page.link("Cancel") != f"{self.list_url}{pk}/":
            raise AssertionError("Cancel on the confirmation page does not lead to the detail page")
        self.b.post_expect_redirect(page, {}, self.list_url)

    def walk(self, create, update, invalid=None, expect_errors=None, shown_create=None,
             shown_update=None, stored_create=None, stored_update=None, existing=0):
        """Empty list, create (invalid, then valid), list, detail, update, delete, empty list.

        `existing` records of other walks may stand in the list; they are left alone.
        """
        shown_create = shown_create if shown_create is not None else \
            [v for v in create.values() if isinstance(v, str)]
        shown_update = shown_update if shown_update is not None else \
            [v for v in update.values() if isinstance(v, str)]
        page = self.list_page(existing)
        form = self.create_form(page)
        if invalid is not None:
            again = self.b.post_expect_form_again(form, invalid, self.template("form"))
            again.expect(f"Create {self.singular}")
            for name, messages in (expect_errors or {}).items():
                got = again.form().errors.get(name)
                if got != messages:
                    raise AssertionError(f"errors of {name}: {got}, expected {messages}; "
                                         f"all: {again.form().errors}")
            self.list_page(existing)
        self.b.post_expect_redirect(form, create, self.list_url)

        page = self.list_page(existing + 1)
        page.expect(*map(text_of, shown_create))
        pk = max(self.record_pk(page, i) for i in range(existing + 1))
        row = [self.record_pk(page, i) for i in range(existing + 1)].index(pk)
        record = self.model_class().objects.get(pk=pk)
        self.check_stored(record, stored_create)
        detail = self.detail(page, row, shown_create)

        form = self.update_form(detail, pk)
        for name, value in create.items():
            field = form.form().field(name)
            if isinstance(value, bool):
                if field["checked"] != value:
                    raise AssertionError(f"update form: {name} checked={field['checked']}")
            elif field["tag"] == "select":
                if [v for v, selected, _ in field["options"] if selected] != [value]:
                    raise AssertionError(f"update form: {name} options {field['options']}")
            elif field["value"] not in (value, value + ":00"):  # times come back with seconds
                raise AssertionError(f"update form: {name} holds {field['value']!r}, not {value!r}")
        self.b.post_expect_redirect(form, update, self.list_url)
        page = self.list_page(existing + 1)
        page.expect(*map(text_of, shown_update))
        record = self.model_class().objects.get(pk=pk)
        self.check_stored(record, stored_update)
        detail = self.detail(page, row, shown_update)

        self.delete(detail, pk, str(record))
        self.list_page(existing)
        return pk

    @staticmethod
    def check_stored(record, stored):
        for name, value in (stored or {}).items():
            got = getattr(record, name)
            if got != value:
                raise AssertionError(f"stored {name} = {got!r}, expected {value!r}")
