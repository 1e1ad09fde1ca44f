#!/usr/bin/python3
"""Runs the component tree script (src/webui/interface_sources/js/component_tree.js) in headless
Chromium on small pages of its own, without a server, and checks its state propagation through
what a user does: a group toggled in the drop-down and the check-box renderings, a radio member
picked, installed components hidden and shown again, the update page's filtering, and hostile
names shown as text. Every page is saved as a screenshot; the run fails on any dialog or console
error. Waits are explicit waits with a time limit; nothing sleeps.

    webui_tree_script.py --source DIR --prototype FILE --work DIR --shots DIR
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import WAIT, ComponentTree, Failure, check, chrome  # noqa: E402

from selenium.common.exceptions import UnexpectedAlertPresentException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

TEXTS = {
    "web_show_only_installed": "Show only not installed components",
    "web_components_to_be_installed": "install",
    "web_components_to_be_removed": "remove",
    "web_components_dropdown_to_install": "Install",
    "web_components_dropdown_delete": "Remove",
    "web_components_dropdown_leave_installed": "Leave It Installed",
    "web_components_dropdown_do_not_install": "Do Not Install",
    "web_components_uninstall_not_supported": "Cannot be removed",
    "web_components_group_hint_selected": "(#{selected} of #{total} selected)",
}


def component(cid, name, action="install", installed=False, required=False, uninstall=True, install=False,
              remove=False):
    return {"type": "component", "id": cid, "name": name, "action": action, "installed": installed,
            "required": required, "uninstallSupport": uninstall, "markedForInstall": install,
            "markedForRemove": remove}


def group(gid, name, members, radio=False):
    return {"type": "radiogroup" if radio else "group", "id": gid, "name": name, "components": members}


class Page(ComponentTree):
    def __init__(self, args):
        self.args = args
        self.count = 0
        self.driver = chrome("--window-size=1100,900", "--allow-file-access-from-files",
                             capabilities={"goog:loggingPrefs": {"browser": "ALL"}})
        self.wait = WebDriverWait(self.driver, WAIT)

    def quit(self):
        self.driver.quit()

    def open(self, name, products, update_mode=False, update_by_default=True):
        """Writes a page that runs the script on the products and opens it."""
        source = os.path.join(self.args.source, "src/webui/interface_sources")
        # As the page handler does: nothing in a script value can end the script.
        script_json = lambda value: json.dumps(value).replace("<", "\\u003c").replace(">", "\\u003e")
        page = """<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="file://%s/css/style.css">
