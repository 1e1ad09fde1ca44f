/*
 * Reads bootstrapper actions (shell commands tied to a sequence, stage and operation) from XML,
 * picks those that fit the components and products being changed, and runs them in order.
 * performStage gathers the three stages into one list, runs "execute", and then "commit" or
 * "rollback" by its outcome. The cause of the latest failure is kept in one slot for the whole
 * process, behind a mutex. Before a command runs, substitute can put outside values into it
 * through ShellSplicer, which follows the shell's quoting character by character to keep a value
 * literal, and throws where it cannot.
 */
#include "common/Bootstrapper.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"

Bootstrapper::Action::~Action() = default;

namespace {

// A function-local static is built on first use, so no other file's static initialization can come
// too early for it.
std::mutex& failed_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or write the slot only with failed_mutex held; the reference itself gives no protection.
std::optional<Bootstrapper::Failed>& failed_slot() {
    static std::optional<Bootstrapper::Failed> failed;
    return failed;
}

void note_failed(Bootstrapper::Failed failed) {
    std::lock_guard<std::mutex> guard(failed_mutex());
    failed_slot() = std::move(failed);
}

// The last line that is not blank: an action's own words of why it failed.
std::string last_line(const std::string& output) {
    // For "a\nfoo \n\n", end is 4 (the last "o"), the newline before it is at 1, so start is 2 and
    // the result is "foo". Leading blanks of the line are kept.
    const std::string::size_type end = output.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return std::string();
    const std::string::size_type newline = output.rfind('\n', end);
    const std::string::size_type start = newline == std::string::npos ? 0 : newline + 1;
    return output.substr(start, end + 1 - start);
}

}  // namespace

bool Bootstrapper::Action_ExecCmd::execute() const {
    std::ostringstream description;
    description << "parent_name='" << parent_name << "', sequence='" << sequence << "', stage='" << stage
                << "', sequence_order='" << sequence_order << "', operation='" << operation << "', exec_cmd='"
                << exec_cmd << "', m_arch='" << m_arch << "'";
    Log::Line(3) << " Execute bootstrapper action: " << exec_cmd;
    Stopwatch stopwatch;
    stopwatch.start();
    std::ostringstream output;
    // Its errors apart: the finish line keeps its output; the last line it wrote to either is the
    // cause that a failure is named by.
    std::ostringstream errors;
    const int code = check_exit_status(exec_cmd, true, false, &output, &errors);
    const double seconds = stopwatch.stop();
    Log::Line(2) << "Bootstrapper has finished action (exec time: " << seconds << " sec.): " << description.str()
                 << ", output: " << output.str();
    if (code != 0) {
        const std::string said = last_line(errors.str());
        // The error text wins over the output even if the output came later, since the two are
        // captured apart. A failure is noted whether or not the action is critical, and replaces
        // the one noted before.
        note_failed({parent_name, exec_cmd, said.empty() ? last_line(output.str()) : said});
    }
    return code == 0;
}

// Returns a copy made under the lock, so the caller can use it while another thread notes a new
// failure.
std::optional<Bootstrapper::Failed> Bootstrapper::lastFailed() {
    std::lock_guard<std::mutex> guard(failed_mutex());
    return failed_slot();
}

void Bootstrapper::forgetFailed() {
    std::lock_guard<std::mutex> guard(failed_mutex());
    failed_slot().reset();
}

Bootstrapper::Action* Bootstrapper::Action_ExecCmd::clone() const { return new Action_ExecCmd(*this); }

void Bootstrapper::Action_ExecCmd::substitute(const std::string& search, const std::string& value) {
    // An empty search text would be found at every position without moving pos, and the loop would
    // not end.
    if (search.empty()) return;
    // The command is rebuilt from its start, because the quoting at each match depends on all the
    // text before it.
    ShellSplicer command;
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type at = exec_cmd.find(search, pos);
        if (at == std::string::npos) break;
        command.text(exec_cmd.substr(pos, at - pos));
        command.value(value);
        // The search goes on in the old command after the match, so a value that itself contains
        // the search text is not replaced again.
        pos = at + search.size();
    }
    command.text(exec_cmd.substr(pos));
    // Assigned only once everything is spliced: if a value is refused with an exception, exec_cmd
    // stays as it was.
    exec_cmd = command.str();
}

