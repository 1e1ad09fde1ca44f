// Bootstrapper actions: shell commands that a build description or a component attaches to an
// installation step ("prep", "pkgs", "post", "post-patch"), run in phases ("execute", then
// "commit" on success or "rollback" on failure) for the products and components that change.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

class Bootstrapper {
public:
    class Action {
    public:
        virtual ~Action();
        // Runs the action; true on success.
        virtual bool execute() const = 0;
        // A copy owned by the caller.
        virtual Action* clone() const = 0;
        // Puts value in place of every occurrence of search in the command.
        virtual void substitute(const std::string& search, const std::string& value) = 0;

        std::string sequence;
        std::string stage;
        int sequence_order = 0;
        std::string operation;
        // Who declared the action (release id or component name); for the log only.
        std::string parent_name;
        // A failure stops the run of its list.
        bool critical = true;
    };

    // The last action of this process that failed, with the last line it wrote: the cause that a
    // page names for a failed step.
    struct Failed {
        std::string parent_name;
        std::string exec_cmd;
        std::string line;
        bool operator==(const Failed&) const = default;
    };
    static std::optional<Failed> lastFailed();
    // Before a run, so that a failure is never one of an earlier run's.
    static void forgetFailed();

    class Action_ExecCmd : public Action {
    public:
        bool execute() const override;
        Action* clone() const override;
        // The value comes from outside (a patch version): it goes into the command as one shell
        // word, quoted for wherever the command's own quotes stand at that point.
        void substitute(const std::string& search, const std::string& value) override;

        std::string exec_cmd;
        // Stored and logged; never selects anything.
        std::string m_arch;
    };

    // The actions of one run: sequence, stage and operation must all be equal.
    struct SequenceMatch {
        std::string sequence;
        std::string stage;
        std::string operation;
    };

    using ActionList = std::vector<const Action*>;

    // What the actions of a run are gathered from: the component tree, walked in its order, and
    // the build of each product's base component. The component model is one.
    class ActionTree {
    public:
        // What a component's change makes of its product: it stays or comes, it goes, or neither.
        enum Change { UNCHANGED, REMOVED, INSTALLED };

        class Walker {
        public:
            virtual ~Walker() = default;
            // A component's own actions; toInstall when its request is to install it.
            virtual void component(const std::string& name, bool toInstall, const std::vector<Action*>& actions) = 0;
            // Called right after component(), for the same component.
            virtual void product(const std::string& productId, Change change) = 0;
        };

        virtual ~ActionTree() = default;
        virtual void walkActions(Walker& walker) const = 0;
        // The actions of the build of the product's base component.
        virtual const std::vector<Action*>& productActions(const std::string& productId) const = 0;
    };

    // Appends one action per 'action' child of the element, in document order; the list owns them.
    static void readActions(std::vector<Action*>& list, const TiXmlElement* element, const std::string& parentName);
    // Appends what one run of the match selects over the whole component tree, ordered by
    // sequence-order (stable).
    static void getActionsSequence(const ActionTree& components, const SequenceMatch& match, ActionList& out);
    // Runs "execute", then "commit" or "rollback"; true when "execute" passed.
    static bool performStage(const ActionTree& components, const std::string& sequence);
    // A sequence as one transaction, the one place that says so: the list's actions of stage
    // "execute", then those of "commit" when they passed or of "rollback" when they failed, each
    // stage in the list's order; true when "execute" passed.
    static bool runTransaction(const ActionList& actions);
    // The "rollback" actions of sequence "pkgs", after a failed package step.
    static bool rollbackPackages(const ActionTree& components);
    // Runs the list in order and stops at the first critical failure: the one place that says so.
    static bool runActions(const ActionList& list);
    // A component's own actions, for a component that is to be installed.
    static void getComponentActions(const std::string& name, bool toInstall, const std::vector<Action*>& actions,
                                    SequenceMatch& match, ActionList& out);
};

// Builds a shell command from text written by a product's author and values from outside. The
// author's text goes in as it stands. A value of plain characters (letters, digits and
// _ . / : + , @ % -) goes in as it stands too; any other value goes in as one word quoted with
// shell_quote, closing and reopening around it whatever quote the author's text has open there.
// Where the text is too involved to follow (backquotes, command or parameter substitution inside
// double quotes, here-documents, comments, arithmetic, quotes that bash and dash read differently),
// such a value is refused with an error, and so is any value right after a '$' there. Elsewhere a
// '$' of the author's right before a value is made literal, so that it can neither expand the
// value as a parameter name nor, under bash, turn the value's quotes into $'...'. A value that
// starts with '-' is refused where it begins a word, or may: the command would read it as an
// option.
class ShellSplicer {
public:
    void text(const std::string& authored);
    void value(const std::string& outside);
    const std::string& str() const { return out; }

private:
    enum State { PLAIN, SINGLE, DOUBLE, COMMENT, UNKNOWN };
    void feed(char c);

    std::string out;
    State state = PLAIN;
    bool escaped = false;
    bool afterDollar = false;
    bool afterLess = false;
    bool afterParen = false;
    bool wordStart = true;
    // The word being built holds nothing but quotes so far.
    bool wordEmpty = true;
    // Where the author's text ends in a '$' that would start an expansion.
    std::string::size_type dollarAt = std::string::npos;
    // Inside the name of a parameter after '$', which a value's letters would go on.
    bool inName = false;
    // Inside "${...}", whose own reading rules are not followed.
    bool inBracedParameter = false;
    // Unquoted '{' of the current word not yet closed: bash expands "{a,b}" and "{1..3}".
    int braceDepth = 0;
};
