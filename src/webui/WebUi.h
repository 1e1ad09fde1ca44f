// Web mode's back end (WebUi.cpp): the loop that answers the web-server process and runs the jobs.
#pragma once

#include <exception>

// Runs web mode until the user leaves it or it times out idle; gives the failure of its last job
// when that job did not succeed (null otherwise).
std::exception_ptr web_ui();
