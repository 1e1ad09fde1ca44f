// The password check of the web login through PAM, and the throttle that slows down guessing.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

struct pam_message;
struct pam_response;

// The PAM service the login checks against: "system-auth" or "common-auth" when the directory
// holds that file, else "other". Tests give their own directory; under pam_wrapper the service
// files come from PAM_WRAPPER_SERVICE_DIR.
std::string choose_pam_service(const std::string& pam_dir = "/etc/pam.d");

// True when PAM authenticates the login name with the password and its account management then
// admits the account (an expired or locked account is refused). Throws error when PAM cannot be
// started or ends unexpectedly.
bool check_password(const std::string& login, const std::string& password);

// The conversation that answers PAM's hidden prompts with the password (the application data).
int pam_conversation(int count, const pam_message** messages, pam_response** responses, void* password);

// The login name of the process's real user; throws error when the password database has none.
std::string current_user_name();
bool is_current_user(const std::string& login);

// The limits of the login throttle.
struct LoginLimits {
    int max_failures = 5;
    std::chrono::milliseconds delay{2000};
    std::chrono::milliseconds window{60000};
    // Password checks per window from all clients together: a guesser who changes address on
    // every post is held by this one.
    int max_checks = 100;
};

// Failed logins, kept per client address (an IPv6 client by its /64 network), and the password
// checks of all clients. A failure makes that client's next attempt wait until a moment ("not
// before"), which is refused, not slept for, so nobody else waits; max_failures failures within
// one window lock the client out until that window ends; once max_checks checks were made within
// the last window, every attempt is refused until the oldest of them leaves it. Attempts refused
// by the throttle are not counted.
class LoginThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Limits = LoginLimits;
    // Clients remembered at most; unlocked ones go first, the oldest first.
    static constexpr size_t kMaxClients = 4096;

    explicit LoginThrottle(Clock clock = std::chrono::steady_clock::now, Limits limits = Limits());

    // False while the client's attempts are refused.
    bool allowed(const std::string& address);
    void failed(const std::string& address);
    void succeeded(const std::string& address);
    // A password check begins for the client: it counts against the ceiling, and as the client's
    // failure until succeeded() says otherwise (so that parallel posts of one client are held too).
    // Gives the moment it was counted at, which cancel_check takes.
    std::chrono::steady_clock::time_point begin_check(const std::string& address);
    // A check begun at that moment was dropped before PAM was asked: it counts neither against
    // the ceiling nor as the client's failure.
    void cancel_check(const std::string& address, std::chrono::steady_clock::time_point counted_at);
    // Failures of the client in its current window.
    int failures(const std::string& address);
    // How long the client has to wait before its next attempt is taken (0 when it may try now):
    // the longer of the two below.
    std::chrono::milliseconds wait(const std::string& address);
    // How long the ceiling over all clients holds every attempt back.
    std::chrono::milliseconds ceiling_wait();
    // How long the client's own failures hold its attempts back.
    std::chrono::milliseconds client_wait(const std::string& address);
    size_t clients_kept() const { return clients.size(); }

    // The key a client address is kept under: the address itself, an IPv6 address's /64 network.
    static std::string client_key(const std::string& address);

private:
    using time_point = std::chrono::steady_clock::time_point;
    struct Record {
        time_point window_start;
        int count = 0;
        time_point not_before;
    };
    // The client's record with an ended window dropped; null when there is none.
    Record* current(const std::string& key, time_point now);
    bool ended(const Record& record, time_point now) const;
    bool locked(const Record& record, time_point now) const;
    void make_room(time_point now);
    // Until when the ceiling holds every attempt back.
    time_point checks_free_at(time_point now);

    Clock clock;
    Limits limits;
    std::map<std::string, Record> clients;
    std::deque<time_point> checks;  // the checks of the last window, oldest first
};

// The throttle of the login page.
LoginThrottle& login_throttle();
