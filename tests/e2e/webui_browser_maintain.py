#!/usr/bin/python3
"""Looks after an installed product from headless Chromium: adds a component and removes one on
the add-and-remove page, upgrades to a release without uninstall support, adds a component there
(the tree starts with the installed components hidden; its post action fails, the steps are kept
owed and Update Components finishes them once the cause is gone) and applies an update that the
vendor published after the upgrade. After each run the summary and the system's package database must agree with
what was chosen. Then the installer is stopped with Ctrl-C (the caller sends SIGINT) during an add,
and after a removal that has ended before its page showed it: each page ends in one banner that
says how the run ended, and keeps it once the installer is gone. A script dialog, a script error or
an error in the console fails the run; every page is saved as a screenshot; waits are explicit
waits with a time limit.

    webui_browser_maintain.py run --base URL --secret S --password P --patches FILE --shots DIR --state DIR
    webui_browser_maintain.py stop_add --base URL --password P --shots DIR --state DIR --mark FILE
    webui_browser_maintain.py stop_removal --base URL --secret S --password P --shots DIR --state DIR --mark FILE

FILE is the patch list of the release upgraded to: the update step adds a patch to it. The run keeps
its session in the state folder, where the stop of the add takes it up. The stops write the mark
once their progress page follows the run; the caller then holds the browser, stops the installer
and lets the browser go on.
"""
import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import INSTALL_WAIT, Failure, Wizard, check  # noqa: E402
from webui_browser_install import wait_for_success  # noqa: E402

from selenium.common.exceptions import UnexpectedAlertPresentException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

# The statistics component's post action logs its runs here; the installer's ledger of owed work.
STATS_POST_LOG = "/var/lib/velmo-stats-post.log"
LEDGER = "/root/.setwright/open-work"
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


def package_step_says(b, name, words):
    """The log box words the package step by what it does: a removal never says that it installs."""
    console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
    said = ("Installing packages", "Removing packages", "Installing and removing packages")
    steps = [line.strip() for line in console.splitlines() if line.strip() in said]
    check(steps == [words], "%s: the package step says %s, expected %r" % (name, steps, words))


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
    package_step_says(b, "add-remove-progress", "Installing and removing packages")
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


def add_without_uninstall(b, password, patches, post_fails):
    """The new release has no uninstall support: its tree starts with the installed components
    hidden behind the box in the product's heading, which shows them when cleared. The added
    component's post action fails while the file post_fails lies there: its steps are kept owed, and
    Update Components finishes them once the cause is gone."""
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
    failed_add_kept_owed(b)
    finish_owed(b, password, post_fails)
    expect_packages("after the addition", ["velmo-altmail 18.0.0-1", "velmo-common 18.5.0-1", "velmo-core 18.5.0-1",
                                           "velmo-stats 18.5.0-1", "velmo-web 18.5.0-1"])
    # The vendor publishes a patch after the run's end. The summary that OK leads to finds the
    # source's patch list changed since then and reads the source again, so it offers the patch.
    publish_patch(patches)
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))


def failed_add_kept_owed(b):
    """The add failed in its post action; the admin keeps the steps owed. OK leads to the summary,
    whose Update Components tile is enabled and named as what takes them."""
    b.wait_for_path("/install_progress.html")
    b.progress_to_end("add-failed")
    b.visit("add-failed")
    check(b.driver.find_element(By.ID, "error_note").is_displayed(), "the failed add is shown as failed")
    way = b.driver.find_element(By.ID, "failure_way").text
    check("OK leads to the summary page, where Update Components takes the owed steps first" in way,
          "the failure page names the way on: %r" % way)
    confirm = b.driver.find_element(By.ID, "give_up_confirm")
    ask = b.driver.find_element(By.ID, "give_up_ask")
    ask.click()
    b.wait.until(lambda d: confirm.is_displayed())
    b.driver.find_element(By.ID, "give_up_no").click()
    b.wait.until(lambda d: not confirm.is_displayed() and ask.is_displayed())
    b.visit("add-failed-kept-owed")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))
    # No patch is published yet: the tile is enabled for the owed steps alone.
    summary(b, "summary-add-owed", "18.5.0", {"add_remove_components", "update_components"})
    owed = b.driver.find_element(By.ID, "open_work").text
    check("Update Components on this page takes the owed steps first" in owed and
          "the next run that you start on this page takes those steps first" not in owed,
          "the summary names the tile that finishes the owed steps: %r" % owed)


