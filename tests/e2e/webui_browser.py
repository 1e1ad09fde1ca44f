#!/usr/bin/python3
"""Drives headless Chromium (through Selenium and chromedriver) against the web interface of a
running installer and checks what a user sees: the embedded resources, the login page, a wrong
password, the language switch, an account that PAM's account check refuses, the password login,
a link and a form of another site that leave the session as it is, form posts without their
token, and the one-time secret. Each page visited is saved as a
screenshot. Waits are explicit waits with a time limit; nothing sleeps.

    webui_browser.py http --base URL --secret S --password P --passdb FILE --service NAME --shots DIR
    webui_browser.py tls --base URL --secret S --shots DIR

Prints the session ids it saw, one a line, so that the caller can make sure the log holds none.
"""
import argparse
import contextlib
import http.client
import json
import os
import ssl
import sys
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import (
    NoSuchElementException, StaleElementReferenceException, TimeoutException, WebDriverException)
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import Select, WebDriverWait

WAIT = float(os.environ.get("SETWRIGHT_BROWSER_WAIT", "60"))
# An installation, one that fails or one that is cancelled, ends within this time.
INSTALL_WAIT = float(os.environ.get("SETWRIGHT_INSTALL_WAIT", "600"))

# The embedded resources: path, content type.
RESOURCES = [("/images/" + name, "image/gif") for name in (
    "collapse.gif", "dropdown-arrow-active.gif", "dropdown-arrow.gif", "expand.gif", "indicator.gif")] + [
    ("/images/" + name + ".png", "image/png") for name in (
        "arr_collapse", "arr_expand", "att_small", "company_logo", "error",
        "header_add_remove_components_bg", "header_install_upgrade_product_bg", "header_login_bg", "header_main_bg",
        "header_repair_products_bg", "header_uninstall_patch_bg", "header_uninstall_product_bg",
        "header_update_components_bg", "icon_add_remove_components_bg", "icon_add_remove_components_disabled_bg",
        "icon_arrow", "icon_arrow_disabled_bg", "icon_default_bg", "icon_default_product",
        "icon_default_product_disabled", "icon_install_upgrade_product_bg", "icon_installed_bg",
        "icon_not_installed_bg", "icon_partly_installed_bg", "icon_tvox", "icon_tvik", "icon_repair_product_bg",
        "icon_uninstall_patch_bg", "icon_uninstall_product_bg", "icon_update_components_bg",
        "icon_updates_available_bg", "installed", "mixed", "not-installed", "ok")] + [
    ("/css/style.css", "text/css"), ("/js/gui.js", "text/javascript"), ("/js/prototype.js", "text/javascript")]

