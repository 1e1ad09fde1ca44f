#!/usr/bin/python3
"""Drives headless Chromium through the component tree, settings and preferences pages of a
running installer in web mode (the sample source, with the release and the custom installation
type already chosen through the local socket). Each step is checked as a user sees it; every page
visited is saved as a screenshot; any dialog or script error fails the run. Waits are explicit
waits with a time limit; nothing sleeps.

    webui_pages.py components --base URL --secret S --shots DIR
    webui_pages.py settings --base URL --shots DIR --cookie FILE
    webui_pages.py preferences --base URL --shots DIR --cookie FILE

The components step logs in with the one-time secret and writes the session cookie to FILE, so
that the later steps go on in the same session.
"""
import argparse
import os
import sys
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException, UnexpectedAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import Select, WebDriverWait

WAIT = float(os.environ.get("SETWRIGHT_BROWSER_WAIT", "60"))
PROXY_PASSWORD = "Pr0xy-pw<&>\""


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Browser:
    def __init__(self, args):
        self.base = args.base.rstrip("/")
        self.shots = args.shots
        self.prefix = args.command
        self.count = 0
        options = webdriver.ChromeOptions()
        for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                    "--window-size=1280,1000", "--no-first-run", "--disable-background-networking",
                    "--disable-extensions"):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        options.binary_location = "/usr/bin/chromium"
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.wait = WebDriverWait(self.driver, WAIT)

    def quit(self):
        self.driver.quit()

    def shot(self, name):
        self.count += 1
        self.driver.save_screenshot(os.path.join(self.shots, "%s-%02d-%s.png" % (self.prefix, self.count, name)))

    def get(self, path):
        self.driver.get(self.base + path)

    def path(self):
        return urllib.parse.urlsplit(self.driver.current_url).path

    def wait_for_path(self, path):
        try:
            self.wait.until(lambda d: urllib.parse.urlsplit(d.current_url).path == path)
        except TimeoutException:
            raise Failure("the browser did not reach %s; it shows %s" % (path, self.driver.current_url))

    def submit(self, button):
        old = self.driver.find_element(By.TAG_NAME, "html")
        button.click()
        self.wait.until(EC.staleness_of(old))

    def script_errors(self):
        return [e for e in self.driver.get_log("browser")
                if e.get("level") == "SEVERE" and e.get("source") != "network"]

    def save_cookie(self, path):
        cookies = [c for c in self.driver.get_cookies() if c["name"] == "sessionID"]
        check(len(cookies) == 1, "one session cookie")
        with open(path, "w") as out:
            out.write(cookies[0]["value"])

    def load_cookie(self, path):
        with open(path) as f:
            value = f.read().strip()
        self.get("/css/style.css")
        self.driver.add_cookie({"name": "sessionID", "value": value, "path": "/"})

    # The component tree.
    def item(self, text):
        return self.driver.find_element(
            By.XPATH, "//li[./span[contains(@class,'component-name') and normalize-space(text())='%s'] or "
                      "./label/span[contains(@class,'component-name') and normalize-space(text())='%s']]"
            % (text, text))

    def choose(self, text, entry):
        box = self.item(text).find_element(By.XPATH, "./div[contains(@class,'dropdown-box')]")
        box.find_element(By.CSS_SELECTOR, ".dropdown-heading").click()
        option = box.find_element(By.XPATH, ".//li[contains(@class,'dropdown-item')][normalize-space(.)='%s']"
                                  % entry)
        self.wait.until(lambda d: option.is_displayed())
        option.click()

    def field(self, name):
        return self.driver.execute_script(
            "var f = Array.prototype.filter.call(document.getElementsByName(arguments[0]),"
            " function(e) { return e.type == 'hidden'; }); return f.length ? f[0].value : null;", name)

    def expand(self, text):
        self.item(text).find_element(By.XPATH, "./span[contains(@class,'plus-minus')]").click()


