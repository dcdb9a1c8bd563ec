"""Acceptance harness: real Django projects in temporary folders, built by brund.

Each scenario file is run twice over: once as a unittest program (the parent),
which creates a project with Django's own startproject, runs the brund binary in
it as a user would, follows the printed next steps and runs manage.py; and once
per walk as a child process started inside that project (`--drive NAME`), which
sets Django up on the project's settings and drives the pages with the test
client (see browser.py).

Usage: python3 <scenario>_test.py --brund PATH [unittest options]
Set BRUND_KEEP_PROJECTS=1 to keep the temporary projects for inspection.
"""

import sys

sys.dont_write_bytecode = True

import contextlib
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import traceback
import unittest
import urllib.error
import urllib.request

PYTHON = sys.executable
SETTINGS_PACKAGE = "proj"
_BRUND = None


def brund_binary():
    return _BRUND


class Project:
    """A fresh Django project made by startproject in its own temporary folder."""

    def __init__(self, test):
        self.test = test
        self.root = tempfile.mkdtemp(prefix="brund-django-")
        if os.environ.get("BRUND_KEEP_PROJECTS"):
            print(f"keeping project {self.root}", file=sys.stderr)
        else:
            test.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.run([PYTHON, "-m", "django", "startproject", SETTINGS_PACKAGE, self.root])
        self.settings_py = self.path(SETTINGS_PACKAGE, "settings.py")
        self.urls_py = self.path(SETTINGS_PACKAGE, "urls.py")

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def read(self, *parts):
        with open(self.path(*parts), encoding="utf-8") as f:
            return f.read()

    def write(self, rel, text):
        with open(self.path(rel), "w", encoding="utf-8") as f:
            f.write(text)

    def append(self, rel, text):
        with open(self.path(rel), "a", encoding="utf-8") as f:
            f.write(text)

    def run(self, argv, cwd=None, status=0):
        proc = subprocess.run(argv, cwd=cwd or self.root, env=self._env(),
                              capture_output=True, text=True, timeout=90)
        if status is not None and proc.returncode != status:
            self.test.fail(
                f"{shlex.join(argv)} (in {cwd or self.root}) ended with status "
                f"{proc.returncode}, expected {status}\n--- stdout\n{proc.stdout}"
                f"--- stderr\n{proc.stderr}")
        return proc

    def _env(self):
        env = dict(os.environ)
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        env["DJANGO_SETTINGS_MODULE"] = f"{SETTINGS_PACKAGE}.settings"
        env.pop("PYTHONPATH", None)
        return env

    def brund(self, *args, cwd=None):
        """Runs brund as a user would, from `cwd` (the project root by default)."""
        proc = self.run([_BRUND, *args], cwd=cwd)
        return proc.stdout

    def subfolder(self, *parts):
        folder = self.path(*parts)
        os.makedirs(folder, exist_ok=True)
        return folder

    def manage(self, *args):
        return self.run([PYTHON, "manage.py", *args]).stdout

    def check(self):
        """manage.py check must report nothing at all: no error, no warning."""
        proc = self.run([PYTHON, "manage.py", "check"])
        self.test.assertIn("System check identified no issues (0 silenced).", proc.stdout,
                           proc.stdout + proc.stderr)
        self.test.assertNotIn("WARNINGS", proc.stdout + proc.stderr)

    def follow_next_steps(self, stdout):
        """Wires the app in exactly as brund's printed next steps say.

        Steps that an earlier run already carried out (the app is listed, its
        URLs are included) are not repeated, as a user would not repeat them.
        Returns the URL path that step 4 says to open.
        """
        steps = stdout.split("Next steps:\n", 1)
        self.test.assertEqual(len(steps), 2, f"no next steps in:\n{stdout}")
        text = steps[1]
        m1 = re.search(r"^  1\. Add '([a-z0-9_]+)' to INSTALLED_APPS$", text, re.M)
        m2 = re.search(r"^  2\. Include URLs: (path\(\"[^\"]*\", include\(\"[^\"]+\"\)\),)$",
                       text, re.M)
        m3 = re.search(r"^  3\. (python manage\.py makemigrations [a-z0-9_]+ && "
                       r"python manage\.py migrate)$", text, re.M)
        m4 = re.search(r"^  4\. python manage\.py runserver  \u2014 open (/\S*) to view$",
                       text, re.M)
        for n, m in enumerate((m1, m2, m3, m4), 1):
            self.test.assertIsNotNone(m, f"next step {n} not found in:\n{text}")

        self._add_installed_app(m1.group(1))
        self._include_urls(m2.group(1))
        for command in m3.group(1).split(" && "):
            argv = shlex.split(command)
            self.test.assertEqual(argv[0], "python")
            self.run([PYTHON, *argv[1:]])
        return m4.group(1)

    def _add_installed_app(self, app):
        text = self.read(self.settings_py)
        m = re.search(r"^INSTALLED_APPS = \[\n(.*?)^\]\n", text, re.M | re.S)
        self.test.assertIsNotNone(m, "INSTALLED_APPS not found in settings.py")
        if re.search(rf"^\s*['\"]{re.escape(app)}['\"],", m.group(1), re.M):
            return
        text = text[:m.end(1)] + f"    '{app}',\n" + text[m.end(1):]
        self.write(self.settings_py, text)

    def _include_urls(self, line):
        text = self.read(self.urls_py)
        if line in text:
            return
        if "include" not in text.split("urlpatterns", 1)[0]:
            text = text.replace("from django.urls import path\n",
                                "from django.urls import include, path\n", 1)
        m = re.search(r"^urlpatterns = \[\n(.*?)^\]\n", text, re.M | re.S)
        self.test.assertIsNotNone(m, "urlpatterns not found in the project's urls.py")
        text = text[:m.end(1)] + f"    {line}\n" + text[m.end(1):]
        self.write(self.urls_py, text)

    @contextlib.contextmanager
    def runserver(self):
        """Serves the project with `manage.py runserver` on a free local port.

        Yields the server's base URL once it answers, and the path of its log.
        The server gets a process group of its own and is stopped with it when
        the block ends, however it ends.
        """
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        log_path = self.path("runserver.log")
        with open(log_path, "w", encoding="utf-8") as log:
            server = subprocess.Popen(
                [PYTHON, "manage.py", "runserver", "--noreload", f"127.0.0.1:{port}"],
                cwd=self.root, env=self._env(), stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            url = f"http://127.0.0.1:{port}"
            self._wait_until_it_answers(server, url, log_path)
            yield url, log_path
        finally:
            os.killpg(server.pid, signal.SIGTERM)
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(server.pid, signal.SIGKILL)
                server.wait()

    def _wait_until_it_answers(self, server, url, log_path):
        deadline = time.monotonic() + 30
        while True:
            try:
                # A local server: no proxy of the environment stands between.
                urllib.request.build_opener(urllib.request.ProxyHandler({})).open(
                    url + "/", timeout=2).close()
                return
            except urllib.error.HTTPError:
                return  # any HTTP status is an answer
            except OSError:
                pass
            if server.poll() is not None or time.monotonic() > deadline:
                with open(log_path, encoding="utf-8") as f:
                    self.test.fail(f"runserver did not answer on {url} "
                                   f"(status {server.poll()})\n{f.read()}")
            time.sleep(0.1)

    def drive(self, scenario_file, walk, *args):
        """Runs walk(browser, *args) of `scenario_file` inside the project."""
        proc = self.run([PYTHON, os.path.abspath(scenario_file), "--drive", walk, *args],
                        status=None)
        if proc.returncode != 0:
            self.test.fail(f"walk {walk} failed (status {proc.returncode})\n"
                           f"--- stdout\n{proc.stdout}--- stderr\n{proc.stderr}")
        return proc.stdout


def _drive(namespace, name, args):
    # Child side: the current folder is the project root.
    sys.path.insert(0, os.getcwd())
    import browser

    try:
        b = browser.start()
        namespace[name](b, *args)
        print(f"{name}: {b.pages} pages rendered")
    except Exception:
        traceback.print_exc()
        return 1
    return 0


def main(namespace):
    """Entry point of every scenario file."""
    global _BRUND
    argv = sys.argv[1:]
    if argv[:1] == ["--drive"]:
        sys.exit(_drive(namespace, argv[1], argv[2:]))

    # A missing Django must fail the suite, never skip it.
    try:
        import django
    except ImportError as e:
        print(f"Django is not importable by {PYTHON} ({e}); install python3-django "
              f"(scripts/install-test-deps)", file=sys.stderr)
        sys.exit(1)
    if len(argv) < 2 or argv[0] != "--brund":
        print("usage: <scenario>_test.py --brund PATH [unittest options]", file=sys.stderr)
        sys.exit(2)
    _BRUND = os.path.abspath(argv[1])
    if not os.access(_BRUND, os.X_OK):
        print(f"brund binary not found: {_BRUND}", file=sys.stderr)
        sys.exit(1)
    print(f"Django {django.get_version()} with {PYTHON}", file=sys.stderr)
    unittest.main(module="__main__", argv=[sys.argv[0], *argv[2:]])
