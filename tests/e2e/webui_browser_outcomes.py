#!/usr/bin/python3
"""Drives headless Chromium through what a web run shows when it does not simply succeed, and
through the preferences, against a running installer in web mode (the caller moves the back end
on through its local socket between the steps). Every page visited is saved as a screenshot;
waits are explicit waits with a time limit; nothing sleeps.

    webui_browser_outcomes.py login --secret S ...        # the session, kept in the state folder
    webui_browser_outcomes.py preferences --source PATH   # source, proxy and its password, language
    webui_browser_outcomes.py failed ...                  # a failed run shown as failed, with what failed,
                                                          # what is owed and the ways out; nothing installed,
                                                          # the give-up offered by its button
    webui_browser_outcomes.py give_up ...                 # a run failed in its post action: giving up
                                                          # the owed work is offered, asked first, and
                                                          # runs to its success
    webui_browser_outcomes.py unreadable ...              # a run refused by an unreadable ledger: the give-up,
                                                          # its one way out, is offered and works
    webui_browser_outcomes.py cancel --gate FIFO --log F --socket S  # failed polls (the back end's
                                                          # socket moved away, an ended session),
                                                          # then cancel during the package step
    webui_browser_outcomes.py clear ...                   # Back to the release choice and the summary;
                                                          # a GET changes nothing, the cancel link clears
    webui_browser_outcomes.py gone --mark FILE ...        # the progress page follows a held job, writes
                                                          # FILE, and the caller ends the web server for
                                                          # good: the page says the installer is gone
    webui_browser_outcomes.py signal --mark FILE ...      # the progress page follows a held job, writes
                                                          # FILE; the caller stops the installer with
                                                          # SIGINT: one banner tells how the run ended

Common options: --base URL --state DIR --shots DIR.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webui_browser import INSTALL_WAIT, WAIT, Browser, Failure, check  # noqa: E402

from selenium.common.exceptions import (  # noqa: E402
    NoSuchElementException, StaleElementReferenceException, TimeoutException)
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

PROXY_PASSWORD = "Pr0xy-pw<&>\""


class Session(Browser):
    """A browser that goes on in the session that the login step made."""

    def __init__(self, args):
        Browser.__init__(self, args.base, args.shots)
        self.prefix = args.command
        self.state = os.path.join(args.state, "session.json")

    def shot(self, name):
        Browser.shot(self, "%s-%s" % (self.prefix, name))

    def save(self, token):
        cookie = self.session_cookie()
        with open(self.state, "w") as out:
            json.dump({"cookie": cookie["value"], "token": token}, out)

    def resume(self):
        with open(self.state) as f:
            state = json.load(f)
        self.get("/css/style.css")
        self.driver.add_cookie({"name": "sessionID", "value": state["cookie"], "path": "/"})
        return state["token"]

    def no_script_errors(self):
        errors = [e for e in self.driver.get_log("browser") if e.get("level") == "SEVERE" and
                  e.get("source") != "network"]
        check(not errors, "script errors: %s" % errors)

    def post_in_page(self, path, body):
        """Starts a form post from the page's own script; its status comes with collect_post."""
        self.driver.execute_script(
            "window.__post = null; fetch(arguments[0], {method: 'POST', body: arguments[1],"
            " credentials: 'same-origin', headers: {'Content-Type': 'application/x-www-form-urlencoded'},"
            " redirect: 'manual'}).then(function (r) { window.__post = r.status || r.type; })"
            ".catch(function (e) { window.__post = 'error: ' + e; });", path, body)

    def collect_post(self, wait):
        return WebDriverWait(self.driver, wait).until(lambda d: d.execute_script("return window.__post;"))


def run_login(b, args):
    b.get("/?secret=" + args.secret)
    b.wait_for_path("/summary.html")
    b.shot("summary")
    # The session's token, as the page's forms carry it.
    b.get("/preferences.html")
    token = b.driver.find_element(By.NAME, "csrf_token").get_attribute("value")
    check(len(token) >= 32, "a token in the form: %r" % token)
    b.save(token)