void Bootstrapper::readActions(std::vector<Action*>& list, const TiXmlElement* element, const std::string& parentName) {
    for (tinybind::child_iterator it(const_cast<TiXmlElement*>(element), "action"); it; ++it) {
        const tinybind::Element handle(*it);
        // Held by a unique_ptr until the end of the pass, so an exception while its attributes are
        // read does not leak it.
        auto action = std::make_unique<Action_ExecCmd>();
        action->sequence = tinybind::get_attribute(handle, "sequence");
        const std::string* stage = (*it)->Attribute(std::string("stage"));
        action->stage = stage ? *stage : "execute";
        const std::string* order = (*it)->Attribute(std::string("sequence-order"));
        action->sequence_order = order ? string_to_int(*order) : 0;
        const std::string* operation = (*it)->Attribute(std::string("operation"));
        action->operation = operation ? *operation : "install";
        action->parent_name = parentName;
        const std::string* critical = (*it)->Attribute(std::string("critical"));
        // Only the exact text "false" makes an action non-critical; a missing attribute or any
        // other text leaves it critical.
        action->critical = !(critical && *critical == "false");
        action->exec_cmd = tinybind::get_attribute(handle, "exec-cmd");
        action->m_arch = tinybind::get_optional_attribute(handle, "arch");
        Log::Line(3) << " add action sequence: " << action->sequence << ", sequence_order:" << action->sequence_order
                     << ", operation:" << action->operation << ", stage:" << action->stage
                     << ", exec_cmd: " << action->exec_cmd;
        // Ownership passes to the list, which holds plain pointers: whoever keeps the list has to
        // delete them.
        list.push_back(action.release());
    }
}

void Bootstrapper::getComponentActions(const std::string& name, bool toInstall, const std::vector<Action*>& actions,
                                       SequenceMatch& match, ActionList& out) {
    if (!toInstall || actions.empty()) return;
    // Written into the caller's match, which may arrive with an empty operation. Component actions
    // are taken for installation only; removal actions come in through the products.
    match.operation = "install";
    Log::Line(3) << name << ": get component specific actions for " << match.sequence << "/" << match.stage << "/"
                 << match.operation;
    for (const Action* action : actions) {
        if (action->sequence == match.sequence && action->stage == match.stage &&
            action->operation == match.operation) {
            out.push_back(action);
        }
    }
}

// Adds the matching component actions, then those of the changed products in order of product
// name, and sorts the result. The pointers in out are borrowed from the tree, which must outlive
// them.
void Bootstrapper::getActionsSequence(const ActionTree& components, const SequenceMatch& match, ActionList& out) {
    enum { REMOVE = 1, INSTALL = 2 };
    class SequenceGetter : public ActionTree::Walker {
    public:
        SequenceGetter(const SequenceMatch& m, ActionList* o) : match(m), out(o) {}
        void component(const std::string& name, bool toInstall, const std::vector<Action*>& actions) override {
            getComponentActions(name, toInstall, actions, match, *out);
        }
        void product(const std::string& product, ActionTree::Change change) override {
            if (change == ActionTree::INSTALLED) {
                products[product] = INSTALL;
            } else if (change == ActionTree::REMOVED) {
                int& state = products[product];
                // A product may be reported several times, and installed wins in either order:
                // REMOVED then INSTALLED, or the reverse, both end as INSTALL. A new entry starts
                // at 0, so it becomes REMOVE here.
                if (state != INSTALL) state = REMOVE;
            }
        }

        SequenceMatch match;
        ActionList* out;
        std::map<std::string, int> products;
    };

    SequenceGetter getter(match, &out);
    components.walkActions(getter);
    for (const auto& [product, state] : getter.products) {
        getter.match.operation = state == INSTALL ? "install" : "remove";
        Log::Line(3) << product << ": get build specific actions for " << getter.match.sequence << "/"
                     << getter.match.stage << "/" << getter.match.operation;
        for (const Action* action : components.productActions(product)) {
            if (action->sequence == getter.match.sequence && action->stage == getter.match.stage &&
                action->operation == getter.match.operation) {
                out.push_back(action);
            }
        }
    }
    // Sorts the whole list, including what earlier calls put there. Being stable, it keeps
    // component actions before product actions of the same order number.
    std::stable_sort(out.begin(), out.end(),
                     [](const Action* a, const Action* b) { return a->sequence_order < b->sequence_order; });
}

