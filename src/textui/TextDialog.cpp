#include "textui/TextDialog.h"

#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"

namespace {

[[noreturn]] void user_lost() {
    error e(4, 2, 1, 1);
    e << catalog_text("err_user_lost");
    throw e;
}

// A last line without its newline is the end of the input as well (Ctrl+D typed after text).
bool input_lost() { return !std::cin || std::cin.eof(); }

// Every console read ends here: Ctrl+C ends the read like a closed input, so a pending
// interruption request is taken first and becomes the interruption, not the lost user.
void check_read() {
    if (take_interruption_request()) {
        std::cin.clear();
        check_interruption();
    }
    if (input_lost()) user_lost();
}

std::string read_line() {
    std::string line;
    std::getline(std::cin, line);
    check_read();
    return line;
}

}  // namespace

void TextDialog::showHeader(const std::string& title) {
    if (noClearScreen) {
        std::cout << "\n\n\n\n\n";
    } else {
        std::cout.flush();
        // The screen is cleared as a courtesy; a missing "clear" changes nothing. Only the main
        // thread runs the wizard.
        int ignored = std::system("clear");  // NOLINT(concurrency-mt-unsafe)
        (void)ignored;
    }
    std::cout << title << "\n" << std::string(79, '=') << "\n\n";
}

std::string TextDialog::actionHint(const std::string& letters, unsigned count) {
    if (count == 0) return "b/q";
    if (count == 1) return letters + "/1";
    return letters + "/1-" + std::to_string(count);
}

TextDialog::Action TextDialog::parseAction(const std::string& line, char defaultLetter) {
    Action action;
    if (line.empty()) {
        action.letter = defaultLetter;
        return action;
    }
    if (!std::isalpha(static_cast<unsigned char>(line[0]))) {
        errno = 0;
        const long value = std::strtol(line.c_str(), nullptr, 10);
        action.isNumber = true;
        // A number beyond the range of int is refused like any number that names no row.
        if (errno != 0 || value > INT_MAX || value < INT_MIN)
            action.number = -1;
        else
            action.number = static_cast<int>(value);
        return action;
    }
    if (line.size() == 1)
        action.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    else
        action.letter = ACTION_WORD;
    return action;
}

TextDialog::Action TextDialog::readAction(const std::string& hint, char defaultLetter) {
    if (!hint.empty()) std::cout << " [" << hint << "]: ";
    std::cout.flush();
    return parseAction(read_line(), defaultLetter);
}

std::string TextDialog::readString(const std::string& question, const std::string& defaultAnswer) {
    std::cout << question;
    if (!defaultAnswer.empty()) std::cout << " [" << defaultAnswer << "]";
    std::cout << ": ";
    std::cout.flush();
    std::string line = read_line();
    return line.empty() ? defaultAnswer : line;
}

std::string TextDialog::readHidden() {
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    // The echo goes off before the prompt shows, so that nothing typed after it is seen. Neither
    // change discards input: an answer typed as soon as the prompt showed, or typed ahead, is the
    // answer, not lost so that the next prompt waits for another.
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::cout.flush();
    std::string line;
    std::getline(std::cin, line);
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    check_read();
    return line;
}

std::string TextDialog::readPassword(const std::string& question, const std::string& defaultAnswer,
                                     const std::string& emptyRefusal, const Refusal& refusal) {
    for (;;) {
        std::cout << question;
        if (!defaultAnswer.empty()) std::cout << " [" << MASKED_SECRET << "]";
        std::cout << ": ";
        const std::string first = readHidden();
        if (first.empty()) {
            if (!defaultAnswer.empty()) return defaultAnswer;
            std::cout << (emptyRefusal.empty() ? catalog_text("err_passwd_empty") : emptyRefusal) << "\n";
            continue;
        }
        if (refusal) {
            const std::string why = refusal(first);
            if (!why.empty()) {
                std::cout << why << "\n";
                continue;
            }
        }
        std::cout << catalog_text("retype_password");
        const std::string second = readHidden();
        if (first == second) return first;
        std::cout << catalog_text("err_passwds_missmatch") << "\n";
    }
}

void TextDialog::showMessage(const std::string& text) {
    std::cout << "\n\n" << text << "\n";
    Log::Line(1) << text;
    std::cout << catalog_text("message_press_enter") << " ";
    std::cout.flush();
    std::cin.ignore(std::numeric_limits<int>::max(), '\n');
    check_read();
}