def run_failed(b, args):
    b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.shot("start")
    b.progress_to_end()
    b.shot("end")
    check(b.driver.find_element(By.ID, "error_note").is_displayed(), "the run is shown as failed")
    check(not b.driver.find_element(By.ID, "stop_note").is_displayed(), "a failure is no stop as asked")
    check(not b.driver.find_element(By.ID, "msg_success").is_displayed(), "no success note")
    check(b.driver.find_element(By.ID, "velmo_error").is_displayed(), "the product's row shows the failure")
    check(not b.driver.find_element(By.ID, "poll_note").is_displayed(), "no failed poll is shown")
    # The banner says what failed, what the ledger owes, and how the page goes on, in its own terms:
    # nothing is installed, so there is no model to give the owed steps up on, only OK.
    reason = b.driver.find_element(By.ID, "failure_reason").text
    check(reason == "The run did not complete the package step of velmo 18.5.0.", "what failed: %r" % reason)
    state = b.driver.find_element(By.ID, "failure_state").text
    check(state.startswith("Owed now, and not lost, for velmo 18.5.0: packages, post actions"), "owed: %r" % state)
    way = b.driver.find_element(By.ID, "failure_way").text
    # The ways out that the decision names, in the page's terms: its button gives the steps up.
    check(way.startswith(("Ways out: ", "Remove the cause first: ")) and
          "give them up with the button below" in way and
          "the next run that you start there takes them first" not in way, "the ways out: %r" % way)
    no_command_line(b)
    # The log that the page offers comes as a text attachment.
    log = b.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "fetch('log.html', {credentials: 'same-origin'}).then(function (r) {"
        " return r.text().then(function (t) { done([r.status, r.headers.get('Content-Disposition'), t.length]); });"
        "}).catch(function (e) { done(['error: ' + e]); });")
    check(log[0] == 200 and "attachment" in (log[1] or "") and log[2] > 0, "the log download: %s" % log)
    check(b.driver.find_element(By.ID, "give_up").is_displayed(), "the give-up that the ways out name is offered")
    b.no_script_errors()


def no_command_line(b):
    """Neither the banner nor the log box names web mode's own command line, which nobody typed."""
    for part in ("error_note", "console_content"):
        text = b.driver.find_element(By.ID, part).get_attribute("textContent")
        for word in ("--web-interface", "--service-mode", "--abandon-unfinished"):
            check(word not in text, "%s names %s: %s" % (part, word, text))


def run_give_up(b, args):
    b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.progress_to_end("give-up-failed")
    b.shot("give-up-failed")
    check(b.driver.find_element(By.ID, "error_note").is_displayed(), "the run is shown as failed")
    # What failed, what is owed and which of the page's buttons goes on, from the ledger.
    # The run's own heading, then the cause first: the failed action with its own words.
    check(b.driver.find_element(By.TAG_NAME, "h1").text == "Install or Upgrade Velmo", "the heading of an install")
    reason = b.driver.find_element(By.ID, "failure_reason").text
    check(reason.startswith("The run did not complete the post actions of velmo 18.5.0. The action "
                            "/usr/local/sbin/velmo-post of ") and
          reason.endswith(" failed: velmo-post: cannot create the mailboxes"), "the reason: %r" % reason)
    state = b.driver.find_element(By.ID, "failure_state").text
    check(state.startswith("Owed now, and not lost, for velmo 18.5.0: post actions, ") and state.endswith("patches."),
          "what is owed: %r" % state)
    way = b.driver.find_element(By.ID, "failure_way").text
    check(way.startswith("Remove the cause first: ") and
          "OK leads to the summary page, where Update Components takes the owed steps first" in way and
          "give them up with the button below" in way, "the ways out name the page's buttons: %r" % way)
    banner = b.driver.find_element(By.ID, "error_note").text
    check(banner.count("post actions, ") == 1, "the owed steps named once: %r" % banner)
    no_command_line(b)
    offer = b.driver.find_element(By.ID, "give_up_offer")
    check(b.driver.find_element(By.ID, "give_up").is_displayed() and "give them up" in offer.text,
          "giving up the owed post actions is offered: %r" % offer.text)
    console = b.driver.find_element(By.ID, "console_content").text
    check("--abandon-unfinished" not in console, "the page asks for no command-line flag: %s" % console)
    no_orphan_line(console)
    confirm = b.driver.find_element(By.ID, "give_up_confirm")
    ask = b.driver.find_element(By.ID, "give_up_ask")
    check(not confirm.is_displayed(), "nothing is given up before it is confirmed")
    ask.click()
    WebDriverWait(b.driver, WAIT).until(lambda d: confirm.is_displayed())
    said = b.driver.find_element(By.ID, "give_up_confirm_text").text
    check("post actions" in said and "will never run unless you run them by hand" in said,
          "the confirmation says what is given up and what that means: %r" % said)
    b.shot("give-up-confirm")
    # Keeping them owed posts nothing: the page stays as it was.
    b.driver.find_element(By.ID, "give_up_no").click()
    WebDriverWait(b.driver, WAIT).until(lambda d: not confirm.is_displayed() and ask.is_displayed())
    check(b.path() == "/install_progress.html", "kept owed, still on the failed run's page")
    ask.click()
    WebDriverWait(b.driver, WAIT).until(lambda d: confirm.is_displayed())
    given = gave_up(b, "give-up")
    check(not b.driver.find_element(By.ID, "error_note").is_displayed(), "no failure either")
    check(given.startswith("Given up as you confirmed, and never taken: the post actions, ") and
          "patches owed for velmo 18.5.0. The installation stays as the earlier run left it" in given,
          "what was given up: %r" % given)
    check(not b.driver.find_element(By.ID, "give_up").is_displayed(), "nothing left to give up")
    # No success mark on the product's row: the owed steps were not done.
    check(not b.driver.find_element(By.ID, "velmo_ok").is_displayed() and
          b.driver.find_element(By.ID, "velmo_stopped").is_displayed(), "the row's mark of work not done")
    given_up_log(b)
    # The summary names it until it is forgotten, with the server command that forgets it, marked as one.
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))
    b.wait_for_path("/summary.html")
    b.shot("give-up-summary")
    named = b.driver.find_element(By.ID, "open_work").text
    check("Given up and never taken: the post actions, " in named and
          "patches that an earlier run owed for velmo 18.5.0" in named and
          "run as root on the server once this installer has ended: installer update --clear-abandoned" in named,
          "the summary names what was given up: %r" % named)
    # The given-up action by what it runs, so that it can be run by hand.
    check("(post actions: /usr/local/sbin/velmo-post)" in named, "the action by its command: %r" % named)
    b.no_script_errors()