def run_components(b, args):
    b.get("/?secret=" + args.secret)
    b.wait_for_path("/select_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.save_cookie(args.cookie)
    b.shot("tree")
    check("l-dropdowns" in b.driver.find_element(By.ID, "page").get_attribute("class"), "drop-down layout")
    ids = b.field("velmo_components").split()
    check(set(ids) >= {"base", "web", "dns", "mail", "altmail", "stats"}, "components on the page: %s" % ids)

    # Only the DNS server, which needs the web server: the back end answers with a notice.
    for cid in ids:
        check(b.field("velmo_" + cid) in ("install", "leave"), "state of %s" % cid)
    b.expand("Hosting services")
    if b.field("velmo_web") == "install":
        b.choose("Web server", "Do Not Install")
    b.choose("DNS server", "Install")
    check(b.field("velmo_dns") == "install" and b.field("velmo_web") == "leave",
          "only DNS chosen: dns %s, web %s" % (b.field("velmo_dns"), b.field("velmo_web")))
    b.submit(b.driver.find_element(By.ID, "continue_button"))
    b.wait_for_path("/select_components.html")
    notices = [e.text for e in b.driver.find_elements(By.CSS_SELECTOR, ".msg-warning")]
    b.shot("dependency-notice")
    check(any("Web server" in n for n in notices), "the dependency notice names the web server: %s" % notices)

    # The group as a whole, and the other mail server.
    b.expand("Hosting services")
    b.choose("Hosting services", "Install")
    check(b.field("velmo_web") == "install" and b.field("velmo_dns") == "install", "group installed")
    hint = b.item("Hosting services").find_element(By.CSS_SELECTOR, ".component-state").text
    check(hint == "(2 of 2 selected)", "group hint: %r" % hint)
    b.driver.find_element(By.ID, "velmo_altmail").click()
    check(b.field("velmo_altmail") == "install" and b.field("velmo_mail") == "leave",
          "the other mail server picked: altmail %s, mail %s" % (b.field("velmo_altmail"), b.field("velmo_mail")))
    b.shot("chosen")
    errors = b.script_errors()
    check(not errors, "script errors: %s" % errors)
    b.submit(b.driver.find_element(By.ID, "continue_button"))
    check(b.path() != "/select_components.html", "the choice was taken: %s" % b.path())
    b.shot("after-choice")


def run_settings(b, args):
    b.load_cookie(args.cookie)
    b.get("/cp.html")
    b.wait_for_path("/cp.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "velmo_port")))
    b.shot("settings")
    # The password field shows nothing; the check box disables its dependant.
    check(b.driver.find_element(By.NAME, "velmo_admin-password").get_attribute("type") == "password",
          "a password field")
    tls = b.driver.find_element(By.ID, "velmo_tls")
    tls_port = b.driver.find_element(By.ID, "velmo_tls-port")
    check(tls.is_selected() and tls_port.is_enabled(), "TLS on, its port editable")
    tls.click()
    check(not tls_port.is_enabled(), "the TLS port is disabled with TLS off")
    tls.click()
    check(tls_port.is_enabled(), "the TLS port is editable again")
    Select(b.driver.find_element(By.ID, "velmo_php")).select_by_value("cgi")
    # A refused value is marked at its field.
    port = b.driver.find_element(By.NAME, "velmo_port")
    port.clear()
    port.send_keys("not-a-port")
    b.driver.find_element(By.NAME, "velmo_admin-password").send_keys("Adm1n-password")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.wait_for_path("/cp.html")
    b.shot("refused")
    marked = b.driver.find_elements(By.XPATH, "//div[contains(@class,'form-error')][.//input[@name='velmo_port']]")
    check(marked, "the port's field is marked")
    check(b.driver.find_elements(By.CSS_SELECTOR, ".form-error-description"), "the objection is shown")
    check("Adm1n-password" not in b.driver.page_source, "the typed password is not sent back")
    check(Select(b.driver.find_element(By.ID, "velmo_php")).first_selected_option.get_attribute("value") == "cgi",
          "the chosen entry is kept")
    errors = b.script_errors()
    check(not errors, "script errors: %s" % errors)


def run_preferences(b, args):
    b.load_cookie(args.cookie)
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "srctype")))
    b.shot("preferences")
    english = b.driver.find_element(By.TAG_NAME, "h1").text
    Select(b.driver.find_element(By.ID, "srctype")).select_by_value("mirror")
    mirror = b.driver.find_element(By.NAME, "mirror_url")
    check(mirror.is_displayed(), "the mirror field shows for a mirror")
    mirror.clear()
    mirror.send_keys("http://mirror.example/velmo/products.inf3")
    use_proxy = b.driver.find_element(By.ID, "use_proxy")
    if not use_proxy.is_selected():
        use_proxy.click()
    b.driver.find_element(By.NAME, "proxy_host").send_keys("proxy.example")
    b.driver.find_element(By.NAME, "proxy_port").send_keys("3128")
    auth = b.driver.find_element(By.ID, "proxy_auth_ctl")
    if not auth.is_selected():
        auth.click()
    b.driver.find_element(By.NAME, "proxy_user").send_keys("proxyuser")
    b.driver.find_element(By.NAME, "proxy_pwd").send_keys(PROXY_PASSWORD)
    Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("de_DE")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "srctype")))
    b.shot("saved-german")
    check(b.driver.find_element(By.TAG_NAME, "h1").text != english, "the page speaks German")
    check(Select(b.driver.find_element(By.ID, "srctype")).first_selected_option.get_attribute("value") == "mirror",
          "the mirror is the source")
    check(b.driver.find_element(By.NAME, "mirror_url").get_attribute("value") ==
          "http://mirror.example/velmo/products.inf3", "the mirror address is kept")
    check(b.driver.find_element(By.NAME, "proxy_host").get_attribute("value") == "proxy.example", "proxy host")
    check(b.driver.find_element(By.NAME, "proxy_user").get_attribute("value") == "proxyuser", "proxy user")
    pwd = b.driver.find_element(By.NAME, "proxy_pwd")
    check(pwd.get_attribute("type") == "password" and pwd.get_attribute("value") == "", "an empty password field")
    check(PROXY_PASSWORD not in b.driver.page_source and "Pr0xy-pw" not in b.driver.page_source,
          "the stored password is not in the page")
    # Saved again untouched: the stored password stays (the caller checks the back end's log).
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    # Back to English, and a language the catalog does not have is refused.
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "login_locale")))
    b.driver.execute_script(
        "var s = document.getElementsByName('login_locale')[0]; var o = document.createElement('option');"
        " o.value = 'xx_XX'; s.appendChild(o); s.value = 'xx_XX';")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.shot("unknown-language")
    check(b.driver.find_elements(By.CSS_SELECTOR, ".msg-error"), "an unknown language is refused")
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "login_locale")))
    Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("en_US")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.TAG_NAME, "h1")))
    check(b.driver.find_element(By.TAG_NAME, "h1").text == english, "back in English")
    errors = b.script_errors()
    check(not errors, "script errors: %s" % errors)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=("components", "settings", "preferences"))
    parser.add_argument("--base", required=True)
    parser.add_argument("--secret", default="")
    parser.add_argument("--cookie", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    b = Browser(args)
    try:
        {"components": run_components, "settings": run_settings, "preferences": run_preferences}[args.command](b, args)
    except UnexpectedAlertPresentException as e:
        print("FAIL: a dialog opened: %s" % e.alert_text, file=sys.stderr)
        return 1
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr)
        try:
            b.shot("failed")
        except Exception:
            pass
        return 1
    finally:
        b.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
