// The PAM conversation, the choice of the PAM service, the login throttle, and the password check
// against a test password file through pam_wrapper and pam_matrix (never a real account).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <security/pam_appl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/FreshProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "webui/server/PasswordCheck.h"

namespace {

namespace fs = std::filesystem;

// Both libraries have to be present, or PamWrapped skips: this one redirects PAM to a private
// service directory, the other is the module that checks against a password file.
const char kPamWrapper[] = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
const char kPamMatrix[] = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";

// A directory of its own for each object, removed with all its contents at the end. mkdtemp
// replaces the X characters in place, which is why the pattern is a writable array.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/password-check-test.XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // the call returns.
    void write(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
    std::string path;
};

// Lines logged while the object lives.
class LogCapture {
public:
    // The buffer is a static member of Log, so two captures must not overlap: the second would
    // replace the first one's buffer. The level lets the DEBUG lines through that the tests look
    // for.
    LogCapture() {
        Log::messageBuffer = std::make_unique<std::stringstream>();
        Log::messageBufferLevel = 3;
    }
    ~LogCapture() { Log::messageBuffer.reset(); }
    std::string text() const { return Log::messageBuffer->str(); }
};

struct Reply {
    int rc;
    std::vector<std::string> texts;  // "<none>" for a reply without text
};

// Calls the conversation as libpam does, with an array of pointers to the messages and the
// password as the application's data, and takes over the memory it returns.
Reply converse(const std::vector<pam_message>& messages, const char* password) {
    std::vector<const pam_message*> pointers;
    for (const pam_message& m : messages) pointers.push_back(&m);
    // A pointer that is neither null nor usable. If a failing conversation left it untouched, the
    // null check below would not stop the loop, so the conversation has to reset it.
    pam_response* responses = reinterpret_cast<pam_response*>(0x1);
    Reply reply{
        pam_conversation(static_cast<int>(messages.size()), pointers.data(), &responses, const_cast<char*>(password)),
        {}};
    if (responses == nullptr) return reply;
    for (size_t i = 0; i < messages.size(); ++i) {
        reply.texts.push_back(responses[i].resp ? responses[i].resp : "<none>");
        EXPECT_EQ(responses[i].resp_retcode, 0);
        // By PAM's convention the caller frees each text and then the array, both with free.
        // Freeing a null text does nothing.
        std::free(responses[i].resp);
    }
    std::free(responses);
    return reply;
}

TEST(PasswordCheckConversation, AnswersHiddenPromptsWithThePasswordOnly) {
    LogCapture log;
    // One message of each known style. The password goes only to the prompt with hidden input;
    // error and info messages go to the log, and the rest get an empty reply.
    const Reply reply = converse({{PAM_PROMPT_ECHO_OFF, "Password: "},
                                  {PAM_PROMPT_ECHO_ON, "Login: "},
                                  {PAM_ERROR_MSG, "account locked"},
                                  {PAM_TEXT_INFO, "welcome"},
                                  {PAM_BINARY_PROMPT, ""}},
                                 "pw");
    EXPECT_EQ(reply.rc, PAM_SUCCESS);
    EXPECT_EQ(reply.texts, (std::vector<std::string>{"pw", "<none>", "<none>", "<none>", "<none>"}));
    EXPECT_NE(log.text().find("ERROR: PAM Error: account locked"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("Notice: PAM Message: welcome"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("pw\n"), std::string::npos);

    // With no password set, even the hidden prompt gets a reply without text.
    const Reply no_password = converse({{PAM_PROMPT_ECHO_OFF, "Password: "}}, nullptr);
    EXPECT_EQ(no_password.texts, std::vector<std::string>{"<none>"});
}

TEST(PasswordCheckConversation, AnUnknownStyleFailsTheConversation) {
    // The first message could be answered, but the unknown one after it voids the whole reply: no
    // partial answers are returned.
    const Reply reply = converse({{PAM_PROMPT_ECHO_OFF, "Password: "}, {PAM_RADIO_TYPE, "pick one"}}, "pw");
    EXPECT_EQ(reply.rc, PAM_CONV_ERR);
    EXPECT_TRUE(reply.texts.empty());
}

// The files are added from the less to the more preferred, so each new one has to win over those
// already there. They are empty, as only their presence counts.
TEST(PasswordCheckService, SystemAuthThenCommonAuthThenOther) {
    TempDir dir;
    EXPECT_EQ(choose_pam_service(dir.path), "other");
    dir.write("common-auth", "");
    EXPECT_EQ(choose_pam_service(dir.path), "common-auth");
    dir.write("system-auth", "");
    EXPECT_EQ(choose_pam_service(dir.path), "system-auth");
}

TEST(PasswordCheckThrottle, AFailureSetsANotBeforeAndAFullWindowLocksUntilItEnds) {
    using namespace std::chrono_literals;
    // The test's own clock. The throttle reads it through the reference in the lambda, so adding
    // to it lets time pass without waiting.
    std::chrono::steady_clock::time_point now{1000s};
    // Three failures, a wait of two seconds after each one, and a window of sixty seconds.
    const LoginThrottle::Limits limits{3, 2s, 60s};
    LoginThrottle throttle([&now] { return now; }, limits);
    const std::string client = "192.0.2.7";
    EXPECT_TRUE(throttle.allowed(client));
    throttle.failed(client);
    EXPECT_EQ(throttle.wait(client), 2000ms);
    now += 1500ms;
    EXPECT_EQ(throttle.wait(client), 500ms);
    now += 500ms;
    EXPECT_TRUE(throttle.allowed(client));
    throttle.failed(client);
    now += 2s;
    throttle.failed(client);
    // Three failures in the window: locked until the window that began with the first one ends.
    now += 2s;
    EXPECT_FALSE(throttle.allowed(client));
    // The failures came at 1000, 1002 and 1004 seconds and it is now 1006. The window that began
    // at 1000 ends at 1060, which leaves 54 seconds.
    EXPECT_EQ(throttle.wait(client), 54000ms);
    EXPECT_TRUE(throttle.allowed("192.0.2.8"));
    now += 54s;
    EXPECT_TRUE(throttle.allowed(client));
    // The end of the window clears the count as well as the lock, so the client starts afresh.
    EXPECT_EQ(throttle.failures(client), 0);
    // A success forgets the client's failures.
    throttle.failed(client);
    now += 2s;
    throttle.succeeded(client);
    EXPECT_EQ(throttle.failures(client), 0);
    EXPECT_TRUE(throttle.allowed(client));
}

TEST(PasswordCheckThrottle, TheChecksOfAllClientsTogetherHaveACeilingPerWindow) {
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{1000s};
    LoginThrottle::Limits limits;
    // The other limits keep their defaults, so the waits below also depend on the default window.
    limits.max_checks = 2;
    LoginThrottle throttle([&now] { return now; }, limits);
    throttle.begin_check("192.0.2.1");
    now += 10s;
    throttle.begin_check("192.0.2.2");
    now += 5s;
    // A client never seen before waits until the first check leaves the window.
    EXPECT_EQ(throttle.wait("192.0.2.3"), 45000ms);
    // A check counts as its client's failure until it succeeds.
    EXPECT_EQ(throttle.failures("192.0.2.2"), 1);
    // Takes the failure from the client but leaves the check in the total, as the last wait of
    // this test shows.
    throttle.succeeded("192.0.2.2");
    EXPECT_EQ(throttle.failures("192.0.2.2"), 0);
    now += 45s;
    EXPECT_TRUE(throttle.allowed("192.0.2.3"));
    throttle.begin_check("192.0.2.3");
    // The check of 1000 has left the window and those of 1010 and 1060 fill it again. At 1060 the
    // next place comes free at 1070, ten seconds later.
    EXPECT_EQ(throttle.wait("192.0.2.4"), 10000ms);
}

// The throttle keeps a bounded number of clients. Making room for new ones must not drop a locked
// one, or its lock would end early.
TEST(PasswordCheckThrottle, ALockedClientStaysLockedWhileThousandsOfOthersFail) {
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{1000s};
    const LoginThrottle::Limits limits{3, 2s, 60s};
    LoginThrottle throttle([&now] { return now; }, limits);
    const std::string locked = "192.0.2.7";
    for (int i = 0; i < limits.max_failures; ++i) throttle.failed(locked);
    ASSERT_FALSE(throttle.allowed(locked));
    // Each from an address of its own, all within the locked client's window.
    for (size_t i = 0; i < LoginThrottle::kMaxClients + 100; ++i) {
        now += 1ms;
        // Spreads the counter over three parts of the address so that each client differs: 300
        // becomes 10.0.1.44.
        throttle.failed("10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                        std::to_string(i % 256));
    }
    EXPECT_FALSE(throttle.allowed(locked));
    EXPECT_EQ(throttle.failures(locked), limits.max_failures);
    EXPECT_LE(throttle.clients_kept(), LoginThrottle::kMaxClients);
}

// The first two addresses share their first 64 bits and count as one client; a different fourth
// group makes another. An IPv4 address counts as a whole.
TEST(PasswordCheckThrottle, AnIpv6ClientCountsByItsNetwork) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"192.0.2.1", "192.0.2.2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginThrottle::client_key(c.a) == LoginThrottle::client_key(c.b), c.same) << c.a << " " << c.b;
        // A new throttle for each row, so that only the failure of the first address can hold up
        // the second.
        LoginThrottle throttle;
        throttle.failed(c.a);
        EXPECT_EQ(throttle.allowed(c.b), !c.same) << c.a << " " << c.b;
    }
}

TEST(PasswordCheckUser, TheCurrentUserIsTheProcesssOwn) {
    const std::string name = current_user_name();
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(is_current_user(name));
    // The name has to match exactly; a trailing blank is not trimmed.
    EXPECT_FALSE(is_current_user(name + " "));
    EXPECT_FALSE(is_current_user(""));
}

// These run in a child started with pam_wrapper preloaded (PamWrapped below starts it).
struct PamCase {
    const char* what;
    std::string login;
    std::string password;
    bool accepted;
    const char* logged;  // a text the log must hold, or ""
};

TEST(PasswordCheckUnderPam, ChecksPasswordAndAccount) {
    if (std::getenv("PASSWORD_CHECK_TEST_WRAPPED") == nullptr) GTEST_SKIP() << "runs under PamWrapped";
    // The last account gives its right password, so authentication succeeds and the refusal comes
    // from the account check, which the log line tells apart.
    const std::vector<PamCase> cases = {
        {"the right password", "tester", "Right-pw 1", true, ""},
        {"a wrong password", "tester", "wrong", false, "DEBUG: pam_authenticate failed. facility="},
        {"an empty password", "tester", "", false, "pam_authenticate failed"},
        {"an unknown user", "nobody-here", "Right-pw 1", false, "pam_authenticate failed"},
        {"an account PAM's account check refuses", "barred", "Barred-pw", false,
         "DEBUG: pam_acct_mgmt failed. facility="},
    };
    for (const PamCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(check_password(c.login, c.password), c.accepted) << c.what;
        // An empty expected text is found in any log, so rows without one pass here.
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << ": " << log.text();
        // The password must not appear in the log. An empty one is left out because it would be
        // found in any text.
        if (!c.password.empty()) {
            EXPECT_EQ(log.text().find(c.password), std::string::npos) << c.what;
        }
    }
}

TEST(PasswordCheck, PamWrapped) {
    if (!fs::exists(kPamWrapper) || !fs::exists(kPamMatrix)) GTEST_SKIP() << "pam_wrapper is not installed";
    if (std::getenv("PASSWORD_CHECK_TEST_WRAPPED") != nullptr) GTEST_SKIP();
    TempDir dir;
    const std::string service = choose_pam_service();
    // pam_matrix's account check admits a user only for the service named in the file.
    dir.write("passdb", "tester:Right-pw 1:" + service + "\nbarred:Barred-pw:another-service\n");
    // Ends with a line break because it closes each of the two lines written to a service file,
    // the one for authentication and the one for the account.
    const std::string module = std::string(kPamMatrix) + " passdb=" + dir.path + "/passdb\n";
    fs::create_directory(dir.path + "/services");
    // "other" is PAM's fallback, read at every start.
    for (const std::string& name : {service, std::string("other")})
        std::ofstream(dir.path + "/services/" + name) << "auth required " << module << "account required " << module;

    // The loader reads LD_PRELOAD when a program starts, so the wrapper needs a new process. The
    // child sets its environment and runs this same program again with only the wrapped tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // This branch ends in execl or _exit and never returns, so the child does not run the
    // destructor that would delete the directory under the parent.
    if (child == 0) {
        std::string asan = "verify_asan_link_order=0";
        // Options already given are kept and this one goes last, where it takes precedence. The
        // address sanitizer would otherwise refuse to start with a library preloaded ahead of it.
        if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::setenv("LD_PRELOAD", kPamWrapper, 1);
        ::setenv("PAM_WRAPPER", "1", 1);
        ::setenv("PAM_WRAPPER_SERVICE_DIR", (dir.path + "/services").c_str(), 1);
        // Deep binding and the sanitizers do not mix; this pam_wrapper reads the second name.
        ::setenv("PAM_WRAPPER_DISABLE_DEEPBIND", "1", 1);
        ::setenv("UID_WRAPPER_DISABLE_DEEPBIND", "1", 1);
        ::setenv("PASSWORD_CHECK_TEST_WRAPPED", "1", 1);
        ::execl("/proc/self/exe", "unit_webui", "--gtest_filter=PasswordCheckUnderPam.*", "--gtest_brief=1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // Waiting here also keeps the directory in place until the child has finished reading it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks under pam_wrapper failed (their output is above)";
}

// libpam is opened on the first login. Runs only in the fresh process that
// PasswordCheck.RefusedWithoutPam starts, where libpam cannot be loaded.
TEST(PasswordCheckWithoutPam, ReportsThatPamCannotStart) {
    if (!in_fresh_process()) GTEST_SKIP() << "runs in a fresh process";
    // Checks the precondition: if libpam could still be loaded, the login below would test
    // something else.
    ASSERT_EQ(::dlopen("libpam.so.0", RTLD_NOW | RTLD_LOCAL), nullptr) << "libpam was not hidden";
    try {
        check_password("tester", "Right-pw 1");
        // Reached if check_password returns at all. A PAM that cannot start has to be an error,
        // not a refusal that looks like a wrong password.
        ADD_FAILURE() << "a login without PAM was answered";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("unable to start PAM facility"), std::string::npos) << e.getText();
        EXPECT_NE(e.getText().find("libpam.so.0 could not be loaded"), std::string::npos) << e.getText();
    }
}

TEST(PasswordCheck, RefusedWithoutPam) {
    if (in_fresh_process()) GTEST_SKIP();
    // The list names the library that the fresh process must not be able to load; the filter
    // selects the test above.
    EXPECT_FRESH_PROCESS_PASSED(run_in_fresh_process("PasswordCheckWithoutPam.*", {"libpam.so.0"}));
}

}  // namespace