def gave_up(b, name):
    """The confirmed give-up runs to its end: it succeeded, yet the steps it gave up never ran, so no
    success is claimed; what was given up is named, and returned."""
    b.submit(b.driver.find_element(By.ID, "give_up_yes"))
    b.wait_for_path("/install_progress.html")
    try:
        WebDriverWait(b.driver, INSTALL_WAIT).until(
            lambda d: d.find_element(By.ID, "successor").is_displayed() and
            d.find_element(By.ID, "given_up_note").is_displayed())
    except TimeoutException:
        b.shot(name + "-give-up-timeout")
        raise Failure("the run that gives the work up never said what it gave up")
    b.shot(name + "-given-up")
    check(not b.driver.find_element(By.ID, "msg_success").is_displayed(), "no plain success for a give-up")
    return b.driver.find_element(By.ID, "given_up_text").text


def no_orphan_line(console):
    """A way out whose command was web mode's own goes whole: no line starts with its parenthesis."""
    orphans = [line for line in console.splitlines() if line.lstrip().startswith("(it ")]
    check(not orphans, "lines left of a way out: %s" % orphans)


def given_up_log(b):
    """After a give-up the log box names no flag that the page set, and the forget command only as
    the server's."""
    console = b.driver.find_element(By.ID, "console_content").get_attribute("textContent")
    check("--abandon-unfinished" not in console, "the give-up's log names the flag: %s" % console)
    for line in console.splitlines():
        if "--clear-abandoned" in line:
            check("server command" in line, "the forget command unmarked: %r" % line)
    no_orphan_line(console)


def run_unreadable(b, args):
    """A run refused by a record that could not be read: the page says what the command line says,
    offers the give-up (its one way out), which works, and promises nothing that no run does."""
    b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.progress_to_end("unreadable-failed")
    b.shot("unreadable-failed")
    check(b.driver.find_element(By.ID, "error_note").is_displayed(), "the refused run is shown as failed")
    reason = b.driver.find_element(By.ID, "failure_reason").text
    check("could not be read" in reason and "open-work.unreadable" in reason, "what failed: %r" % reason)
    way = b.driver.find_element(By.ID, "failure_way").text
    check(way.startswith("Ways out: look into /root/.setwright/open-work.unreadable on the server, finish by hand "
                         "what it names, then give it up with the button below"), "its one way out: %r" % way)
    banner = b.driver.find_element(By.ID, "error_note").text
    check("takes them first" not in banner, "a promise that no run keeps: %r" % banner)
    no_command_line(b)
    check(b.driver.find_element(By.ID, "give_up").is_displayed(), "the give-up is offered")
    b.driver.find_element(By.ID, "give_up_ask").click()
    confirm = b.driver.find_element(By.ID, "give_up_confirm")
    WebDriverWait(b.driver, WAIT).until(lambda d: confirm.is_displayed())
    given = gave_up(b, "unreadable")
    check(given.startswith("Given up as you confirmed, and never taken: the unknown steps"),
          "what was given up: %r" % given)
    given_up_log(b)
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "#successor input[type=submit]"))
    b.wait_for_path("/summary.html")
    b.shot("unreadable-summary")
    named = b.driver.find_element(By.ID, "open_work").text
    check("Given up and never taken: the unknown steps" in named, "the summary names it: %r" % named)
    b.no_script_errors()