MAGIC = {"image/gif": b"GIF8", "image/png": b"\x89PNG\r\n\x1a\n"}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def chrome(*extra, capabilities=None):
    """Headless Chromium through chromedriver, with the extra command-line arguments."""
    options = webdriver.ChromeOptions()
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-extensions") + extra:
        options.add_argument(arg)
    for name, value in (capabilities or {}).items():
        options.set_capability(name, value)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Browser:
    def __init__(self, base, shots):
        self.base = base.rstrip("/")
        self.shots = shots
        self.count = 0
        self.driver = chrome("--window-size=1280,1000", "--ignore-certificate-errors")
        self.wait = WebDriverWait(self.driver, WAIT)

    def quit(self):
        self.driver.quit()

    def shot(self, name):
        self.count += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.count, name))
        self.driver.save_screenshot(path)

    def record_failure(self):
        """What the browser shows when a run fails: a screenshot and the page's source."""
        try:
            self.shot("failed")
            with open(os.path.join(self.shots, "failed.html"), "w") as out:
                out.write(self.driver.page_source)
        except Exception as e:
            print("cannot record the failed page: %s" % e, file=sys.stderr)

    @contextlib.contextmanager
    def new_page(self):
        """After the block, waits until the page shown before it is gone."""
        old = self.driver.find_element(By.TAG_NAME, "html")
        yield

        def gone(_):
            try:
                old.is_enabled()
                return False
            except StaleElementReferenceException:
                return True
            except WebDriverException as e:
                # Asked while the new document replaces the old one, Chromium reports the node so.
                if "does not belong to the document" in str(e):
                    return True
                raise
        self.wait.until(gone)

    def submit(self, element):
        with self.new_page():
            element.click()

    def get(self, path):
        self.driver.get(self.base + path)

    def path(self):
        return urllib.parse.urlsplit(self.driver.current_url).path

    def wait_for_path(self, path):
        try:
            self.wait.until(lambda d: urllib.parse.urlsplit(d.current_url).path == path)
        except TimeoutException:
            raise Failure("the browser did not reach %s; it shows %s" % (path, self.driver.current_url))

    def login_form(self):
        self.wait.until(EC.presence_of_element_located((By.NAME, "password")))
        return self.driver.find_element(By.NAME, "login"), self.driver.find_element(By.NAME, "password")

    def response_status(self):
        """The HTTP status of the page shown (None when the browser does not tell)."""
        return self.driver.execute_script(
            "var n = performance.getEntriesByType('navigation'); return n.length ? n[0].responseStatus : null;")

    def submit_login(self, login, password):
        """Logs in with the form; an attempt that the throttle refuses (429, right after a failure)
        is made again until the server takes it."""
        def attempt(_):
            login_field, password_field = self.login_form()
            login_field.clear()
            login_field.send_keys(login)
            password_field.clear()
            password_field.send_keys(password)
            self.submit(self.driver.find_element(By.ID, "submitter"))
            return self.response_status() != 429
        self.wait.until(attempt)

    def session_cookie(self):
        cookies = [c for c in self.driver.get_cookies() if c["name"] == "sessionID"]
        check(len(cookies) == 1, "one session cookie, got %s" % self.driver.get_cookies())
        return cookies[0]

    def post_status(self, path, body):
        """The status of a form post made by a script of the page, with the browser's cookies."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0], {method: 'POST', body: arguments[1], credentials: 'same-origin',"
            " headers: {'Content-Type': 'application/x-www-form-urlencoded'}, redirect: 'manual'})"
            ".then(r => done(r.status)).catch(e => done('error: ' + e));", path, body)

    def new_browser_state(self):
        self.driver.delete_all_cookies()

    def progress_to_end(self, name=None):
        """Waits until the progress page shows its end: a success, a failure or a stop as asked."""
        try:
            WebDriverWait(self.driver, INSTALL_WAIT).until(
                lambda d: d.find_element(By.ID, "successor").is_displayed() and
                (d.find_element(By.ID, "error_note").is_displayed() or
                 d.find_element(By.ID, "stop_note").is_displayed() or
                 d.find_element(By.ID, "msg_success").is_displayed()))
        except TimeoutException:
            self.shot(name + "-timeout" if name else "timeout")
            raise Failure((name + ": " if name else "") + "the progress page did not come to its end")

    def wait_for_banner(self, banner, what):
        """Waits, through the progress page's redraws, until it shows the banner of how `what` ended."""
        try:
            WebDriverWait(self.driver, INSTALL_WAIT,
                          ignored_exceptions=(NoSuchElementException, StaleElementReferenceException)).until(
                lambda d: d.find_element(By.ID, banner).is_displayed())
        except TimeoutException:
            raise Failure("the page never showed how %s ended; the red note is %s"
                          % (what, "shown" if self.driver.find_element(By.ID, "gone_note").is_displayed() else "hidden"))

    def check_row_stopped(self, product="velmo"):
        check(self.driver.find_element(By.ID, product + "_stopped").is_displayed() and
              not self.driver.find_element(By.ID, product + "_error").is_displayed(),
              "the row has the stop's mark, not a failure's")

    def one_banner_once_gone(self, name, banner):
        """The installer ends once the progress page has how the run ended: the page keeps that one
        banner, which says that the installer has gone too, and offers nothing that leads nowhere."""
        try:
            WebDriverWait(self.driver, INSTALL_WAIT).until(
                lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-installer") == "gone")
        except TimeoutException:
            raise Failure("%s: the page never noticed that the installer has ended" % name)
        self.shot(name + "-installer-ended")
        banners = [i for i in ("stop_note", "gone_note", "error_note", "msg_success", "given_up_note", "poll_note")
                   if self.driver.find_element(By.ID, i).is_displayed()]
        check(banners == [banner], "%s: one banner, %s: %s" % (name, banner, banners))
        check("The installer is no longer running." in self.driver.find_element(By.ID, banner).text,
              "%s: the banner says that the installer has ended" % name)
        check(not self.driver.find_element(By.ID, "successor").is_displayed(), "%s: no OK that leads nowhere" % name)


class ComponentTree:
    """The component tree that the tree script draws, drop-down layout; needs driver and wait."""

    def field(self, name):
        """The value of the hidden form field that the tree script keeps, or None when the page has none."""
        return self.driver.execute_script(
            "var f = Array.prototype.filter.call(document.getElementsByName(arguments[0]),"
            " function(e) { return e.type == 'hidden'; }); return f.length ? f[0].value : null;", name)

    def item(self, name):
        """The list item whose own title begins with the name."""
        return self.driver.find_element(
            By.XPATH, "//li[./*[contains(@class,'component-name') and starts-with(normalize-space(text()), %s)] or "
                      "./label/span[contains(@class,'component-name') and starts-with(normalize-space(text()), %s)]]"
            % (json.dumps(name), json.dumps(name)))

    def choose(self, name, entry):
        """Opens the item's drop-down and clicks the entry that shows the text."""
        box = self.item(name).find_element(By.XPATH, "./div[contains(@class,'dropdown-box')]")
        # The heading has its size from the style sheet: clicked as a script would, it works either way.
        self.driver.execute_script("arguments[0].click();", box.find_element(By.CSS_SELECTOR, ".dropdown-heading"))
        option = box.find_element(By.XPATH, ".//li[contains(@class,'dropdown-item')][normalize-space(.)=%s]"
                                  % json.dumps(entry))
        self.wait.until(lambda d: option.is_displayed())
        option.click()

    def expand(self, name):
        self.item(name).find_element(By.XPATH, "./span[contains(@class,'plus-minus')]").click()


# Records, from the submit event of the form of the element given, whether that element was then
# disabled and the form's wait notes shown.
WATCH_WAIT = """
var button = arguments[0];
sessionStorage.removeItem('setwrightWaitSeen');
document.addEventListener('submit', function (event) {
  if (event.defaultPrevented || event.target !== button.form) return;
  var notes = event.target.querySelectorAll('.wait-note');
  var shown = notes.length > 0;
  for (var i = 0; i < notes.length; ++i) shown = shown && getComputedStyle(notes[i]).display !== 'none';
  sessionStorage.setItem('setwrightWaitSeen', JSON.stringify({disabled: button.disabled, note: shown}));
});
"""


class Wizard(Browser, ComponentTree):
    """A browser through the installer's pages that fails on any script dialog, script error or
    console error that a page had."""

    def __init__(self, base, shots):
        Browser.__init__(self, base, shots)
        # Every page records the dialogs it opens, its script errors and its console errors.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.__trouble = [];"
                      "['alert', 'confirm', 'prompt'].forEach(function (name) {"
                      " window[name] = function (t) { window.__trouble.push(name + ': ' + t); return false; }; });"
                      "window.addEventListener('error', function (e) {"
                      " window.__trouble.push('script error: ' + e.message); }, true);"
                      "(function (original) { console.error = function () {"
                      " window.__trouble.push('console: ' + Array.prototype.join.call(arguments, ' '));"
                      " return original.apply(console, arguments); }; })(console.error);"})

    def visit(self, name):
        """A screenshot, and no script of the source ran and the page had no trouble."""
        self.shot(name)
        trouble = self.driver.execute_script("return window.__trouble || [];")
        check(not trouble, "%s: %s" % (name, trouble))

    def text(self, css):
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, css)]

    def submit_waiting(self, element, name):
        """Sends the element's form and checks what the page showed at the moment it went: the
        button disabled and the form's wait note shown. The record is taken by a submit listener
        that runs after the page's own and kept in the tab's session storage, which the next page
        (waited for with the usual bound) still reads."""
        self.driver.execute_script(WATCH_WAIT, element)
        self.submit(element)
        seen = self.driver.execute_script("return sessionStorage.getItem('setwrightWaitSeen');")
        check(seen is not None, "%s: the form was sent with a submit event" % name)
        seen = json.loads(seen)
        check(seen["disabled"], "%s: the button is disabled once the form is sent" % name)
        check(seen["note"], "%s: the wait note is shown once the form is sent" % name)

    def no_script_links(self, page):
        links = [a.get_attribute("href") for a in self.driver.find_elements(By.TAG_NAME, "a")]
        check(not [h for h in links if h and h.lower().startswith("javascript:")], "%s: script links %s" % (page, links))


