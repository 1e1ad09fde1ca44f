#!/usr/bin/python3
"""Looks after an installed product from headless Chromium: adds a component and removes one on
the add-and-remove page, upgrades to a release without uninstall support, adds a component there
(the tree starts with the installed components hidden) and applies an update that the vendor
published after the upgrade. After each run the summary and the system's package database must agree with
what was chosen. A script dialog, a script error or an error in the console fails the run; every
page is saved as a screenshot; waits are explicit waits with a time limit.

    webui_browser_maintain.py run --base URL --secret S --password P --patches FILE --shots DIR

FILE is the patch list of the release upgraded to: the update step adds a patch to it.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import Failure, Wizard, check  # noqa: E402
from webui_browser_install import wait_for_success  # noqa: E402

from selenium.common.exceptions import UnexpectedAlertPresentException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

# The update's patch command leaves this line in the sample's patch log.
PATCH_LINE = "velmo-18.5.0-patch-2"
PATCH = """    <patch version="2" timestamp="2026-06-01" type="bugfix">
      <package>
        <shell cmd="echo %s &gt;&gt;/var/lib/velmo/patches.log"/>
      </package>
    </patch>
""" % PATCH_LINE


def installed_packages():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}${Package} ${Version}\\n", "velmo*"],
                         capture_output=True, text=True).stdout
    return sorted(line[3:].strip() for line in out.splitlines() if line.startswith("ii "))


def expect_packages(step, expected):
    found = installed_packages()
    check(found == sorted(expected), "%s: installed packages %s, expected %s" % (step, found, sorted(expected)))


def patch_log():
    try:
        with open("/var/lib/velmo/patches.log") as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def tile(b, name):
    """The summary's tool tile of the given class; its link when the tile is enabled."""
    item = b.driver.find_element(By.CSS_SELECTOR, "li.tools-item." + name)
    links = item.find_elements(By.TAG_NAME, "a")
    return item, (links[0] if links else None)


def summary(b, name, version, enabled):
    """The summary with the product at its version and exactly the enabled tiles given."""
    b.wait_for_path("/summary.html")
    b.visit(name)
    rows = b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product")
    check(len(rows) == 1 and "disabled" not in rows[0].get_attribute("class") and version in rows[0].text,
          "%s: the product is shown installed at %s: %r" % (name, version, [r.text for r in rows]))
    for cls in ("install_upgrade_product", "add_remove_components", "update_components"):
        item, link = tile(b, cls)
        on = cls in enabled
        check(on == (link is not None) and on == ("disabled" not in item.get_attribute("class")),
              "%s: tile %s should be %s" % (name, cls, "enabled" if on else "disabled"))


def continue_to_progress(b, password):
    """From the component tree through whatever the run asks (settings, an examination) to the
    progress page; an empty password field gets the password."""
    b.submit(b.driver.find_element(By.ID, "continue_button"))
    for _ in range(4):
        path = b.path()
        if path == "/install_progress.html":
            return
        if path == "/cp.html":
            b.visit("settings")
            for field in b.driver.find_elements(By.CSS_SELECTOR, "input[type=password]"):
                if not field.get_attribute("value"):
                    field.send_keys(password)
            b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
        elif path == "/examine.html":
            b.visit("examination")
            b.submit(b.driver.find_element(By.CSS_SELECTOR, "form input[type=submit]"))
        else:
            b.shot("unexpected")
            raise Failure("unexpected page on the way to the progress: %s" % path)
    raise Failure("no progress page after the component tree")


def add_and_remove(b, password):
    """The DNS server removed, and the other mail server taking the place of the installed one."""
    summary(b, "summary-18.0", "18.0.0", {"install_upgrade_product", "add_remove_components"})
    b.submit(tile(b, "add_remove_components")[1])
    b.wait_for_path("/add_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.visit("add-remove")
    heading = b.driver.find_element(By.TAG_NAME, "h1").text
    check(heading == "Add and Remove Product Components", "the add page's heading: %r" % heading)
    # On the add page an installed component starts as left as it is.
    check(b.field("velmo_dns") == "leave" and b.field("velmo_mail") == "leave", "installed components start as left")
    b.expand("Hosting services")
    b.choose("DNS server", "Remove")
    check(b.field("velmo_dns") == "remove", "the DNS server marked for removal: %s" % b.field("velmo_dns"))
    b.driver.find_element(By.ID, "velmo_altmail").click()
    check(b.field("velmo_altmail") == "install" and b.field("velmo_mail") == "remove",
          "the other mail server replaces the installed one: altmail %s, mail %s"
          % (b.field("velmo_altmail"), b.field("velmo_mail")))
    b.visit("add-remove-chosen")
    continue_to_progress(b, password)
    wait_for_success(b, "add-remove-progress")
    expect_packages("after adding and removing", ["velmo-altmail 18.0.0-1", "velmo-common 18.0.0-1",
                                                  "velmo-core 18.0.0-1", "velmo-web 18.0.0-1"])
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))