// Stops at the first critical action that fails; a failed non-critical one is passed over and does
// not change the result. An empty list succeeds.
bool Bootstrapper::runActions(const ActionList& list) {
    for (const Action* action : list) {
        if (!action->execute() && action->critical) return false;
    }
    return true;
}

bool Bootstrapper::runTransaction(const ActionList& actions) {
    const auto stage = [&actions](const char* name) {
        ActionList list;
        for (const Action* action : actions)
            if (action->stage == name) list.push_back(action);
        return list;
    };
    const bool passed = runActions(stage("execute"));
    // The outcome of commit or rollback is not returned: the caller learns only whether "execute"
    // passed.
    runActions(stage(passed ? "commit" : "rollback"));
    return passed;
}

bool Bootstrapper::performStage(const ActionTree& components, const std::string& sequence) {
    ActionList all;
    // The stages are mixed by the sort on sequence_order; runTransaction separates them again by
    // name, and each keeps its sorted order.
    for (const char* stage : {"execute", "commit", "rollback"})
        getActionsSequence(components, SequenceMatch{sequence, stage, ""}, all);
    return runTransaction(all);
}

// Runs the rollback actions of "pkgs" by themselves, without an "execute" stage before them.
bool Bootstrapper::rollbackPackages(const ActionTree& components) {
    ActionList list;
    getActionsSequence(components, SequenceMatch{"pkgs", "rollback", ""}, list);
    return runActions(list);
}

namespace {

// Characters that mean nothing to /bin/sh in any quoting context.
bool is_plain_value(const std::string& value) {
    // An empty value counts as plain, too. So does '-', although it can turn a word into an
    // option, which is why value() tests for it separately.
    return std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string("_./:+,@%-").find(c) != std::string::npos;
    });
}

}  // namespace

void ShellSplicer::text(const std::string& authored) {
    for (char c : authored) feed(c);
}

