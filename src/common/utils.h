// Small helpers shared by the whole installer: pauses, environment, timing, text helpers and
// quoting, option-text conversion, terminal size, the exit e-mail and host-name functions.
#pragma once

#include <ctime>
#include <string>

struct addrinfo;

// The one place where values are quoted for /bin/sh: the text in single quotes, each
// apostrophe written as '\''. Every outside value in a shell command goes through it.
std::string shell_quote(const std::string& value);

// The text with the password of every URL's credentials ("scheme://user:password@host")
// replaced by "***", for what is logged, shown or mailed.
std::string mask_url_passwords(const std::string& text);
// The text with the password of each URL's credentials replaced by the replacement.
std::string url_passwords_replaced(const std::string& text, const std::string& replacement);
// The URL without the password of its credentials, for names made from a URL.
std::string strip_url_password(const std::string& url);

// Pauses that are interruption points of Boost threads (boost::thread_interrupted passes).
void sleep_milliseconds(int n);
void sleep_seconds(int n);

void set_env(const std::string& name, const std::string& value);
// Empty when the variable is not set.
std::string get_env(const std::string& name);
int unset_env(const std::string& name);

// Times steps in whole seconds; a clock failure gives -1.
class Stopwatch {
public:
    void start();
    double stop();

    std::time_t start_time = 0;
    std::time_t stop_time = 0;
};

// Removes leading and trailing white space in place; a null pointer is ignored.
void trim_in_place(char* text);
std::string trim_copy(const std::string& text);
void to_lower(std::string& text);
// '6.5' gives '6'; a text without a full stop is returned whole.
std::string before_first_dot(const std::string& text);
void strip_final_newline(char* text);
// Whether the file holds the line, both compared trimmed; an unreadable file raises error.
bool file_has_line(const char* path, const char* line);
bool ends_with(const std::string& text, const std::string& suffix);
// " 'a' 'b'": each item as a blank and the item in apostrophes, the way lists appear in the log.
template <class List>
std::string quoted_list(const List& items) {
    std::string text;
    for (const std::string& item : items) text += " '" + item + "'";
    return text;
}
// The items with the separator between them.
template <class List>
std::string joined(const List& items, const std::string& separator = ", ") {
    std::string text;
    bool first = true;
    for (const std::string& item : items) {
        if (!first) text += separator;
        text += item;
        first = false;
    }
    return text;
}

// The text in double quotes with C escapes (\\, \" and \xNN for non-printable bytes).
std::string escape_c_string(const std::string& text);
std::string quote_string(const std::string& text);
// The text as a double-quoted script string for web pages, HTML specials as entities.
std::string js_quote(const std::string& text);
std::string nl2br(const std::string& text);
// The text as a regular expression that matches itself literally.
std::string quote_regex(const std::string& text);

// "true", "1", "yes", "on" are true; anything else is false (unknown texts are logged).
bool string_to_bool(const std::string& text);
bool string_to_bool(const char* text);
// Decimal text to int; other characters or values beyond 32 bits raise error(err_non_digit).
int string_to_int(const std::string& text);

// Size of the terminal on standard output; 0 without a terminal.
int get_terminal_width();
int get_terminal_rows();
void put_char(char c);

// Pipes the body into the mail command; failures are logged or printed, never thrown.
void send_mail(const std::string& address, const std::string& subject, const std::string& body);

// Checks that the host name resolves to an address of this server (a bind test on port
// 33333); raises error when it does not.
void check_hostname();
// Numeric text of an IPv4 or IPv6 resolver result; other families raise error.
std::string address_to_string(const struct addrinfo* result);
// The fully qualified name of the server, or an empty text.
std::string get_fqdn();
// The name the server presents itself under: the FQDN, else the primary interface address.
std::string get_host_name();