<script src="file://%s"></script>
<script>
var updateComponentsByDefault = %s;
var updateComponentsMode = %s;
var products = %s;
var QzTexts = %s;
</script>
<script src="file://%s/js/component_tree.js"></script></head>
<body><div id="page"><form class="components_list" name="form-selection">
<div id="products-container"></div><input type="hidden" id="product_list" name="product_list" value="">
</form></div></body></html>""" % (source, self.args.prototype, json.dumps(update_by_default), json.dumps(update_mode),
                                script_json(products), script_json(TEXTS), source)
        path = os.path.join(self.args.work, name + ".html")
        with open(path, "w", encoding="utf-8") as out:
            out.write(page)
        self.driver.get("file://" + path)
        self.wait.until(lambda d: d.execute_script("return document.getElementById('product_list').value") != "")
        self.name = name

    def shot(self, step):
        self.count += 1
        self.driver.save_screenshot(os.path.join(self.args.shots, "%02d-%s-%s.png" % (self.count, self.name, step)))

    def states(self, product, ids):
        return {cid: self.field(product + "_" + cid) for cid in ids}

    def state_class(self, text):
        span = self.item(text).find_element(By.XPATH, "./div[contains(@class,'dropdown-box')]//div"
                                                       "[contains(@class,'dropdown-heading')]/span")
        return span.get_attribute("class")

    def hint(self, text):
        return self.item(text).find_element(By.CSS_SELECTOR, ".component-state").text

    def console_errors(self):
        # Script errors only: the style sheet's images are drawn at build time and are missing
        # beside the sources.
        return [entry for entry in self.driver.get_log("browser")
                if entry.get("level") == "SEVERE" and entry.get("source") != "network"]


def scenario_group_dropdown(page):
    """Drop-down rendering: a group passes its state to its members and shows its count."""
    products = {"velmo": {"name": "Velmo Panel", "uninstall": True, "components": [
        group("mail", "Mail", [component("smtp", "SMTP server"), component("imap", "IMAP server"),
                               component("spam", "Spam filter", action="up2date", installed=True)]),
        component("core", "Core", action="up2date", installed=True, required=True),
    ]}}
    page.open("group-dropdown", products)
    check(page.field("product_list") == "velmo", "product list")
    check(page.field("velmo_components") == "smtp imap spam core", "component list: %s" % page.field("velmo_components"))
    check(page.states("velmo", ["smtp", "imap", "spam", "core"]) ==
          {"smtp": "leave", "imap": "leave", "spam": "leave", "core": "leave"}, "first states")
    check(page.driver.find_element(By.ID, "page").get_attribute("class").find("l-dropdowns") >= 0, "drop-down layout")
    check(page.hint("Mail") == "(1 of 3 selected)", "group hint: %r" % page.hint("Mail"))
    check("partly-installed" in page.state_class("Mail"), "partly installed group")
    page.shot("start")
    page.expand("Mail")
    page.choose("Mail", "Install")
    check(page.states("velmo", ["smtp", "imap", "spam"]) == {"smtp": "install", "imap": "install", "spam": "install"},
          "group install reaches every member: %s" % page.states("velmo", ["smtp", "imap", "spam"]))
    check(page.hint("Mail") == "(3 of 3 selected)", "hint after install")
    check("installed" in page.state_class("Mail").split(), "group marked installed")
    check(page.hint("SMTP server") == "(install)", "member hint: %r" % page.hint("SMTP server"))
    page.shot("group-installed")
    page.choose("Mail", "Remove")
    check(page.states("velmo", ["smtp", "imap", "spam"]) == {"smtp": "leave", "imap": "leave", "spam": "remove"},
          "group remove: uninstalled members are left, the installed one removed: %s"
          % page.states("velmo", ["smtp", "imap", "spam"]))
    check(page.hint("Spam filter") == "(remove)", "removal hint")
    check("not-installed" in page.state_class("Mail"), "group marked not installed")
    page.choose("SMTP server", "Install")
    check(page.field("velmo_smtp") == "install", "one member installed")
    check("partly-installed" in page.state_class("Mail"), "group partly installed again")
    # A required component's box does not open.
    core = page.item("Core").find_element(By.XPATH, "./div[contains(@class,'dropdown-box')]")
    check("inactive" in core.get_attribute("class"), "required component inactive")
    page.driver.execute_script("arguments[0].click();", core.find_element(By.CSS_SELECTOR, ".dropdown-heading"))
    check("dropdown-box-expanded" not in core.get_attribute("class"), "inactive box stays closed")
    page.shot("member-installed")


def scenario_radio(page):
    """A radio member picked moves the previous one out; an empty radio group installed picks its first."""
    products = {"velmo": {"name": "Velmo Panel", "uninstall": True, "components": [
        group("web", "Web server", [component("apache", "Apache", action="up2date", installed=True),
                                    component("nginx", "Nginx")], radio=True),
        group("db", "Database", [component("mysql", "MySQL"), component("pgsql", "PostgreSQL")], radio=True),
    ]}}
    page.open("radio", products)
    check(page.states("velmo", ["apache", "nginx"]) == {"apache": "leave", "nginx": "leave"}, "first radio states")
    page.driver.find_element(By.ID, "velmo_nginx").click()
    check(page.states("velmo", ["apache", "nginx"]) == {"apache": "remove", "nginx": "install"},
          "picked member installed, installed one removed: %s" % page.states("velmo", ["apache", "nginx"]))
    page.shot("nginx-picked")
    page.driver.find_element(By.ID, "velmo_apache").click()
    check(page.states("velmo", ["apache", "nginx"]) == {"apache": "leave", "nginx": "leave"},
          "back to the installed, up-to-date member: %s" % page.states("velmo", ["apache", "nginx"]))
    # Nothing chosen: only Install is offered, and it picks the first member.
    page.choose("Database", "Install")
    check(page.states("velmo", ["mysql", "pgsql"]) == {"mysql": "install", "pgsql": "leave"},
          "first member chosen: %s" % page.states("velmo", ["mysql", "pgsql"]))
    check(page.driver.find_element(By.ID, "velmo_mysql").is_selected(), "first member's radio checked")
    page.shot("database-installed")


def scenario_hide_installed(page):
    """Check-box rendering: installed components start hidden and are still posted; a group box ticks all."""
    products = {"tvik": {"name": "Site Builder", "uninstall": False, "components": [
        component("base", "Base", action="up2date", installed=True),
        component("themes", "Themes", action="upgrade", installed=True),
        group("extras", "Extras", [component("forms", "Forms"), component("shop", "Shop")]),
        component("req", "Required part", required=True, install=True),
    ]}}
    page.open("hide-installed", products)
    visible = lambda text: page.item(text).is_displayed()
    check(not visible("Base") and not visible("Themes"), "installed components hidden at start")
    check(visible("Required part"), "a not installed component shown")
    check(page.states("tvik", ["base", "themes", "forms", "shop", "req"]) ==
          {"base": "leave", "themes": "leave", "forms": "leave", "shop": "leave", "req": "install"},
          "hidden components still carry their states: %s"
          % page.states("tvik", ["base", "themes", "forms", "shop", "req"]))
    check(page.field("tvik_components") == "base themes forms shop req", "all components listed")
    page.shot("hidden")
    page.driver.find_element(By.CSS_SELECTOR, ".sh-box .heading label input").click()
    page.wait.until(lambda d: visible("Base"))
    check(visible("Themes"), "all components shown once the box is cleared")
    base_box = page.item("Base").find_element(By.CSS_SELECTOR, "input.chbox")
    check(not base_box.is_enabled(), "an installed component's box is disabled")
    check(not page.item("Required part").find_element(By.CSS_SELECTOR, "input.chbox").is_enabled(),
          "a required component's box is disabled")
    page.expand("Extras")
    page.item("Extras").find_element(By.CSS_SELECTOR, "label input.chbox").click()
    check(page.states("tvik", ["forms", "shop"]) == {"forms": "install", "shop": "install"}, "group box ticks all")
    check(page.item("Forms").find_element(By.CSS_SELECTOR, "input.chbox").is_selected(), "member box ticked")
    page.item("Forms").find_element(By.CSS_SELECTOR, "input.chbox").click()
    check(page.states("tvik", ["forms", "shop"]) == {"forms": "leave", "shop": "install"}, "one member cleared")
    check(not page.item("Extras").find_element(By.CSS_SELECTOR, "label input.chbox").is_selected(),
          "group box cleared when not all are selected")
    page.shot("shown")


def scenario_update(page):
    """The update page lists only components with updates and leaves out groups without any."""
    products = {"velmo": {"name": "Velmo Panel", "uninstall": True, "components": [
        component("kernel", "Kernel", action="upgrade", installed=True, install=True),
        component("fresh", "Fresh", action="up2date", installed=True),
        component("new", "New", action="install"),
        group("empty", "Nothing to update", [component("same", "Same", action="up2date", installed=True)]),
    ]}}
    page.open("update", products, update_mode=True)
    check(page.field("velmo_components") == "kernel", "only components with updates: %s"
          % page.field("velmo_components"))
    check(page.field("velmo_fresh") is None, "no state field for a filtered component")
    check(page.field("velmo_kernel") == "install", "update chosen by default")
    check(not page.driver.find_elements(By.XPATH, "//*[normalize-space(text())='Nothing to update']"),
          "empty group not shown")
    page.item("Kernel").find_element(By.CSS_SELECTOR, "input.chbox").click()
    check(page.field("velmo_kernel") == "leave", "update cleared")
    page.shot("update")


def scenario_add_page(page):
    """On the add page an installed component the back end marks for install starts as left alone."""
    products = {"velmo": {"name": "Velmo Panel", "uninstall": True, "components": [
        component("kernel", "Kernel", action="upgrade", installed=True, install=True),
        component("extra", "Extra", install=True),
    ]}}
    page.open("add", products, update_by_default=False)
    check(page.states("velmo", ["kernel", "extra"]) == {"kernel": "leave", "extra": "install"},
          "first states on the add page: %s" % page.states("velmo", ["kernel", "extra"]))
    page.shot("add")


def scenario_hostile(page):
    """Names with markup and script are shown as text; nothing of them runs."""
    evil = "<img src=x onerror=alert(1)><script>alert(2)</script>\"onmouseover=alert(3) </script>"
    products = {"evil\"id": {"name": evil, "uninstall": True, "components": [
        group("g", evil, [component("c", evil)]),
        group("r", evil, [component("m", evil)], radio=True),
    ]}}
    page.open("hostile", products)
    check(not page.driver.find_elements(By.CSS_SELECTOR, "#products-container img, #products-container script"),
          "no element made from a name")
    heading = page.driver.find_element(By.CSS_SELECTOR, ".sh-box h3").text
    check(heading == evil, "product name shown as text: %r" % heading)
    check(page.field('evil"id_c') == "leave", "state field named after the ids")
    page.shot("hostile")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--prototype", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    page = Page(args)
    failed = 0
    try:
        for scenario in (scenario_group_dropdown, scenario_radio, scenario_hide_installed, scenario_update,
                         scenario_add_page, scenario_hostile):
            try:
                scenario(page)
                errors = page.console_errors()
                check(not errors, "console errors: %s" % errors)
                print("ok: %s" % scenario.__name__)
            except UnexpectedAlertPresentException as e:
                failed += 1
                print("FAIL: %s: a dialog opened: %s" % (scenario.__name__, e.alert_text), file=sys.stderr)
            except Failure as e:
                failed += 1
                print("FAIL: %s: %s" % (scenario.__name__, e), file=sys.stderr)
                page.shot("failed")
    finally:
        page.quit()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
