"""The generated pages in headless Chromium, over `manage.py runserver`.

The whole road of a user: startproject, brund scaffold, the printed next
steps, the development server and a browser. Selenium drives Debian's
chromium through chromedriver with clicks and keys only, once at a desktop
size and once at a phone's, and uses every link and button of the five pages.
Each page must show its title and heading and leave the browser console free
of errors. A screenshot of every page goes to the folder given by
--screenshots, for people to look at; the assertions are the test.

Usage: python3 chromium_test.py --brund PATH --screenshots FOLDER
Set BRUND_CHROMIUM to the browser to drive (default: chromium on PATH).
"""

import sys

sys.dont_write_bytecode = True

import base64
import contextlib
import os
import shutil
import tempfile
import unittest

import harness

FIELDS = ("title:CharField", "body:TextField", "published:BooleanField",
          "created:DateField", "price:DecimalField")
SIZES = ((1280, 800), (390, 844))
FLAGS = ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         # Test machines may have no network: no background connections to be refused.
         "--disable-background-networking", "--disable-component-update", "--disable-sync")
MISSING = "install chromium, chromium-driver and python3-selenium (scripts/install-test-deps)"
SCREENSHOTS = None

# What the user types into the create form, and what the pages then show.
BODY = "Hello & welcome <b>all</b>"
TYPED = {"Title": "First post", "Body": BODY, "Created": "2024-05-01", "Price": "12.50"}
SHOWN = ["First post", BODY, "True", "May 1, 2024", "12.50"]
EDITED = "First post, edited"


def browser_parts(test):
    """chromium and chromedriver, found as a user's shell finds them, and selenium."""
    try:
        import selenium.webdriver
    except ImportError as e:
        test.fail(f"selenium is not importable by {harness.PYTHON} ({e}): {MISSING}")
    chromium = os.environ.get("BRUND_CHROMIUM") or shutil.which("chromium")
    driver = "/usr/bin/chromedriver"
    if not os.access(driver, os.X_OK):
        driver = shutil.which("chromedriver")
    if not (chromium and os.access(chromium, os.X_OK) and driver):
        test.fail(f"chromium ({chromium}) or chromedriver ({driver}) not found: {MISSING}")
    return chromium, driver


