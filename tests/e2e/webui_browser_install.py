#!/usr/bin/python3
"""Installs a product from headless Chromium: the one-time secret login, the summary page, the
product and release, the installation type, the component tree, the examination (a failed check,
first refused without the confirmation), the settings, the progress page to its end and the
summary with the product installed. Every page is saved as a screenshot; a script dialog or an
error in the browser's console fails the run (the inventory's texts carry markup and script).
Waits are explicit waits with a time limit.

    webui_browser_install.py --base URL --secret S --password P --shots DIR
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import WAIT, Browser, Failure, check  # noqa: E402

from selenium.common.exceptions import TimeoutException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

# The progress page polls once a second; the installation itself takes a while.
INSTALL_WAIT = float(os.environ.get("SETWRIGHT_INSTALL_WAIT", "600"))


class Wizard(Browser):
    def __init__(self, base, shots):
        Browser.__init__(self, base, shots)
        # Every page records the dialogs it opens and the script errors and console errors it has;
        # none may come.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.__trouble = [];"
                      "window.alert = function (t) { window.__trouble.push('alert: ' + t); };"
                      "window.prompt = function (t) { window.__trouble.push('prompt: ' + t); return null; };"
                      "window.addEventListener('error', function (e) {"
                      " window.__trouble.push('script error: ' + e.message); });"
                      "(function (original) { console.error = function () {"
                      " window.__trouble.push('console: ' + Array.prototype.join.call(arguments, ' '));"
                      " return original.apply(console, arguments); }; })(console.error);"})

    def clean(self, page):
        """No script of the inventory ran and the page had no script or console error."""
        trouble = self.driver.execute_script("return window.__trouble || [];")
        check(not trouble, "%s: %s" % (page, trouble))

    def visit(self, name):
        self.shot(name)
        self.clean(name)

    def submit(self, element):
        old = self.driver.find_element(By.TAG_NAME, "html")
        element.click()
        self.wait.until(EC.staleness_of(old))


def run(args):
    b = Wizard(args.base, args.shots)
    try:
        b.get("/?secret=" + args.secret)
        b.wait_for_path("/summary.html")
        b.visit("summary-before")
        rows = b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product.disabled")
        check(len(rows) == 1, "one product not installed on the summary: %d" % len(rows))
        check(args.product_name in rows[0].text, "the product's name is shown as text: %r" % rows[0].text)

        # Install or upgrade: the product and its newest release.
        b.submit(b.driver.find_element(By.CSS_SELECTOR, "li.install_upgrade_product a"))
        b.wait_for_path("/iup.html")
        submit = b.driver.find_element(By.ID, "submitProds")
        check(not submit.is_enabled(), "nothing chosen: the button is disabled")
        b.driver.find_element(By.ID, "checker_velmo").click()
        check(submit.is_enabled(), "a product chosen: the button is enabled")
        Select(b.driver.find_element(By.ID, "rels_velmo")).select_by_value("VELMO_18_5_0")
        b.visit("release-selection")
        b.submit(submit)

        # The installation type, with a look at the component tree.
        b.wait_for_path("/installation_types.html")
        types = Select(b.driver.find_element(By.ID, "itypes_velmo"))
        offered = [o.get_attribute("value") for o in types.options]
        check(all(t in offered for t in args.types), "installation types offered: %s" % offered)
        types.select_by_value("Web")
        description = b.driver.find_element(By.ID, "velmo_itypes_desc").text
        check(description == args.web_description, "description of the type shown as text: %r" % description)
        b.driver.find_element(By.ID, "preview_velmo").click()
        b.visit("installation-type")
        b.submit(b.driver.find_element(By.ID, "submitProds"))

        b.wait_for_path("/select_components.html")
        b.visit("components")
        b.submit(b.driver.find_element(By.ID, "continue_button"))

        # The examination found an issue: going on needs the confirmation.
        b.wait_for_path("/examine.html")
        b.visit("examination")
        names = [e.text for e in b.driver.find_elements(By.CSS_SELECTOR, ".warning-name")]
        check(names == [args.check_name], "the finding's name shown as text: %s" % names)
        b.submit(b.driver.find_element(By.CSS_SELECTOR, "form input[type=submit]"))
        b.wait_for_path("/examine.html")
        check(b.driver.find_elements(By.CSS_SELECTOR, ".label.form-error"), "the unticked box is marked")
        b.visit("examination-unconfirmed")
        b.driver.find_element(By.NAME, "strong_yes").click()
        b.submit(b.driver.find_element(By.CSS_SELECTOR, "form input[type=submit]"))

        # The settings: the administrator's password is the one value without a default.
        b.wait_for_path("/cp.html")
        b.visit("settings")
        for field in b.driver.find_elements(By.CSS_SELECTOR, "input[type=password]"):
            field.clear()
            field.send_keys(args.password)
        b.submit(b.driver.find_element(By.CSS_SELECTOR, "form.components_parameters_list button[type=submit]"))

        # The progress page to its end: the console fills, the success note and OK appear.
        b.wait_for_path("/install_progress.html")
        b.visit("progress-start")
        try:
            WebDriverWait(b.driver, INSTALL_WAIT).until(EC.visibility_of_element_located((By.ID, "successor")))
            WebDriverWait(b.driver, WAIT).until(
                lambda d: d.find_element(By.ID, "msg_success").is_displayed() or
                d.find_element(By.ID, "error_note").is_displayed())
        except TimeoutException:
            b.shot("progress-timeout")
            raise Failure("the progress page did not come to its end")
        b.visit("progress-end")
        check(b.driver.find_element(By.ID, "msg_success").is_displayed(), "the run is shown as a success")
        check(not b.driver.find_element(By.ID, "poll_note").is_displayed(), "no failed poll is shown")
        console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
        check(len(console) > 0, "the console shows the installer's output")
        check(b.driver.find_element(By.ID, "velmo_ok").is_displayed(), "the product's row shows it done")

        b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))
        b.wait_for_path("/summary.html")
        b.visit("summary-after")
        rows = b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product")
        check(len(rows) == 1 and "disabled" not in rows[0].get_attribute("class"), "the product is installed")
        check("18.5.0" in rows[0].text, "the summary shows the installed version: %r" % rows[0].text)
    finally:
        b.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", required=True)
    parser.add_argument("--secret", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--product-name", required=True)
    parser.add_argument("--check-name", required=True)
    parser.add_argument("--web-description", required=True)
    parser.add_argument("--types", nargs="+", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    try:
        run(args)
    except Failure as failure:
        print("FAIL (browser): %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