def poll_failures(b, args):
    """While the job runs: a back end that cannot be reached, then an ended session. Each poll that
    fails ends the polling with a note and a way back; an ended session leads to the login page."""
    progress = lambda d: (d.find_element(By.ID, "velmo_inprogress").is_displayed() or
                          d.find_element(By.ID, "velmo_progress").is_displayed())
    away = args.socket + ".away"
    os.rename(args.socket, away)
    try:
        b.wait.until(lambda d: d.find_element(By.ID, "poll_note").is_displayed())
    finally:
        os.rename(away, args.socket)
    b.shot("backend-gone")
    note = b.driver.find_element(By.ID, "poll_note").text
    check("could not tell the progress" in note, "the note says the progress is unknown: %r" % note)
    check(not b.driver.find_element(By.ID, "progress_indicator").is_displayed(), "no activity is shown")
    check(b.driver.find_element(By.ID, "successor").is_displayed(), "the way back to the summary is shown")
    # The note's reload link brings the running job back.
    b.submit(b.driver.find_element(By.ID, "poll_reload"))
    b.wait_for_path("/install_progress.html")
    b.wait.until(progress)
    check(not b.driver.find_element(By.ID, "poll_note").is_displayed(), "polling again after the reload")

    # The session ends (the browser's cookie is no longer known): the next poll leads to the login.
    cookie = b.session_cookie()
    b.driver.delete_cookie("sessionID")
    b.driver.add_cookie({"name": "sessionID", "value": "ended" + cookie["value"][5:], "path": "/"})
    b.wait.until(EC.presence_of_element_located((By.NAME, "password")))
    b.shot("session-ended")
    check(b.path() == "/", "the login page: %s" % b.driver.current_url)
    b.driver.delete_cookie("sessionID")
    b.driver.add_cookie({"name": "sessionID", "value": cookie["value"], "path": "/"})
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.wait.until(progress)


def run_cancel(b, args):
    token = b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.wait.until(lambda d: d.find_element(By.ID, "velmo_inprogress").is_displayed() or
                 d.find_element(By.ID, "velmo_progress").is_displayed())
    b.shot("held")
    poll_failures(b, args)
    # A link (a GET) changes nothing: the browser stays with the running job.
    b.get("/cancel.html")
    b.wait_for_path("/install_progress.html")
    with open(args.log, errors="replace") as f:
        check('command value="cancel"' not in f.read(), "a GET of /cancel.html reached the installer")
    # The session's own post cancels; the installer waits for the job to stop, which it can once the
    # held package step goes on.
    b.post_in_page("/cancel.html", "csrf_token=" + token)
    WebDriverWait(b.driver, WAIT).until(lambda d: 'command value="cancel"' in open(args.log, errors="replace").read())
    fd = os.open(args.gate, os.O_RDWR)
    os.write(fd, b"1\n")
    os.close(fd)
    status = b.collect_post(WAIT)
    check(status in (200, "opaqueredirect"), "the cancel post: %s" % status)
    b.get("/install_progress.html")
    b.progress_to_end()
    b.shot("cancelled")
    # A stop at the admin's request is no error: the banner says in one line that the run stopped
    # as asked, what is complete and what is left (the packages are in, the patches are not).
    check(not b.driver.find_element(By.ID, "error_note").is_displayed(), "no error banner for the stop")
    check(not b.driver.find_element(By.ID, "msg_success").is_displayed(), "no success note")
    banner = b.driver.find_element(By.ID, "stop_note")
    check(banner.is_displayed(), "the cancelled run is shown as stopped")
    b.check_row_stopped()
    text = b.driver.find_element(By.ID, "stop_text").text
    check(text == "Stopped at your request. The stop came after the package step: the product was installed, with "
                  "the installation steps that belong with the packages. The patches were not applied; OK leads to "
                  "the summary page, where Update Components applies them.", "the banner's line: %r" % text)
    b.no_script_errors()


