/* Blocks of a form that follow a check box. */

/* Shows the element with the given id while the check box is ticked, hides it otherwise. */
function doOnOff(control, id) {
    var element = document.getElementById(id);
    if (element) element.style.display = control.checked ? "block" : "none";
}

/* The reverse: hides the element while the check box is ticked, shows it otherwise. */
function doRevOnOff(control, id) {
    var element = document.getElementById(id);
    if (element) element.style.display = control.checked ? "none" : "block";
}

/* Forms of class "waits" post to a back end that may take many seconds to answer: once sent, their
   buttons are disabled and their wait notes (class "wait-note") shown until the next page comes. */
function showWaitNote(form) {
    var buttons = form.querySelectorAll("button, input[type=submit]");
    for (var i = 0; i < buttons.length; ++i) {
        if (buttons[i].disabled) continue;
        buttons[i].disabled = true;
        buttons[i].setAttribute("data-wait-disabled", "true");
    }
    var notes = form.querySelectorAll(".wait-note");
    for (var j = 0; j < notes.length; ++j) notes[j].style.display = "block";
}

/* A page the browser shows again from its cache (Back, Forward) is usable again. */
function hideWaitNotes() {
    var buttons = document.querySelectorAll("[data-wait-disabled]");
    for (var i = 0; i < buttons.length; ++i) {
        buttons[i].disabled = false;
        buttons[i].removeAttribute("data-wait-disabled");
    }
    var notes = document.querySelectorAll(".wait-note");
    for (var j = 0; j < notes.length; ++j) notes[j].style.display = "none";
}

document.addEventListener("submit", function(event) {
    var form = event.target;
    if (event.defaultPrevented || !form.classList || !form.classList.contains("waits")) return;
    showWaitNote(form);
}, false);
window.addEventListener("pageshow", hideWaitNotes, false);
/* Every page here shows the installer's state at the time it was asked for. Browsers keep even pages
   that they are told not to store in their back/forward memory and show them again (Back) without
   asking: such a page is asked for again, so that the server can send the browser on where the
   state has moved (a form of a run that has started or ended). Asked for by its address: a reload
   would repeat the request that made it, and a page that answered a form would post it again. */
window.addEventListener("pageshow", function(event) {
    if (event.persisted && event.isTrusted) window.location.replace(window.location.href);
}, false);
