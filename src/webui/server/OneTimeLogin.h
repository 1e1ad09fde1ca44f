// The one-time login address: when a crowd's failed attempts pause password logins, the owner gets
// an address that logs in once, which the crowd cannot spend. It goes to the terminal that started
// the run when there is one; otherwise (service mode, a run without a terminal, XML output on
// standard output) to a file that only root can read.
#pragma once

#include <string>
#include <string_view>

// This server as the address names it: TLS or not, and the port it listens on. Until it is set
// no address is offered.
void set_one_time_login_server(bool tls, int port);
// Service mode started the process: its caller holds the secret it was given, and no terminal
// watches the run.
void set_one_time_login_service_mode(bool service_mode);
bool one_time_login_service_mode();
// XML output owns the run's standard output: nothing else may be written there.
void set_one_time_login_xml_output(bool xml_output);
bool one_time_login_xml_output();
// The run's standard output, where a terminal shows the address.
extern int one_time_login_fd;
// The root-only file the address goes to when no terminal takes it; the installer's directory in
// root's home unless set before.
extern std::string one_time_login_file;
// The host the address names; found the first time it is needed, unless set before.
extern std::string one_time_login_host;

// Where an unused one-time address waits for the owner.
enum class OneTimeAddress { None, Terminal, File };

// Password logins are paused: when no one-time secret waits for its use, a new one becomes the
// secret that the gate takes, and its address goes to the terminal or the file (never to the
// log). Says where an unused address of this process waits; None when there is none (service
// mode's caller holds an unused secret of its own, or the address could not be put anywhere).
OneTimeAddress offer_one_time_login();
// The file that offer_one_time_login() writes.
std::string one_time_login_path();

// Whether the candidate is a one-time secret that has let a browser in already.
bool one_time_secret_used(std::string_view candidate);
// Notes a secret that has just been used.
void note_one_time_secret_used(std::string_view secret);