def check_cookie(cookie, secure):
    value = cookie["value"]
    check(len(value) == 32 and value.isalpha() and value.islower(), "session id of 32 letters: %r" % value)
    check(cookie.get("httpOnly") is True, "the session cookie is HttpOnly: %s" % cookie)
    check(cookie.get("sameSite") == "Lax", "the session cookie is SameSite=Lax: %s" % cookie)
    check(cookie.get("secure") is secure, "the session cookie's secure flag is %s: %s" % (secure, cookie))


def check_resources(base):
    parts = urllib.parse.urlsplit(base)
    for path, kind in RESOURCES:
        if parts.scheme == "https":
            conn = http.client.HTTPSConnection(parts.hostname, parts.port, timeout=WAIT,
                                               context=ssl._create_unverified_context())
        else:
            conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=WAIT)
        # The version query of the templates is not part of the path.
        conn.request("GET", path + "?3.18.12")
        reply = conn.getresponse()
        body = reply.read()
        conn.close()
        check(reply.status == 200, "%s: status %d" % (path, reply.status))
        check(reply.getheader("Content-Type") == kind, "%s: type %s" % (path, reply.getheader("Content-Type")))
        length = reply.getheader("Content-length")
        check(length is not None and int(length) == len(body) > 0, "%s: length %s, body %d" % (path, length, len(body)))
        if kind in MAGIC:
            check(body.startswith(MAGIC[kind]), "%s: not a %s" % (path, kind))