def upgrade(b):
    """An upgrade of an installed product asks nothing more: its installed components go on to
    the new release."""
    summary(b, "summary-after-add-remove", "18.0.0", {"install_upgrade_product", "add_remove_components"})
    b.submit(tile(b, "install_upgrade_product")[1])
    b.wait_for_path("/iup.html")
    checker = b.driver.find_element(By.ID, "checker_velmo")
    if not checker.is_selected():
        checker.click()
    Select(b.driver.find_element(By.ID, "rels_velmo")).select_by_value("VELMO_18_5_0")
    b.visit("upgrade-release")
    b.submit(b.driver.find_element(By.ID, "submitProds"))
    wait_for_success(b, "upgrade-progress")
    expect_packages("after the upgrade", ["velmo-altmail 18.0.0-1", "velmo-common 18.5.0-1", "velmo-core 18.5.0-1",
                                          "velmo-web 18.5.0-1"])
    check(patch_log()[-1:] == ["velmo-18.5.0-patch-1"], "the release's patch applied: %s" % patch_log())
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))


def add_without_uninstall(b, password, patches):
    """The new release has no uninstall support: its tree starts with the installed components
    hidden behind the box in the product's heading, which shows them when cleared."""
    summary(b, "summary-18.5", "18.5.0", {"add_remove_components"})
    b.submit(tile(b, "add_remove_components")[1])
    b.wait_for_path("/add_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    box = b.driver.find_element(By.CSS_SELECTOR, ".sh-box .heading label input.chbox")
    check(box.is_selected(), "the box that hides the installed components starts ticked")
    b.expand("Hosting services")

    def shown(name):
        return b.item(name).is_displayed()
    b.visit("add-installed-hidden")
    check(not shown("Web server") and not shown("Velmo core"), "installed components hidden")
    check(shown("DNS server") and shown("Statistics"), "components not installed shown")
    box.click()
    check(shown("Web server") and shown("Velmo core"), "installed components shown with the box cleared")
    b.visit("add-installed-shown")
    box.click()
    check(not shown("Web server"), "installed components hidden again")
    b.item("Statistics").find_element(By.CSS_SELECTOR, "input.chbox").click()
    check(b.field("velmo_stats") == "install", "statistics chosen: %s" % b.field("velmo_stats"))
    check(b.field("velmo_web") == "leave", "the hidden web server is left as it is: %s" % b.field("velmo_web"))
    continue_to_progress(b, password)
    wait_for_success(b, "add-progress")
    expect_packages("after the addition", ["velmo-altmail 18.0.0-1", "velmo-common 18.5.0-1", "velmo-core 18.5.0-1",
                                           "velmo-stats 18.5.0-1", "velmo-web 18.5.0-1"])
    # The vendor publishes a patch after the run's end. The summary that OK leads to finds the
    # source's patch list changed since then and reads the source again, so it offers the patch.
    publish_patch(patches)
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))


def publish_patch(patches):
    with open(patches) as f:
        text = f.read()
    check("  </product>" in text, "the patch list has a product")
    with open(patches, "w") as f:
        f.write(text.replace("  </product>", PATCH + "  </product>", 1))


def update(b, password):
    """The patch published during the last run: the update tile offers it, and the update applies
    it."""
    summary(b, "summary-after-add", "18.5.0", {"add_remove_components", "update_components"})
    b.submit(tile(b, "update_components")[1])
    b.wait_for_path("/update_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.visit("update")
    # Only what has an update is offered, ticked.
    check(b.field("velmo_base") == "install", "the patched component is to be updated: %s" % b.field("velmo_base"))
    check(b.field("velmo_web") is None, "a component without an update is not offered")
    continue_to_progress(b, password)
    wait_for_success(b, "update-progress")
    check(patch_log()[-1:] == [PATCH_LINE], "the new patch applied: %s" % patch_log())
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))
    summary(b, "summary-updated", "18.5.0", {"add_remove_components"})


def run(args):
    b = Wizard(args.base, args.shots)
    try:
        b.get("/?secret=" + args.secret)
        add_and_remove(b, args.password)
        upgrade(b)
        add_without_uninstall(b, args.password, args.patches)
        update(b, args.password)
    except UnexpectedAlertPresentException as e:
        raise Failure("a dialog opened: %s" % e.alert_text)
    except Exception:
        b.record_failure()
        raise
    finally:
        b.quit()


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    browse = sub.add_parser("run")
    for option in ("--base", "--secret", "--password", "--patches", "--shots"):
        browse.add_argument(option, required=True)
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