void ShellSplicer::feed(char c) {
    out += c;
    // Nothing leads out of UNKNOWN: once the quoting is lost, it stays lost for the rest of the
    // command.
    if (state == UNKNOWN) return;
    if (state == COMMENT) {
        // Only a newline ends a comment. A backslash before it does not continue the comment, so
        // this test comes before the handling of escapes.
        if (c == '\n') {
            state = PLAIN;
            wordStart = true;
            wordEmpty = true;
        }
        return;
    }
    if (state == SINGLE) {
        // Inside single quotes even a backslash is literal. The closing quote leaves wordEmpty
        // alone, so after '' a value "-x" would still begin the word.
        if (c == '\'')
            state = PLAIN;
        else
            wordEmpty = false;
        return;
    }
    // The shell drops a backslash-newline pair before it reads anything else, so the pair
    // changes nothing of what was seen before it.
    if (escaped && c == '\n') {
        escaped = false;
        return;
    }
    if (!escaped && c == '\\') {
        // The other flags wait for the next character: if that is a newline, the pair vanishes and
        // they must still describe what came before it.
        escaped = true;
        return;
    }
    // "$$" is one expansion; only a '$' that could start a new one counts.
    const bool afterLiveDollar = dollarAt != std::string::npos;
    const bool dollar = c == '$' && !escaped && !afterLiveDollar;
    // Keeps the index of the '$' in out, so that value() can escape it later. In "$$" the second
    // one sets this back to npos.
    dollarAt = dollar ? out.size() - 1 : std::string::npos;
    // An escaped character is literal text of the word, so it clears whatever an operator or '$'
    // before it had opened.
    if (escaped) {
        escaped = false;
        afterDollar = false;
        afterLess = false;
        afterParen = false;
        wordStart = false;
        wordEmpty = false;
        inName = false;
        if (inBracedParameter) state = UNKNOWN;
        return;
    }
    // An expansion may come out empty: the word it is part of may still be empty after it.
    if (inBracedParameter) {
        if (c == '}')
            inBracedParameter = false;
        else if (c == '\'' || c == '"' || c == '`' || c == '$')
            state = UNKNOWN;
        return;
    }
    const bool nameGoesOn = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    // Letters of a "$NAME" do not clear wordEmpty, since the variable may turn out empty.
    if (inName && nameGoesOn) return;
    inName = false;
    if (afterLiveDollar) {
        // A name cannot begin with a digit: in "$1a" the parameter is "$1" and the "a" is ordinary
        // text, whereas "$a1" is one name.
        if (nameGoesOn && !std::isdigit(static_cast<unsigned char>(c))) {
            inName = true;
            afterDollar = false;
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || std::string("@*#?-!$").find(c) != std::string::npos) {
            afterDollar = false;
            return;
        }
        // Only outside quotes; in double quotes the same "${" goes on to the test below and makes
        // the state UNKNOWN.
        if (c == '{' && state == PLAIN) {
            inBracedParameter = true;
            return;
        }
    }
    if (state == DOUBLE) {
        if (c == '"') {
            state = PLAIN;
        } else if (c == '`' || (afterDollar && (c == '(' || c == '{'))) {
            // A nested command or parameter word has quoting of its own.
            state = UNKNOWN;
        } else if (!dollar) {
            wordEmpty = false;
        }
        afterDollar = c == '$';
        return;
    }
    if (afterLiveDollar && (c == '\'' || c == '[')) {
        // bash reads $'...' with backslash escapes and $[...] as arithmetic; dash reads neither.
        state = UNKNOWN;
    } else if (c == '\'') {
        state = SINGLE;
    } else if (c == '"') {
        state = DOUBLE;
        afterDollar = false;
    } else if (c == '`' || (c == '<' && afterLess)) {
        // Backquotes re-read their text; a here-document's body keeps quotes as they are.
        state = UNKNOWN;
    } else if (c == '(' && afterParen) {
        // Arithmetic, "((...))" or "$((...))", reads quotes as double quotes do under bash.
        state = UNKNOWN;
    } else if (c == '#' && wordStart) {
        state = COMMENT;
    } else if (c == '{') {
        // Counts the braces open in the current word, for the check in value() against brace
        // expansion; a blank or operator resets it.
        ++braceDepth;
    } else if (c == '}' && braceDepth > 0) {
        --braceDepth;
    }
    afterLess = c == '<';
    afterParen = c == '(';
    // wordStart and wordEmpty differ after an empty pair of quotes: in ""# the '#' starts no
    // comment, yet in ""-x the word still begins with '-'.
    wordStart = std::string(" \t\n;&|()<>").find(c) != std::string::npos;
    if (wordStart) {
        wordEmpty = true;
        braceDepth = 0;
    } else if (c != '\'' && c != '"' && !dollar) {
        wordEmpty = false;
    }
}