def back(b, to):
    with b.new_page():
        b.driver.find_element(By.CSS_SELECTOR, "button[data-back]").click()
    b.wait_for_path(to)


def run_clear(b, args):
    b.resume()
    b.get("/installation_types.html")
    b.wait_for_path("/installation_types.html")
    b.shot("types")
    check(b.driver.find_elements(By.ID, "itypes_velmo"), "the installation types are offered")
    # Back leads to the release choice, whose release list is usable again, and from there to the
    # summary.
    back(b, "/iup.html")
    b.shot("back-to-releases")
    check(not b.driver.find_elements(By.ID, "itypes_velmo"), "no installation types on the release choice")
    releases = b.driver.find_element(By.ID, "rels_velmo")
    check(releases.is_displayed() and releases.is_enabled(), "the release list can be changed")
    back(b, "/summary.html")
    b.get("/installation_types.html")
    b.wait_for_path("/installation_types.html")
    # A link (a GET) changes nothing.
    b.get("/clear.html")
    b.wait_for_path("/installation_types.html")
    # The page's cancel link, as on the later pages, posts the session's token to /clear.html after a
    # question that says nothing has started yet.
    cancel = b.driver.find_element(By.CSS_SELECTOR, ".button-container a[href='clear.html']")
    with b.new_page():
        cancel.click()
        b.wait.until(EC.alert_is_present())
        question = b.driver.switch_to.alert.text
        check(question.startswith("Nothing has been installed or changed yet.\n"), "the question: %r" % question)
        b.driver.switch_to.alert.accept()
    b.wait_for_path("/summary.html")
    b.shot("cleared")
    b.no_script_errors()


def run_gone(b, args):
    b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.wait.until(lambda d: d.find_element(By.ID, "velmo_inprogress").is_displayed() or
                 d.find_element(By.ID, "velmo_progress").is_displayed())
    b.shot("held")
    open(args.mark, "w").close()
    # The caller ends the web server, and every start of it again, meanwhile.
    try:
        # The page redraws its parts while it polls: an element found may be replaced before it is
        # looked at.
        WebDriverWait(b.driver, INSTALL_WAIT,
                      ignored_exceptions=(NoSuchElementException, StaleElementReferenceException)).until(
            lambda d: d.find_element(By.ID, "gone_note").is_displayed())
    except TimeoutException:
        raise Failure("the page never said that the installer is gone; it shows %s" % b.driver.current_url)
    b.shot("installer-gone")
    note = b.driver.find_element(By.ID, "gone_note").text
    check("no longer running" in note and "/var/log/velmo/install" in note and "start the installer again" in note,
          "the note says what happened and what to do: %r" % note)
    check(not b.driver.find_element(By.ID, "successor").is_displayed(), "no OK button")
    check(not b.driver.find_element(By.ID, "progress_indicator").is_displayed(), "no activity indicator")
    busy = [e.get_attribute("id") for e in b.driver.find_elements(By.CSS_SELECTOR, ".product_summary .note-wait")
            if e.is_displayed()]
    check(not busy, "no product shown as busy: %s" % busy)
    check(not b.driver.find_element(By.ID, "poll_note").is_displayed(), "no other note")


def run_signal(b, args):
    """The progress page follows a job held in its package tool and writes the mark; the caller
    stops the installer with SIGINT, holds this browser while the job ends, and lets it go on. The
    page shows how the run ended in one banner, in the page's words, and keeps it once the
    installer is gone."""
    b.resume()
    b.get("/install_progress.html")
    b.wait_for_path("/install_progress.html")
    b.wait.until(lambda d: d.find_element(By.ID, "velmo_inprogress").is_displayed() or
                 d.find_element(By.ID, "velmo_progress").is_displayed())
    b.shot("held")
    open(args.mark, "w").close()
    b.wait_for_banner("stop_note", "the stopped run")
    b.shot("stopped")
    b.check_row_stopped()
    text = b.driver.find_element(By.ID, "stop_text").text
    check(text == "Stopped at your request (SIGINT). The stop came after the package step: the product was installed, "
                  "with the installation steps that belong with the packages. The patches were not applied; the "
                  "installer ends now: start it again on the server, open the address it gives and choose Update "
                  "Components on its summary page to apply them.", "the banner's line: %r" % text)
    # The installer ends once the page has the outcome; the page then says so in the same banner.
    b.one_banner_once_gone("signal", "stop_note")
    check(b.driver.find_element(By.ID, "stop_text").text == text, "the banner's line kept")
    check(not b.driver.find_elements(By.CSS_SELECTOR, "#stop_note a"), "no link that leads nowhere")
    b.no_script_errors()