def heading(browser):
    return browser.driver.find_element(By.TAG_NAME, "h1").text


def run_http(args):
    seen = []
    check_resources(args.base)
    b = Browser(args.base, args.shots)
    try:
        # A first visit: the login page, offering the user that runs the installer.
        b.get("/")
        login_field, password_field = b.login_form()
        b.shot("login")
        check(login_field.get_attribute("value") == "root", "the form offers root")
        check(password_field.get_attribute("value") == "", "an empty password field")
        first = b.session_cookie()
        check_cookie(first, False)
        seen.append(first["value"])
        english = heading(b)

        # A wrong password: the failure page keeps the name and empties the password.
        b.submit_login("root", "not-the-password")
        check(b.driver.find_elements(By.CLASS_NAME, "msg-error"), "the failure note is shown")
        login_field, password_field = b.login_form()
        b.shot("login-failed")
        check(password_field.get_attribute("value") == "", "the failure page empties the password")
        check("not-the-password" not in b.driver.page_source, "the wrong password is not in the page")

        # The language switch: the page speaks German; the password typed so far is tried like any
        # other (and fails here), but never sent back.
        login_field, password_field = b.login_form()
        password_field.send_keys("typed-" + args.password)
        with b.new_page():
            Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("de_DE")
        login_field, password_field = b.login_form()
        b.shot("login-german")
        check(heading(b) != english, "the heading changed with the language: %r" % heading(b))
        check(login_field.get_attribute("value") == "root", "the switch keeps the login name")
        check(password_field.get_attribute("value") == "", "the switch does not send the password back")
        check(args.password not in b.driver.page_source, "the password is not in the page")
        with b.new_page():
            Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("en_US")
        b.login_form()
        check(heading(b) == english, "back in English")

        # An account that PAM's account check refuses (pam_matrix admits it for another service
        # only), with the right password: refused.
        with open(args.passdb, "w") as f:
            f.write("root:%s:expired-account\n" % args.password)
        b.submit_login("root", args.password)
        check(b.driver.find_elements(By.CLASS_NAME, "msg-error"), "the refused account gets the failure note")
        b.shot("login-account-refused")
        with open(args.passdb, "w") as f:
            f.write("root:%s:%s\n" % (args.password, args.service))

        # The password login: on to the summary page, under a new session id.
        before = b.session_cookie()["value"]
        b.submit_login("root", args.password)
        b.wait_for_path("/summary.html")
        b.shot("after-password-login")
        after = b.session_cookie()
        check_cookie(after, False)
        check(after["value"] != before, "the login gives a new session id")
        seen.append(after["value"])

        # Another site's link and its self-posting form (a data: page has an origin of its own): the
        # link brings the session along, the post brings no cookie; neither replaces the session.
        b.driver.get("data:text/html," + urllib.parse.quote(
            "<a id='away' href='%s/summary.html'>Installer</a>" % args.base))
        with b.new_page():
            b.driver.find_element(By.ID, "away").click()
        b.wait_for_path("/summary.html")
        b.shot("cross-site-link")
        check(not b.driver.find_elements(By.NAME, "password"), "a link from another site shows the logged-in page")
        check(b.session_cookie()["value"] == after["value"], "a link from another site keeps the session")
        b.driver.get("data:text/html," + urllib.parse.quote(
            "<form method='post' action='%s/'><input name='login' value='root'><input name='password' value='x'>"
            "<input name='login_locale' value='de_DE'></form><script>document.forms[0].submit()</script>"
            % args.base))
        b.wait_for_path("/summary.html")
        check(not b.driver.find_elements(By.NAME, "password"), "a post from another site leaves the user logged in")
        check(b.session_cookie()["value"] == after["value"], "a post from another site keeps the session")

        # Logged in: "/" leads to the current page; posts without the session's token are refused.
        b.get("/")
        b.wait_for_path("/summary.html")
        check(b.post_status("/", "a=1") == 403, "a post without its token is refused")
        check(b.post_status("/", "csrf_token=00000000-0000-4000-8000-000000000000") == 403,
              "a post with another token is refused")
        check(b.post_status("/", "") == 403, "an empty post is refused")

        # The one-time secret, from a browser without a session: in at once, and only once.
        b.new_browser_state()
        b.get("/?secret=" + args.secret)
        b.wait_for_path("/summary.html")
        b.shot("after-secret-login")
        cookie = b.session_cookie()
        check_cookie(cookie, False)
        seen.append(cookie["value"])
        check("secret" not in b.driver.current_url, "the secret is not left in the address")
        b.new_browser_state()
        b.get("/?secret=" + args.secret)
        b.login_form()
        b.shot("secret-second-use")
        check(b.path() == "/", "a second use of the secret shows the login page")
        seen.append(b.session_cookie()["value"])
    finally:
        b.quit()
    return seen


def run_tls(args):
    seen = []
    check_resources(args.base)
    b = Browser(args.base, args.shots)
    try:
        b.get("/?secret=" + args.secret)
        b.wait_for_path("/summary.html")
        b.shot("tls-after-secret-login")
        cookie = b.session_cookie()
        check_cookie(cookie, True)
        seen.append(cookie["value"])
        b.new_browser_state()
        b.get("/?secret=" + args.secret)
        b.login_form()
        b.shot("tls-secret-second-use")
        check_cookie(b.session_cookie(), True)
        seen.append(b.session_cookie()["value"])
    finally:
        b.quit()
    return seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=("http", "tls"))
    parser.add_argument("--base", required=True)
    parser.add_argument("--secret", required=True)
    parser.add_argument("--password")
    parser.add_argument("--passdb")
    parser.add_argument("--service")
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    try:
        seen = run_http(args) if args.mode == "http" else run_tls(args)
    except Failure as failure:
        print("FAIL (browser): %s" % failure, file=sys.stderr)
        return 1
    for value in seen:
        print(value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