// Adds an outside value so that the shell takes it literally, or throws. Each refusal comes before
// out is changed.
void ShellSplicer::value(const std::string& outside) {
    // An empty value leaves all flags as they are, so the text after it is judged as if it
    // followed directly.
    if (outside.empty()) return;
    const bool followed = state == PLAIN || state == SINGLE || state == DOUBLE;
    // Quoting would not help here: the shell strips the quotes, and the command would still see an
    // option.
    if (followed && wordEmpty && outside[0] == '-') {
        error e(1, 1, 1, 2);
        e << "Unable to put a value beginning with '-' into the command '" << out << "' where it would start a word";
        throw e;
    }
    // Both ',' and '.' count as plain and would go in unquoted: "a,b" inside "{...}" could become
    // two words.
    if (state == PLAIN && braceDepth > 0 &&
        (outside.find(',') != std::string::npos || outside.find("..") != std::string::npos)) {
        error e(1, 1, 1, 2);
        e << "Unable to put a value with ',' or '..' into the command '" << out
          << "' inside braces, which bash would expand";
        throw e;
    }
    if (inBracedParameter && !is_plain_value(outside)) {
        error e(1, 1, 1, 2);
        e << "Unable to put a value with shell special characters into the command '" << out << "' inside '${'";
        throw e;
    }
    if (state == UNKNOWN) {
        // Steps back over backslash-newline pairs, which the shell drops, to the character that
        // really precedes the value.
        std::string::size_type last = out.size();
        while (last >= 2 && out.compare(last - 2, 2, "\\\n") == 0) last -= 2;
        const char before = last > 0 ? out[last - 1] : ' ';
        // A '$' there may make even a plain value a parameter name; which '$' does is not known.
        if (before == '$') {
            error e(1, 1, 1, 2);
            e << "Unable to put a value into the command '" << out << "' right after '$'";
            throw e;
        }
        // Only after a character of a word is the value known not to begin one.
        if (outside[0] == '-' && !is_plain_value(std::string(1, before))) {
            error e(1, 1, 1, 2);
            e << "Unable to put a value beginning with '-' into the command '" << out << "' where it may start a word";
            throw e;
        }
    }
    // For "cost $" and the value "HOME", dollarAt is 5 and the result is "cost \$HOME", not an
    // expansion.
    if (dollarAt != std::string::npos && followed) {
        // Escaped, the author's '$' stays a plain character whatever follows it.
        out.insert(dollarAt, "\\");
    }
    // Right after a parameter's name, the value's letters would lengthen the name: quoted, they
    // end it.
    const bool endsName = inName && (std::isalnum(static_cast<unsigned char>(outside[0])) || outside[0] == '_');
    // After "$DIR", "/lib" goes in as it is because '/' ends the name, but "lib" is quoted.
    if (is_plain_value(outside) && !endsName) {
        out += outside;
    } else {
        // After an unfinished backslash, a newline makes the pair a line continuation that the
        // shell drops, so the backslash cannot take the opening quote.
        const std::string lead = escaped ? "\n" : "";
        switch (state) {
            case PLAIN:
                out += lead + shell_quote(outside);
                break;
            case SINGLE:
                // Closes the author's quote, adds the value in quotes of its own and opens the
                // author's again, so state still holds for the text that follows. No lead is
                // needed, as escaped is not set inside single quotes.
                out += "'" + shell_quote(outside) + "'";
                break;
            case DOUBLE:
                out += lead + "\"" + shell_quote(outside) + "\"";
                break;
            // Plain values were already added above; what arrives here could end the comment with
            // a newline, or be read in a way that is not known.
            case COMMENT:
            case UNKNOWN: {
                error e(1, 1, 1, 2);
                e << "Unable to put a value with shell special characters into the command '" << out
                  << "' at this point";
                throw e;
            }
        }
    }
    // The value now counts as ordinary text of the word. state, braceDepth and inBracedParameter
    // stay, since a value neither opens nor closes any of them.
    escaped = false;
    afterDollar = false;
    afterLess = false;
    afterParen = false;
    wordStart = false;
    wordEmpty = false;
    inName = false;
    dollarAt = std::string::npos;
}
