#!/usr/bin/python3
"""Installs a product from headless Chromium with a hostile variant of the sample source: the
one-time secret login, the summary page, the product and release (its caution shown first), the
installation type, the component tree (a dependency notice, a group toggled, a radio member picked), the examination (a
finding, first refused without the confirmation), the settings (refused values marked at their
fields with the reason and shown again with them, Back to a form that is usable again, a check box that disables its
dependant, a list entry that shows its branch), the progress page to its end (Back there and from the summary
leads to the progress page or the summary, not to a form of the ended run) and the summary with the product installed. The forms whose answer takes long show their wait note and disable their
button once sent. The texts of the source and the
package tool's output carry markup and script: every page must show them as text; a script
dialog, a script error or an error in the console fails the run. Every page is saved as a
screenshot. Waits are explicit waits with a time limit.

    webui_browser_install.py variant SOURCE_DIR HOOK  # makes the sample source hostile, and HOOK
                                                      # a script for APT that writes PACKAGE_OUTPUT
    webui_browser_install.py run --base URL --secret S --password P --shots DIR
"""
import argparse
import os
import shlex
import sys
from xml.sax.saxutils import quoteattr, escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import Failure, Wizard, check  # noqa: E402

from selenium.common.exceptions import UnexpectedAlertPresentException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

# Each hostile text begins with the sample's own text, so that a user (and this test) still knows
# the item by it.
PRODUCT = 'Velmo Panel <img src=x onerror=alert(1)> "onmouseover=alert(2)'
RELEASE = "Velmo 18.5 </script><script>alert(3)</script>"
TYPE_DESCRIPTION = "Web hosting without mail </script><script>alert(4)</script>'"
GROUP = 'Hosting services <b onmouseover="alert(5)">'
WEB = "Web server <script>alert(6)</script>"
DNS = "DNS server \"onmouseover=alert(7) '"
ALTMAIL = "Alternative mail server <img src=x onerror=alert(8)>"
PORT_LEGEND = "HTTP port </script><script>alert(9)</script>"
CGI_LEGEND = "CGI folder <img src=x onerror=alert(10)>"
CHECK = "Disk check <script>alert(11)</script>"
CHECK_OUTPUT = "free space is short <img src=x onerror=alert(12)> </script>"
# What APT's hook (made by make_hook) writes while the packages are installed: the console shows it.
PACKAGE_OUTPUT = "unpacking <script>alert(13)</script> \"onmouseover=alert(14)"
LINK = "javascript:alert(15)"
# The release's caution, which the product selection shows before it goes on; it begins with markup.
CAUTION = '<b onmouseover="alert(16)">Back up your sites first.</b><img src=x onerror=alert(17)>'


def make_variant(source):
    """The sample source with the texts above; the release notes and the product site are script
    links; a finding whose script reports on standard error; a list entry with a branch."""
    def edit(path, pairs):
        path = os.path.join(source, path)
        with open(path) as f:
            text = f.read()
        for old, new in pairs:
            check(old in text, "%s holds %r" % (path, old))
            text = text.replace(old, new, 1)
        with open(path, "w") as f:
            f.write(text)

    edit("products.inf3", [('name="Velmo Panel"', "name=" + quoteattr(PRODUCT))])
    edit("velmo.inf3", [('name="Velmo 18.5"', "name=" + quoteattr(RELEASE)),
                        ('details_url="https://velmo.example/notes/18.5"', "details_url=" + quoteattr(LINK)),
                        ('src="https://velmo.example/"', "src=" + quoteattr(LINK)),
                        ('    <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64"\n'
                         '           config="velmo/18.5.0/build.inf3"',
                         '    <caution>%s</caution>\n    <build os_name="Linux" os_vendor="Debian" os_version="12" '
                         'os_arch="x86_64"\n           config="velmo/18.5.0/build.inf3"' % escape(CAUTION))])
    build = "velmo/18.5.0/build.inf3"
    edit(build, [('description="Web hosting without mail"', "description=" + quoteattr(TYPE_DESCRIPTION)),
                 ('description="Hosting services"', "description=" + quoteattr(GROUP)),
                 ('description="Web server"', "description=" + quoteattr(WEB)),
                 ('description="DNS server"', "description=" + quoteattr(DNS)),
                 ('description="Alternative mail server"', "description=" + quoteattr(ALTMAIL)),
                 ("<name>HTTP port</name>", "<name>%s</name>" % escape(PORT_LEGEND)),
                 ('<choice id="cgi"><name>CGI</name></choice>',
                  '<choice id="cgi"><name>CGI</name><setting id="cgi-dir" type="string" default-value="cgi-bin">'
                  "<name>%s</name></setting></choice>" % escape(CGI_LEGEND)),
                 ('<component name="base"',
                  '<examine scope="pre_any" name=%s script="check.sh"/>\n  <component name="base"' % quoteattr(CHECK))])
    script = os.path.join(source, "velmo/18.5.0/check.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\necho %s >&2\nexit 2\n" % shlex.quote(CHECK_OUTPUT))
    os.chmod(script, 0o755)


