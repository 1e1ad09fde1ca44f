// The console side of every wizard page: the page header, the action prompt and its answer, text
// and password input, and messages that wait for Enter. Output goes to standard output, input
// comes from standard input line by line.
#pragma once

#include <functional>
#include <string>

class TextDialog {
public:
    struct Action {
        bool isNumber = false;
        int number = 0;
        // Upper case; the default for an empty line, 255 for a word, 0 for a number.
        char letter = 0;
    };

    static void showHeader(const std::string& title);
    static std::string actionHint(const std::string& letters, unsigned count);
    static Action readAction(const std::string& hint, char defaultLetter);
    static std::string readString(const std::string& question, const std::string& defaultAnswer);
    // Why an entry is refused; empty when it is accepted.
    using Refusal = std::function<std::string(const std::string&)>;
    // An empty entry without a default is refused with emptyRefusal, or a general text when that
    // is empty; a default is shown by a mask that does not tell its length. An entry that refusal
    // refuses is asked again at once, before it is retyped.
    static std::string readPassword(const std::string& question, const std::string& defaultAnswer,
                                    const std::string& emptyRefusal = "", const Refusal& refusal = {});
    // One line without echo when standard input is a terminal.
    static std::string readHidden();
    static void showMessage(const std::string& text);
    // The answer to an action prompt, as readAction reads it.
    static Action parseAction(const std::string& line, char defaultLetter);
};

// The letter no page accepts: a word given at an action prompt.
constexpr char ACTION_WORD = static_cast<char>(255);
