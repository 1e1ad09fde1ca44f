/*
 * Asks PAM whether a login's password is right, and keeps the counts that slow down guessing.
 * check_password opens a PAM handle on the chosen service, and the modules fetch the password
 * through pam_conversation. LoginThrottle stands apart from that: begin_check books an attempt
 * among the check times of all clients and in the client's own record before the outcome is known,
 * then succeeded clears the record or cancel_check takes the booking back. The wait methods read
 * the same two stores and drop expired entries as they go. The throttle takes no lock, so its
 * callers must not use it from two threads at once.
 */
#include "webui/server/PasswordCheck.h"

#include <arpa/inet.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"

namespace {

// PAM's own delay after a failure is left out: the throttle of the login page does it.
void no_fail_delay(int, unsigned, void*) {}

}  // namespace

std::string choose_pam_service(const std::string& pam_dir) {
    for (const char* service : {"system-auth", "common-auth"}) {
        if (fileops::exists(pam_dir + "/" + service)) return service;
    }
    return "other";
}

// On success PAM takes over the array and the strings in it and releases them with free, so they
// have to come from calloc and strdup. On the error returns the caller gets a null array and
// nothing stays allocated.
int pam_conversation(int count, const pam_message** messages, pam_response** responses, void* password) {
    if (count <= 0) {
        *responses = nullptr;
        return PAM_CONV_ERR;
    }
    // The zeroed array matters: a message that gets no answer keeps a null resp, and the cleanup
    // below can tell which replies hold a copy.
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (replies == nullptr) {
        Log::Line(0) << "ERROR: PAM memory allocation error";
        *responses = nullptr;
        return PAM_CONV_ERR;
    }
    for (int i = 0; i < count; ++i) {
        const pam_message* message = messages[i];
        switch (message->msg_style) {
            case PAM_PROMPT_ECHO_OFF:
                replies[i].resp = password != nullptr ? ::strdup(static_cast<const char*>(password)) : nullptr;
                break;
            // No answer is given to a visible or binary prompt; its reply stays null and the
            // conversation goes on.
            case PAM_PROMPT_ECHO_ON:
            case PAM_BINARY_PROMPT:
                break;
            case PAM_ERROR_MSG:
                Log::Line(0) << "ERROR: PAM Error: " << message->msg;
                break;
            case PAM_TEXT_INFO:
                Log::Line(0) << "Notice: PAM Message: " << message->msg;
                break;
            default:
                // Only the replies before i can hold a copy of the password. Each is wiped before
                // it is freed, so that it does not linger in the heap.
                for (int j = 0; j < i; ++j) {
                    if (replies[j].resp != nullptr) {
                        ::explicit_bzero(replies[j].resp, std::strlen(replies[j].resp));
                        std::free(replies[j].resp);
                    }
                }
                std::free(replies);
                *responses = nullptr;
                return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

bool check_password(const std::string& login, const std::string& password) {
    const std::string service = choose_pam_service();
    Log::Line(3) << "DEBUG: PAM service for the web login: " << service;
    // PAM keeps this bare pointer into the caller's string until pam_end, so the string must stay
    // unchanged that long. The cast only fits PAM's void pointer; pam_conversation just reads it.
    const pam_conv conversation{&pam_conversation, const_cast<char*>(password.c_str())};
    pam_handle_t* handle = nullptr;
    int rc = ::pam_start(service.c_str(), login.c_str(), &conversation, &handle);
    if (rc != PAM_SUCCESS) {
        const char* text = ::pam_strerror(handle, rc);
        error e(4, 1, 1, 3);
        e << "unable to start PAM facility " << service << ": " << rc << " - " << (text ? text : "");
        throw e;
    }
    ::pam_set_item(handle, PAM_FAIL_DELAY, reinterpret_cast<const void*>(&no_fail_delay));
    bool result = false;
    const char* step = "pam_authenticate";
    rc = ::pam_authenticate(handle, 0);
    if (rc == PAM_SUCCESS) {
        // The password alone is not enough: an expired, locked or barred account is refused.
        step = "pam_acct_mgmt";
        rc = ::pam_acct_mgmt(handle, 0);
        result = rc == PAM_SUCCESS;
    }
    if (!result) {
        const char* text = ::pam_strerror(handle, rc);
        Log::Line(2) << "DEBUG: " << step << " failed. facility=" << service << ": " << rc << " - "
                     << (text ? text : "");
    }
    // rc still holds the result of the last step, which PAM passes on to the modules' cleanup. A
    // system error from pam_end leaves the login's result standing; any other failure raises an
    // error, even after an accepted password.
    const int end = ::pam_end(handle, rc);
    if (end == PAM_SUCCESS) return result;
    if (end == PAM_SYSTEM_ERR) {
        Log::Line(0) << "ERROR: pam_end() return error";
        return result;
    }
    throw INTERNAL_ERROR;
}

std::string current_user_name() {
    const uid_t uid = ::getuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[16384];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        error e(4, 1, 1, 3);
        e << "Can't get user info for pid=" << uid;
        throw e;
    }
    // The entry's strings lie in the local buffer; the returned std::string is a copy made before
    // that buffer goes.
    return found->pw_name;
}

bool is_current_user(const std::string& login) { return login == current_user_name(); }

LoginThrottle::LoginThrottle(Clock c, Limits l) : clock(std::move(c)), limits(l) {}

// Text that does not parse as IPv6, such as an IPv4 address, is its own key. An IPv6 address is
// written out again from its bytes, so different spellings of one network meet in one record.
std::string LoginThrottle::client_key(const std::string& address) {
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    // One host holds a whole /64: taken address by address, it would never be throttled.
    std::memset(v6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

// Both conditions are needed. With the default limits, a window begun at 0 s with a failure at 59
// s has not_before at 61 s, so the record must outlive its window by a second or the delay would
// be lost.
bool LoginThrottle::ended(const Record& record, time_point now) const {
    return now - record.window_start >= limits.window && now >= record.not_before;
}

bool LoginThrottle::locked(const Record& record, time_point now) const {
    return record.count >= limits.max_failures && now - record.window_start < limits.window;
}

// The pointer leads into the map and holds until that record is erased; adding other clients does
// not move it.
LoginThrottle::Record* LoginThrottle::current(const std::string& key, time_point now) {
    const auto found = clients.find(key);
    if (found == clients.end()) return nullptr;
    if (ended(found->second, now)) {
        clients.erase(found);
        return nullptr;
    }
    return &found->second;
}

void LoginThrottle::make_room(time_point now) {
    if (clients.size() < kMaxClients) return;
    // Ended records hold nobody back, so they go before any live one is considered.
    std::erase_if(clients, [&](const auto& entry) { return ended(entry.second, now); });
    // A crowd of addresses with a failure each must not push a locked one out: the unlocked go
    // first, and a locked one only when every record is locked.
    while (clients.size() >= kMaxClients) {
        auto victim = clients.end();
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            if (victim == clients.end()) {
                victim = it;
                continue;
            }
            // An unlocked record replaces a locked victim whatever their ages; the older window
            // decides only between two in the same state.
            const bool it_locked = locked(it->second, now);
            const bool victim_locked = locked(victim->second, now);
            if (it_locked != victim_locked) {
                if (!it_locked) victim = it;
            } else if (it->second.window_start < victim->second.window_start) {
                victim = it;
            }
        }
        clients.erase(victim);
    }
}

LoginThrottle::time_point LoginThrottle::checks_free_at(time_point now) {
    while (!checks.empty() && now - checks.front() >= limits.window) checks.pop_front();
    // A ceiling of zero or less refuses every attempt: the free moment stays a full window ahead.
    if (limits.max_checks <= 0) return now + limits.window;
    if (checks.size() < static_cast<size_t>(limits.max_checks)) return now;
    // The ceiling lifts when the check that is max_checks from the end leaves the window. With 100
    // checks kept and a limit of 100 that is index 0, the oldest, plus 60 s.
    return checks[checks.size() - static_cast<size_t>(limits.max_checks)] + limits.window;
}

namespace {

std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point until,
                                     std::chrono::steady_clock::time_point now) {
    if (until <= now) return std::chrono::milliseconds(0);
    // Rounded up, since a remainder of 0.4 ms cut to 0 would make allowed() let the attempt
    // through early.
    return std::chrono::ceil<std::chrono::milliseconds>(until - now);
}

}  // namespace

std::chrono::milliseconds LoginThrottle::ceiling_wait() {
    const time_point now = clock();
    return left_until(checks_free_at(now), now);
}

std::chrono::milliseconds LoginThrottle::client_wait(const std::string& address) {
    const time_point now = clock();
    time_point until = now;
    // With the default limits, failures at 0, 10, 20, 30 and 40 s put not_before at 42 s, but the
    // fifth fills the count and the window ends at 60 s: at 45 s the client waits 15 s.
    if (const Record* record = current(client_key(address), now)) {
        until = std::max(until, record->not_before);
        // A full count holds until the window ends.
        if (record->count >= limits.max_failures) until = std::max(until, record->window_start + limits.window);
    }
    return left_until(until, now);
}

std::chrono::milliseconds LoginThrottle::wait(const std::string& address) {
    return std::max(ceiling_wait(), client_wait(address));
}

bool LoginThrottle::allowed(const std::string& address) { return wait(address).count() == 0; }

void LoginThrottle::failed(const std::string& address) {
    const time_point now = clock();
    const std::string key = client_key(address);
    Record* record = current(key, now);
    if (record == nullptr) {
        // Room is made before the insertion, so the new record cannot be chosen as the victim.
        make_room(now);
        record = &clients[key];
        record->window_start = now;
    } else if (now - record->window_start >= limits.window) {
        // The window has ended: this failure starts the next one.
        record->window_start = now;
        record->count = 0;
    }
    ++record->count;
    // Each failure pushes this moment on, while window_start stays at the window's first failure.
    record->not_before = now + limits.delay;
}

LoginThrottle::time_point LoginThrottle::begin_check(const std::string& address) {
    const time_point now = clock();
    // Called only to drop the checks that have left the window. The limits are not tested here;
    // that is for wait() or allowed() beforehand.
    checks_free_at(now);
    checks.push_back(now);
    // Only the last max_checks matter.
    while (checks.size() > static_cast<size_t>(std::max(limits.max_checks, 1))) checks.pop_front();
    failed(address);
    return now;
}

void LoginThrottle::cancel_check(const std::string& address, time_point counted_at) {
    // Checks counted at the same moment are interchangeable, so the newest match will do. One that
    // has already left the window is not found, and nothing is erased.
    const auto at = std::find(checks.rbegin(), checks.rend(), counted_at);
    // A reverse iterator's base() points one element further on, hence the step before it.
    if (at != checks.rend()) checks.erase(std::next(at).base());
    const std::string key = client_key(address);
    Record* record = current(key, clock());
    // Nothing but the dropped check: the client is as if it had not tried.
    if (record != nullptr && record->count > 0 && --record->count == 0) clients.erase(key);
}

// Earlier failures are forgotten too, but the check itself still counts against the ceiling over
// all clients.
void LoginThrottle::succeeded(const std::string& address) { clients.erase(client_key(address)); }

int LoginThrottle::failures(const std::string& address) {
    const Record* record = current(client_key(address), clock());
    return record == nullptr ? 0 : record->count;
}

LoginThrottle& login_throttle() {
    static LoginThrottle throttle;
    return throttle;
}
