// A secret handed to a program that this process starts: through a descriptor that the variable
// only names, read once, and then gone for every process that still holds the descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "SavedEnv.h"
#include "common/SecretArguments.h"

namespace {

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(HandedSecret, IsReadOnceAndThenGoneForEveryHolder) {
    SavedEnv saved(HANDED_SECRET);
    const int fd = hand_over_secret("abcdefghijklmnopqrst");
    ASSERT_GT(fd, 2);
    // Inherited by the program that is started next.
    EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // A shell between the two processes holds a copy of the descriptor.
    const int shell_copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(shell_copy, 0);
    ::setenv(HANDED_SECRET, std::to_string(fd).c_str(), 1);
    EXPECT_TRUE(secret_handed_over());

    EXPECT_EQ(take_handed_secret(), "abcdefghijklmnopqrst");
    EXPECT_EQ(std::getenv(HANDED_SECRET), nullptr);
    EXPECT_FALSE(is_open(fd));
    char byte;
    EXPECT_EQ(::pread(shell_copy, &byte, 1, 0), 0) << "the shell's copy still holds the secret";
    EXPECT_FALSE(secret_handed_over());
    EXPECT_EQ(take_handed_secret(), "");
    ::close(shell_copy);
}

// A variable that names no descriptor of this program's making is removed, and nothing is read.
TEST(HandedSecret, ANameOfAnythingElseHandsNothingOverAndLeavesItAlone) {
    SavedEnv saved(HANDED_SECRET);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
    const int closed = ::dup(pipe_fds[1]);
    ::close(closed);
    const std::string cases[] = {
        "", "abc", "-4", "1", std::to_string(closed), std::to_string(pipe_fds[0]), "12345678901234567890"};
    for (const std::string& value : cases) {
        ::setenv(HANDED_SECRET, value.c_str(), 1);
        EXPECT_FALSE(secret_handed_over()) << value;
        EXPECT_EQ(take_handed_secret(), "") << value;
        EXPECT_EQ(std::getenv(HANDED_SECRET), nullptr) << value;
    }
    EXPECT_TRUE(is_open(1));
    char byte = 0;
    EXPECT_EQ(::read(pipe_fds[0], &byte, 1), 1) << "the pipe was read";
    EXPECT_EQ(byte, 'x');
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

// The line the last words give to run the same command again: pasted as it is it runs, except
// where a secret was, which says what to type there and fails at the shell if left as it is.
TEST(PastableCommandLine, OnlySecretsBecomePlaceholdersAndTheRestIsQuotedToRunAsGiven) {
    forget_defined_settings();
    note_defined_setting("port", false);
    note_defined_setting("dbkey", true);
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"installer", "install", "velmo", "--options", "port=8080", "admin-password=S3cret"},
         "installer install velmo --options port=8080 admin-password='<the password>'"},
        // secret by the release's definition, whatever the name; unknown settings by their name
        {{"installer", "install", "velmo", "--options", "dbkey=k1", "site-name=My site", "api-token=t"},
         "installer install velmo --options dbkey='<the password>' 'site-name=My site' api-token='<the token>'"},
        {{"installer", "--set-option", "admin-password=x y", "--set-option=port=1"},
         "installer --set-option admin-password='<the password>' --set-option=port=1"},
        {{"installer", "--proxy-password", "p", "--proxy-pass=q", "--proxy-host", "h"},
         "installer --proxy-password '<the password>' --proxy-pass='<the password>' --proxy-host h"},
        {{"installer", "--web-secret=w", "--source", "https://user:pw@mirror.example/velmo/"},
         "installer --web-secret='<the secret>' --source https://user:'<the password>'@mirror.example/velmo/"},
        // what is no secret keeps its text, quoted where the shell would change it
        {{"/usr/local/bin/installer", "add", "--components", "mail", "--source", "/srv/my sources/x.inf3", "it's", ""},
         "/usr/local/bin/installer add --components mail --source '/srv/my sources/x.inf3' 'it'\\''s' ''"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.args;
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string line = pastable_command_line(static_cast<int>(words.size()), argv.data());
        EXPECT_EQ(line, c.line);
        for (const char* secret : {"S3cret", "k1", "=t", "x y", " p ", "=q", "=w", ":pw@"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    forget_defined_settings();
}

}  // namespace