def run_preferences(b, args):
    b.resume()
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "srctype")))
    b.shot("preferences")
    english = b.driver.find_element(By.TAG_NAME, "h1").text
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
    # From the vendor's server, which cannot be reached here, to the local source (which needs no
    # proxy: the proxy's fields hide, and are kept).
    source = Select(b.driver.find_element(By.ID, "srctype"))
    check(source.first_selected_option.get_attribute("value") == "official", "the vendor's server at first")
    check(not b.driver.find_element(By.NAME, "mirror_url").is_displayed(), "no mirror field for the vendor's server")
    source.select_by_value("local")
    path = b.driver.find_element(By.NAME, "source_path")
    check(path.is_displayed(), "the path field shows for a local source")
    check(not use_proxy.is_displayed(), "no proxy for a local source")
    path.clear()
    path.send_keys(args.source)
    Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("de_DE")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "srctype")))
    b.shot("saved-german")
    check(b.driver.find_element(By.TAG_NAME, "h1").text != english, "the page speaks German")
    check(Select(b.driver.find_element(By.ID, "srctype")).first_selected_option.get_attribute("value") == "local",
          "the local source is the source")
    check(b.driver.find_element(By.NAME, "source_path").get_attribute("value") == args.source, "the path is kept")
    check(b.driver.find_element(By.NAME, "proxy_host").get_attribute("value") == "proxy.example", "proxy host")
    check(b.driver.find_element(By.NAME, "proxy_user").get_attribute("value") == "proxyuser", "proxy user")
    pwd = b.driver.find_element(By.NAME, "proxy_pwd")
    check(pwd.get_attribute("type") == "password" and pwd.get_attribute("value") == "", "an empty password field")
    check("Pr0xy-pw" not in b.driver.page_source, "the stored password is not in the page")
    # Saved again untouched: the stored password stays (the caller asks the back end).
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    # A language the catalog does not have leaves the language as it is; the rest is saved.
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "login_locale")))
    german = b.driver.find_element(By.TAG_NAME, "h1").text
    b.driver.execute_script(
        "var s = document.getElementsByName('login_locale')[0]; var o = document.createElement('option');"
        " o.value = 'xx_XX'; s.appendChild(o); s.value = 'xx_XX';")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.shot("unknown-language")
    check(not b.driver.find_elements(By.CSS_SELECTOR, ".msg-error"), "the other fields are saved")
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.NAME, "login_locale")))
    check(b.driver.find_element(By.TAG_NAME, "h1").text == german, "the language stays")
    b.wait.until(EC.presence_of_element_located((By.NAME, "login_locale")))
    Select(b.driver.find_element(By.NAME, "login_locale")).select_by_value("en_US")
    b.submit(b.driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))
    b.get("/preferences.html")
    b.wait.until(EC.presence_of_element_located((By.TAG_NAME, "h1")))
    b.shot("english")
    check(b.driver.find_element(By.TAG_NAME, "h1").text == english, "back in English")
    b.no_script_errors()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command",
                        choices=("login", "failed", "give_up", "unreadable", "cancel", "clear", "gone", "signal",
                                 "preferences"))
    parser.add_argument("--base", required=True)
    parser.add_argument("--state", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--secret", default="")
    parser.add_argument("--gate", default="")
    parser.add_argument("--log", default="")
    parser.add_argument("--source", default="")
    parser.add_argument("--socket", default="")
    parser.add_argument("--mark", default="")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    b = Session(args)
    try:
        {"login": run_login, "failed": run_failed, "give_up": run_give_up, "unreadable": run_unreadable,
         "cancel": run_cancel, "clear": run_clear,
         "gone": run_gone, "signal": run_signal, "preferences": run_preferences}[args.command](b, args)
    except Failure as e:
        print("FAIL (browser, %s): %s" % (args.command, e), file=sys.stderr)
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