def make_hook(path):
    """A script that writes the package tool's hostile output, for the caller to hand to APT."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\necho %s\n" % shlex.quote(PACKAGE_OUTPUT))
    os.chmod(path, 0o755)


def summary_and_release(b):
    b.wait_for_path("/summary.html")
    b.visit("summary-before")
    rows = b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product.disabled")
    check(len(rows) == 1, "one product not installed on the summary: %d" % len(rows))
    check(PRODUCT in rows[0].text, "the product's name is shown as text: %r" % rows[0].text)
    b.no_script_links("summary")

    b.submit(b.driver.find_element(By.CSS_SELECTOR, "li.install_upgrade_product a"))
    b.wait_for_path("/iup.html")
    submit = b.driver.find_element(By.ID, "submitProds")
    check(not submit.is_enabled(), "nothing chosen: the button is disabled")
    b.driver.find_element(By.ID, "checker_velmo").click()
    check(submit.is_enabled(), "a product chosen: the button is enabled")
    releases = Select(b.driver.find_element(By.ID, "rels_velmo"))
    releases.select_by_value("VELMO_18_5_0")
    shown = releases.first_selected_option.get_attribute("textContent")
    check(shown.startswith(RELEASE), "the release's name shown as text: %r" % shown)
    b.visit("release-selection")
    b.submit_waiting(submit, "product selection")
    # The release's caution comes back on the same page, as text; the same choice posted again goes on.
    b.wait_for_path("/iup.html")
    b.visit("release-caution")
    notices = b.text(".msg-warning")
    check(any(CAUTION in n for n in notices), "the release's caution shown as text: %s" % notices)
    checker = b.driver.find_element(By.ID, "checker_velmo")
    if not checker.is_selected():
        checker.click()
    Select(b.driver.find_element(By.ID, "rels_velmo")).select_by_value("VELMO_18_5_0")
    b.submit(b.driver.find_element(By.ID, "submitProds"))

    # The installation type: the description of a type is text; the custom type with a preview.
    b.wait_for_path("/installation_types.html")
    types = Select(b.driver.find_element(By.ID, "itypes_velmo"))
    offered = [o.get_attribute("value") for o in types.options]
    check("Web" in offered and "Custom" in offered, "installation types offered: %s" % offered)
    types.select_by_value("Web")
    description = b.driver.find_element(By.ID, "velmo_itypes_desc").text
    check(description == TYPE_DESCRIPTION, "the type's description shown as text: %r" % description)
    types.select_by_value("Custom")
    b.driver.find_element(By.ID, "preview_velmo").click()
    b.visit("installation-type")
    b.submit(b.driver.find_element(By.ID, "submitProds"))


def component_tree(b):
    b.wait_for_path("/select_components.html")
    b.wait.until(lambda d: b.field("product_list") == "velmo")
    b.visit("components")
    check("l-dropdowns" in b.driver.find_element(By.ID, "page").get_attribute("class"), "drop-down layout")
    # Only the DNS server, which needs the web server: the back end answers with a notice.
    b.expand("Hosting services")
    if b.field("velmo_web") == "install":
        b.choose("Web server", "Do Not Install")
    if b.field("velmo_dns") != "install":
        b.choose("DNS server", "Install")
    check(b.field("velmo_dns") == "install" and b.field("velmo_web") == "leave",
          "only DNS chosen: dns %s, web %s" % (b.field("velmo_dns"), b.field("velmo_web")))
    b.submit(b.driver.find_element(By.ID, "continue_button"))
    b.wait_for_path("/select_components.html")
    notices = b.text(".msg-warning")
    b.visit("dependency-notice")
    check(any(WEB in n for n in notices), "the dependency notice names the web server as text: %s" % notices)

    # The group as a whole, and the other mail server of the radio group.
    b.expand("Hosting services")
    b.choose("Hosting services", "Install")
    check(b.field("velmo_web") == "install" and b.field("velmo_dns") == "install", "the group is installed")
    hint = b.item("Hosting services").find_element(By.CSS_SELECTOR, ".component-state").text
    check(hint == "(2 of 2 selected)", "group hint: %r" % hint)
    b.driver.find_element(By.ID, "velmo_altmail").click()
    check(b.field("velmo_altmail") == "install" and b.field("velmo_mail") == "leave",
          "the other mail server picked: altmail %s, mail %s" % (b.field("velmo_altmail"), b.field("velmo_mail")))
    names = b.text(".component-name")
    for name in (GROUP, WEB, DNS, ALTMAIL):
        check(any(n.startswith(name) for n in names), "%r shown as text among %s" % (name, names))
    b.visit("components-chosen")
    b.submit(b.driver.find_element(By.ID, "continue_button"))


def examination(b):
    b.wait_for_path("/examine.html")
    b.visit("examination")
    names = b.text(".warning-name")
    check(names == [CHECK], "the finding's name shown as text: %s" % names)
    page = b.driver.find_element(By.TAG_NAME, "body").text
    check(CHECK_OUTPUT in page, "the finding's output shown as text")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "form input[type=submit]"))
    b.wait_for_path("/examine.html")
    check(b.driver.find_elements(By.CSS_SELECTOR, ".label.form-error"), "the unticked box is marked")
    b.visit("examination-unconfirmed")
    b.driver.find_element(By.NAME, "strong_yes").click()
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "form input[type=submit]"))


def settings(b, password):
    b.wait_for_path("/cp.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "velmo_port")))
    b.visit("settings")
    page = b.driver.find_element(By.TAG_NAME, "body").text
    check(PORT_LEGEND in page, "the port's legend shown as text")
    # The check box disables its dependant; the list shows the branch of its entry.
    tls = b.driver.find_element(By.ID, "velmo_tls")
    tls_port = b.driver.find_element(By.ID, "velmo_tls-port")
    check(tls.is_selected() and tls_port.is_enabled(), "TLS on, its port editable")
    tls.click()
    check(not tls_port.is_enabled(), "the TLS port is disabled with TLS off")
    tls.click()
    check(tls_port.is_enabled(), "the TLS port is editable again")
    php = Select(b.driver.find_element(By.ID, "velmo_php"))
    branch = b.driver.find_element(By.ID, "velmo_php_cgi")
    check(not branch.is_displayed(), "the CGI branch is hidden for PHP-FPM")
    php.select_by_value("cgi")
    check(branch.is_displayed(), "the CGI branch shows for CGI")
    check(CGI_LEGEND in branch.text, "the branch's legend shown as text: %r" % branch.text)
    # Refused values are marked at their fields with the reason; the typed password is not sent back.
    port = b.driver.find_element(By.NAME, "velmo_port")
    port.clear()
    port.send_keys("not-a-port")
    email = b.driver.find_element(By.NAME, "velmo_admin-email")
    email.clear()
    email.send_keys("notanemail")
    for field in b.driver.find_elements(By.CSS_SELECTOR, "input[type=password]"):
        field.send_keys(password)
    b.submit_waiting(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"), "settings")
    b.wait_for_path("/cp.html")
    b.visit("settings-refused")
    for name, reason in (("velmo_port", "Specify a whole number from 1 to 65535."),
                         ("velmo_admin-email", "Specify a valid e-mail address")):
        marked = b.driver.find_elements(By.XPATH, "//div[contains(@class,'form-error')][.//input[@name='%s']]" % name)
        check(marked, "the field %s is marked" % name)
        described = b.driver.find_elements(
            By.XPATH, "//div[contains(@class,'form-error')][.//input[@name='%s']]"
                      "/following-sibling::div[1][contains(@class,'form-error-description')]" % name)
        check(described and reason in described[0].text,
              "the field %s says why: %s" % (name, [d.text for d in described]))
    check(password not in b.driver.page_source, "the typed password is not sent back")
    check(Select(b.driver.find_element(By.ID, "velmo_php")).first_selected_option.get_attribute("value") == "cgi",
          "the chosen entry is kept")
    # A value corrected on the refused page and left unsent: shown again (Back, then Forward), the
    # page shows what the installer refused beside its note, not the browser's memory of the field.
    port = b.driver.find_element(By.NAME, "velmo_port")
    port.clear()
    port.send_keys("8880")
    with b.new_page():
        b.driver.back()
    b.wait_for_path("/cp.html")
    with b.new_page():
        b.driver.forward()
    b.wait_for_path("/cp.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "velmo_port")))
    check(b.driver.find_elements(By.XPATH, "//div[contains(@class,'form-error')][.//input[@name='velmo_port']]"),
          "the refused port is still marked")
    shown = b.driver.find_element(By.NAME, "velmo_port").get_attribute("value")
    check(shown == "not-a-port", "the marked port shows the refused value, not the unsent one: %r" % shown)
    # The refused page came from a visit: Back returns to the form that was sent, usable again
    # (re-enabled when the browser shows it from its cache), with no post to send again.
    with b.new_page():
        b.driver.back()
    b.wait_for_path("/cp.html")
    b.wait.until(lambda d: d.find_element(By.CSS_SELECTOR, "form.waits button[type=submit]").is_enabled())
    check(not [n for n in b.driver.find_elements(By.CSS_SELECTOR, ".wait-note") if n.is_displayed()],
          "no wait note on the page shown again")
    b.visit("settings-back")
    # A page that the browser restores from its memory gets no load event, only pageshow.
    b.driver.execute_script("showWaitNote(document.querySelector('form.waits'));"
                            "window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}));")
    check(b.driver.find_element(By.CSS_SELECTOR, "form.waits button[type=submit]").is_enabled(),
          "the button is usable again on pageshow")
    check(not [n for n in b.driver.find_elements(By.CSS_SELECTOR, ".wait-note") if n.is_displayed()],
          "the wait note is hidden again on pageshow")
    port = b.driver.find_element(By.NAME, "velmo_port")
    port.clear()
    port.send_keys("8880")
    email = b.driver.find_element(By.NAME, "velmo_admin-email")
    email.clear()
    email.send_keys("admin@velmo.example")
    for field in b.driver.find_elements(By.CSS_SELECTOR, "input[type=password]"):
        field.clear()
        field.send_keys(password)
    b.submit_waiting(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"), "settings accepted")


def wait_for_success(b, name):
    """The progress page to its end, shown as a success."""
    b.wait_for_path("/install_progress.html")
    b.visit(name + "-start")
    b.progress_to_end(name)
    b.visit(name + "-end")
    check(b.driver.find_element(By.ID, "msg_success").is_displayed(), "%s: the run is shown as a success" % name)
    check(not b.driver.find_element(By.ID, "poll_note").is_displayed(), "%s: no failed poll is shown" % name)
    check(b.driver.find_element(By.ID, "velmo_ok").is_displayed(), "%s: the product's row shows it done" % name)


def back_to(b, path, name):
    """Back in the browser's history; the page shown must be the one the server sends there."""
    with b.new_page():
        b.driver.back()
    b.wait_for_path(path)
    b.visit(name)


