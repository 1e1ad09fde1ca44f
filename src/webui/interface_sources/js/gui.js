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