def finish_owed(b, password, post_fails):
    """The cause removed, Update Components finishes the owed steps: the page says so, the action
    ran again and the ledger owes nothing."""
    os.remove(post_fails)
    b.submit(tile(b, "update_components")[1])
    b.wait_for_path("/update_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.visit("update-owed")
    continue_to_progress(b, password)
    wait_for_success(b, "update-owed-progress")
    console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
    check("The installation that an earlier run left unfinished is complete." in console,
          "the page says that the owed work is done: %s" % console)
    with open(STATS_POST_LOG) as f:
        runs = f.read().split()
    check(runs == ["ran", "ran"], "the post action ran once more: %s" % runs)
    check(not os.path.exists(LEDGER), "the ledger owes nothing: %s" % (
        open(LEDGER).read() if os.path.exists(LEDGER) else ""))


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
    check(not b.driver.find_elements(By.ID, "open_work"), "the summary names owed work after it was finished")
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


def session_file(args):
    return os.path.join(args.state, "session.json")


def run(b, args):
    b.get("/?secret=" + args.secret)
    add_and_remove(b, args.password)
    upgrade(b)
    add_without_uninstall(b, args.password, args.patches, args.post_fails)
    update(b, args.password)
    # The stop of an add goes on in this session, after the runs whose ends its page has shown.
    with open(session_file(args), "w") as out:
        json.dump({"cookie": b.session_cookie()["value"]}, out)


def follow_to_the_stop(b, args, name):
    """On the progress page of the run that the caller stops: it follows the run, then the mark."""
    b.wait_for_path("/install_progress.html")
    # A removal's row waits until its end; an add's shows it in progress.
    WebDriverWait(b.driver, INSTALL_WAIT).until(
        lambda d: any(d.find_element(By.ID, "velmo" + part).is_displayed()
                      for part in ("_waiting", "_inprogress", "_progress")))
    b.visit(name + "-following")
    open(args.mark, "w").close()


def stop_add(b, args):
    """The stopped add comes after the session's runs, whose ends its page showed: the installer waits
    for this page too, which shows that the run stops, then how it ended, in one banner, with the
    stop's own mark on the product's row."""
    with open(session_file(args)) as f:
        cookie = json.load(f)["cookie"]
    b.get("/css/style.css")
    b.driver.add_cookie({"name": "sessionID", "value": cookie, "path": "/"})
    b.get("/summary.html")
    summary(b, "stop-add-summary", "18.5.0", {"add_remove_components"})
    b.submit(tile(b, "add_remove_components")[1])
    b.wait_for_path("/add_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.expand("Hosting services")
    b.item("DNS server").find_element(By.CSS_SELECTOR, "input.chbox").click()
    check(b.field("velmo_dns") == "install", "the DNS server chosen: %s" % b.field("velmo_dns"))
    continue_to_progress(b, args.password)
    follow_to_the_stop(b, args, "stop-add")
    b.wait_for_banner("stop_note", "the stopped add")
    b.shot("stop-add-stopped")
    text = b.driver.find_element(By.ID, "stop_text").text
    check(text == "Stopped at your request (SIGINT). The stop came after the package step: the components were added, "
                  "with the installation steps that belong with the packages. The patches were not applied; the "
                  "installer ends now: start it again on the server, open the address it gives and choose Update "
                  "Components on its summary page to apply them.", "the banner's line: %r" % text)
    # The log box kept the lines to the end, the stop's note among them, in the page's terms.
    console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
    check("The installer was asked to stop (SIGINT)." in console, "the log says that the run stops: %s" % console)
    for leak in ("~empty", "Signal again", "--web-interface"):
        check(leak not in console, "the log box shows %r: %s" % (leak, console))
    b.check_row_stopped()
    b.one_banner_once_gone("stop-add", "stop_note")
    check(b.driver.find_element(By.ID, "stop_text").text == text, "the banner's line kept")


def stop_removal(b, args):
    """A removal that has ended while its page, held, has not yet shown it: the stop waits for the page,
    which shows the removal's end in one banner. Its summary first names what the stopped add left owed."""
    b.get("/?secret=" + args.secret)
    # What the stopped add owes an update finishes: the summary names the tile that does it, enabled.
    summary(b, "stop-removal-summary", "18.5.0", {"add_remove_components", "update_components"})
    owed = b.driver.find_element(By.ID, "open_work").text
    check("An earlier run left the installation of velmo 18.5.0 unfinished (" in owed and "patches);" in owed and
          "Ways out: Update Components on this page takes the owed steps first" in owed and
          "the next run that you start on this page takes those steps first" not in owed,
          "the summary names what the stopped add owes and what finishes it: %r" % owed)
    b.submit(tile(b, "add_remove_components")[1])
    b.wait_for_path("/add_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.expand("Hosting services")
    b.choose("DNS server", "Remove")
    check(b.field("velmo_dns") == "remove", "the DNS server marked for removal: %s" % b.field("velmo_dns"))
    continue_to_progress(b, args.password)
    follow_to_the_stop(b, args, "stop-removal")
    b.wait_for_banner("msg_success", "the removal")
    b.shot("stop-removal-ended")
    package_step_says(b, "stop-removal", "Removing packages")
    check(b.driver.find_element(By.ID, "velmo_ok").is_displayed(), "the row shows the removal done")
    b.one_banner_once_gone("stop-removal", "msg_success")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=("run", "stop_add", "stop_removal"))
    for option in ("--base", "--password", "--shots", "--state"):
        parser.add_argument(option, required=True)
    for option in ("--secret", "--patches", "--mark", "--post-fails"):
        parser.add_argument(option, default="")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    b = Wizard(args.base, args.shots)
    try:
        {"run": run, "stop_add": stop_add, "stop_removal": stop_removal}[args.command](b, args)
    except UnexpectedAlertPresentException as e:
        print("FAIL (browser, %s): a dialog opened: %s" % (args.command, e.alert_text), file=sys.stderr)
        return 1
    except Failure as failure:
        print("FAIL (browser, %s): %s" % (args.command, failure), file=sys.stderr)
        b.record_failure()
        return 1
    except Exception:
        b.record_failure()
        raise
    finally:
        b.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