def progress(b):
    wait_for_success(b, "progress")
    # Back from the finished run: the browser asks again for the settings page before it, which
    # sends it on to the run's progress.
    back_to(b, "/install_progress.html", "progress-back")
    wait_for_success(b, "progress-again")
    console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
    check(PACKAGE_OUTPUT in console, "the package tool's output shown as text in the console")
    check(not b.driver.find_elements(By.CSS_SELECTOR, "#console_content script, #console_content img"),
          "no markup of the output in the console")
    b.submit_waiting(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"), "progress OK")
    b.wait_for_path("/summary.html")
    b.visit("summary-after")
    rows = b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product")
    check(len(rows) == 1 and "disabled" not in rows[0].get_attribute("class"), "the product is installed")
    check("18.5.0" in rows[0].text and PRODUCT in rows[0].text, "the summary shows the installed version: %r"
          % rows[0].text)
    # Once the summary has cleared the run, Back to the run's progress leads to the summary again,
    # and so does the run's settings page (a bookmark): no form of the ended run comes back.
    back_to(b, "/summary.html", "summary-back")
    with b.new_page():
        b.get("/cp.html")
    b.wait_for_path("/summary.html")
    b.visit("summary-from-settings")
    check(b.driver.find_elements(By.CSS_SELECTOR, "table.product_summary div.product"), "the summary shows the product")


def run(args):
    b = Wizard(args.base, args.shots)
    try:
        b.get("/?secret=" + args.secret)
        summary_and_release(b)
        component_tree(b)
        examination(b)
        settings(b, args.password)
        progress(b)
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
    variant = sub.add_parser("variant")
    variant.add_argument("source")
    variant.add_argument("hook")
    browse = sub.add_parser("run")
    browse.add_argument("--base", required=True)
    browse.add_argument("--secret", required=True)
    browse.add_argument("--password", required=True)
    browse.add_argument("--shots", required=True)
    args = parser.parse_args()
    try:
        if args.command == "variant":
            make_variant(args.source)
            make_hook(args.hook)
        else:
            os.makedirs(args.shots, exist_ok=True)
            run(args)
    except Failure as failure:
        print("FAIL (browser): %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