@contextlib.contextmanager
def chromium(test, parts, width, height):
    """A new headless Chromium whose pages are width x height."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    binary, driver_binary = parts
    profile = tempfile.mkdtemp(prefix="brund-chromium-")
    test.addCleanup(shutil.rmtree, profile, ignore_errors=True)
    options = webdriver.ChromeOptions()
    options.binary_location = binary
    for flag in (*FLAGS, f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(driver_binary), options=options)
    try:
        # The window counts a browser frame too: grow it so that the page gets the size.
        frame = driver.execute_script("return [outerWidth - innerWidth, outerHeight - innerHeight]")
        driver.set_window_size(width + frame[0], height + frame[1])
        test.assertEqual(driver.execute_script("return [innerWidth, innerHeight]"), [width, height])
        yield driver
    finally:
        driver.quit()


class User:
    """One person at one window size: clicks, types and reads the pages."""

    def __init__(self, test, driver, folder):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support import expected_conditions
        from selenium.webdriver.support.wait import WebDriverWait

        self.t, self.d, self.folder = test, driver, folder
        self.By, self.ec, self.Wait = By, expected_conditions, WebDriverWait
        self.shots = 0
        shutil.rmtree(folder, ignore_errors=True)  # no pages of an earlier run
        os.makedirs(folder)

    # --- actions
    def reach(self, element):
        """Scrolls `element` into view, as a user scrolls to what they want to use."""
        self.d.execute_script("arguments[0].scrollIntoView({block: 'center', inline: 'center'})",
                              element)
        return element

    def press(self, text, within=None):
        """Clicks the one link or button labelled `text` and waits for the next page."""
        found = (within or self.d).find_elements(
            self.By.XPATH, f".//a[normalize-space()='{text}'] | .//button[normalize-space()='{text}']")
        self.t.assertEqual(len(found), 1, f"{self.d.current_url}: links or buttons {text!r}")
        old = self.d.find_element(self.By.TAG_NAME, "html")
        self.reach(found[0]).click()
        self.Wait(self.d, 10, poll_frequency=0.05).until(
            self.ec.staleness_of(old), f"{self.d.current_url}: {text!r} led to no new page")

    def field(self, label):
        """The form control that the label `label` names."""
        tag = self.d.find_element(self.By.XPATH, f"//label[normalize-space()='{label}:']")
        return self.d.find_element(self.By.ID, tag.get_attribute("for"))

    def type(self, label, text):
        field = self.reach(self.field(label))
        field.clear()
        field.send_keys(text)

    # --- what the user sees
    def page(self, name, title, heading):
        """Saves a screenshot of the page now shown, then checks it."""
        self.Wait(self.d, 10, poll_frequency=0.05).until(
            lambda d: d.execute_script("return document.readyState") == "complete")
        self.shots += 1
        self.screenshot(os.path.join(self.folder, f"{self.shots:02}-{name}.png"))
        where = self.d.current_url
        self.t.assertEqual(self.d.title, title, where)
        self.t.assertEqual(self.d.find_element(self.By.TAG_NAME, "h1").text, heading, where)
        # Browsers ask every site for /favicon.ico; the pages name no icon and a new
        # project serves none, so that one request ends in a 404 that is no page's fault.
        errors = [e for e in self.d.get_log("browser") if e["level"] == "SEVERE"
                  and "/favicon.ico - Failed to load resource: the server responded with "
                      "a status of 404" not in e["message"]]
        self.t.assertEqual(errors, [], f"{where}: the browser console logged errors")

    def screenshot(self, path):
        # The whole page, beyond the window, so that a person sees all of it.
        size = self.d.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
        clip = {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}
        shot = self.d.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True, "clip": clip})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def text(self, css):
        return [e.text for e in self.d.find_elements(self.By.CSS_SELECTOR, css)]

    def list_page(self, name, rows):
        """The list, with `rows` (the cells of each row but its ID and its links)."""
        self.page(name, "Posts", "Posts")
        shown = [cells[1:-1] for cells in
                 ([c.text for c in tr.find_elements(self.By.TAG_NAME, "td")]
                  for tr in self.d.find_elements(self.By.CSS_SELECTOR, "tbody tr"))]
        self.t.assertEqual(shown, rows)
        self.t.assertEqual(self.text(".empty p:first-child"), [] if rows else ["No posts yet."])
        return self.d.find_elements(self.By.CSS_SELECTOR, "tbody tr")

    def detail_page(self, name, pk, shown):
        self.page(name, f"Post #{pk}", "Post detail")
        self.t.assertEqual(self.text("dd"), [str(pk), *shown])

    def form_page(self, name, editing=None):
        """The create form, or with `editing` the update form holding those values."""
        if editing is None:
            self.page(name, "New Post", "Create Post")
            return
        self.page(name, "Edit Post", "Edit Post")
        typed = {label: self.field(label).get_attribute("value") for label in TYPED}
        self.t.assertEqual(typed, editing)
        self.t.assertTrue(self.field("Published").is_selected())

    def confirm_page(self, name, pk):
        self.page(name, "Delete Post", "Delete Post")
        self.t.assertEqual(self.text(".alert-danger"),
                           [f"Are you sure you want to delete Post object ({pk})?"])

    # --- the walk
    def walk(self, url):
        """Every link and button once or more: create, read, update, delete, back to empty."""
        self.d.get(url)
        self.list_page("list-empty", [])
        self.press("New Post")
        self.form_page("create")
        self.press("Cancel")
        self.list_page("list-empty-again", [])
        self.press("Create the first one")
        self.form_page("create-again")

        self.press("Save")
        self.form_page("create-errors")
        self.t.assertEqual(self.text("ul.errorlist li"), ["This field is required."] * 4)
        for label, text in TYPED.items():
            self.type(label, text)
        self.reach(self.field("Published")).click()
        self.press("Save")
        row = self.list_page("list-created", [SHOWN])[0]
        pk = int(row.find_element(self.By.TAG_NAME, "td").text)

        self.press("View", within=row)
        self.detail_page("detail", pk, SHOWN)
        self.press("Back to list")
        row = self.list_page("list-back", [SHOWN])[0]
        self.press("Edit", within=row)
        self.form_page("edit-from-list", editing=TYPED)
        self.press("Cancel")
        row = self.list_page("list-cancelled", [SHOWN])[0]
        self.press("View", within=row)
        self.detail_page("detail-again", pk, SHOWN)
        self.press("Edit")
        self.form_page("edit", editing=TYPED)
        self.type("Title", EDITED)
        self.press("Save")
        edited = [EDITED, *SHOWN[1:]]
        row = self.list_page("list-edited", [edited])[0]

        self.press("Delete", within=row)
        self.confirm_page("delete-from-list", pk)
        self.press("Cancel")
        self.detail_page("detail-edited", pk, edited)
        self.press("Delete")
        self.confirm_page("delete", pk)
        self.press("Yes, delete")
        self.list_page("list-empty-at-last", [])


class ChromiumTest(unittest.TestCase):
    def test_a_user_walks_every_page_on_a_desktop_and_on_a_phone(self):
        parts = browser_parts(self)
        p = harness.Project(self)
        out = p.brund("scaffold", "blog", "Post", *FIELDS)
        url = p.follow_next_steps(out)
        self.assertEqual(url, "/blog/")
        with p.runserver() as (base, log):
            for width, height in SIZES:
                with chromium(self, parts, width, height) as driver:
                    try:
                        User(self, driver, os.path.join(SCREENSHOTS, str(width))).walk(base + url)
                    except Exception:
                        with open(log, encoding="utf-8") as f:
                            print(f"--- at {width}x{height}; runserver log:\n{f.read()}",
                                  file=sys.stderr)
                        raise
        print(f"\nscreenshots of every page: {SCREENSHOTS}")


if __name__ == "__main__":
    # --screenshots FOLDER is this scenario's own option; the rest goes to the harness.
    i = sys.argv.index("--screenshots")
    SCREENSHOTS = os.path.abspath(sys.argv[i + 1])
    del sys.argv[i:i + 2]
    harness.main(globals())
