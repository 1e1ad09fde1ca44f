// The password check of the web login through PAM, and the throttle that slows down guessing.
#pragma once

#include <ctime>
#include <functional>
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

// Failed logins of the process: each failure waits a while before it is answered, and after
// kMaxFailures failures in a row further attempts are refused without asking PAM until
// kLockSeconds have passed since the last failure.
class LoginThrottle {
public:
    using Clock = std::function<time_t()>;
    using Sleeper = std::function<void(int milliseconds)>;

    static constexpr int kMaxFailures = 5;
    static constexpr int kLockSeconds = 60;
    static constexpr int kFailureDelayMs = 2000;

    explicit LoginThrottle(
        Clock clock = [] { return std::time(nullptr); }, Sleeper sleeper = default_sleeper);

    // False while attempts are refused.
    bool allowed() const;
    // Counts a failed attempt and waits the delay.
    void failed();
    // Waits the delay for an attempt refused while locked; the lock is not extended by it, so
    // that guessing cannot keep the owner out for good.
    void refused();
    void succeeded();
    int failures() const { return count; }

    static void default_sleeper(int milliseconds);

private:
    Clock clock;
    Sleeper sleeper;
    int count = 0;
    time_t last_failure = 0;
};

// The throttle of the login page.
LoginThrottle& login_throttle();
