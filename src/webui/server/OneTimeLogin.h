// The one-time login address of plain web mode: when a crowd's failed attempts pause password
// logins, the terminal that started the run shows an address that logs the owner in once, the way
// service mode's secret does.
#pragma once

#include <string>
#include <string_view>

// This server as the address names it: TLS or not, and the port it listens on. Until it is set
// (and in service mode, whose caller holds a secret of its own) no address is offered.
void set_one_time_login_server(bool tls, int port);
// Service mode started the process: its secret went to the caller, not to a terminal.
void set_one_time_login_service_mode(bool service_mode);
// Where the address is written: the run's standard output, inherited however the process started.
extern int one_time_login_fd;
// The host the address names; found the first time it is needed, unless set before.
extern std::string one_time_login_host;

// Password logins are paused: when no one-time secret waits for its use, a new one becomes the
// secret that the gate takes, and its address goes to the terminal (never to the log). True when
// the terminal shows an unused address.
bool offer_one_time_login();

// Whether the candidate is a one-time secret that has let a browser in already.
bool one_time_secret_used(std::string_view candidate);
// Notes a secret that has just been used.
void note_one_time_secret_used(std::string_view secret);
