/*
 * Checks how two pointer wrappers treat null and ownership: checked_pointer only refers to an
 * object, while checked_autoclean_pointer also deletes what it holds. Held objects report their
 * own destruction through references to a test's local journal, counter or list, so a test can see
 * when and how often a release happened. Those locals are declared before the holder, because the
 * holder's destructor may still make the object write to them. The last two tests use objects
 * whose destructors throw, and they reset the shared Log state before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/checked_pointer.h"
#include "common/error.h"

namespace {

// Records its own destruction in a shared journal.
struct Tracked {
    Tracked(std::vector<std::string>& j, std::string n) : journal(j), name(std::move(n)) {}
    ~Tracked() { journal.push_back("~" + name); }
    std::string who() const { return name; }

    // A reference, so entries outlive the object; the journal itself must outlive every Tracked
    // that writes to it.
    std::vector<std::string>& journal;
    std::string name;
};

// A held object whose release fails, as one that saves a file on destruction may.
struct FailingRelease {
    explicit FailingRelease(int& c) : destroyed(c) {}
    // Destructors are noexcept by default, so without noexcept(false) the throw would end the
    // program instead of reaching the holder.
    ~FailingRelease() noexcept(false) {
        // Counted before the throw, so a failed release counts as well.
        ++destroyed;
        error e(4, 1, 1, 2);
        e << "cannot save options.ini";
        throw e;
    }
    int& destroyed;
};

// Checks the null-pointer error and returns the line number it names.
int nullPointerLine(const std::function<void()>& use) {
    try {
        use();
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
        EXPECT_EQ(e.e_rep, 1);
        EXPECT_EQ(e.e_sys, 0);
        EXPECT_EQ(e.e_supp, 3);
        EXPECT_EQ(e.lines.size(), 1u);
        std::smatch m;
        // A named copy, because the match results keep iterators into the string and are read
        // after the match.
        const std::string text = e.lines.back();
        if (!std::regex_match(text, m,
                              std::regex(R"(Try of use NULL pointer: \.\./common/checked_pointer\.h:(\d+))"))) {
            ADD_FAILURE() << "unexpected text: " << text;
            return -1;
        }
        return std::stoi(m[1]);
    }
    // Reached only when use() returns normally. An exception of another type is not caught here
    // and fails the test through the framework.
    ADD_FAILURE() << "no error for a null pointer";
    return -1;
}

}  // namespace

TEST(CheckedPointer, NullUseIsAnInternalErrorNamingTheCheck) {
    checked_pointer<Tracked> none;
    checked_pointer<Tracked> fromNull(nullptr);
    checked_autoclean_pointer<Tracked> empty;
    std::vector<std::function<void()>> uses = {
        [&] { none->who(); },
        [&] { (*fromNull).who(); },
        [&] { empty->who(); },
    };
    // A set drops duplicates, so two checks naming the same line would leave fewer than three
    // entries.
    std::set<int> lines;
    for (const auto& use : uses) {
        int line = nullPointerLine(use);
        EXPECT_GT(line, 0);
        lines.insert(line);
    }
    // Each of the three checks names its own line.
    EXPECT_EQ(lines.size(), 3u);
}

TEST(CheckedPointer, CopiesShareTheObjectAndOwnNothing) {
    std::vector<std::string> journal;
    {
        // A stack object: a delete by either pointer type would be an error, and its own scope
        // alone ends its life.
        Tracked object(journal, "a");
        checked_pointer<Tracked> first(&object);
        {
            checked_pointer<Tracked> copy = first;
            checked_pointer<const Tracked> readOnly = copy;
            EXPECT_EQ(copy.get(), &object);
            EXPECT_EQ(&*copy, &object);
            EXPECT_EQ(readOnly->who(), "a");
            copy->name = "b";
            EXPECT_EQ(first->who(), "b");
        }
        EXPECT_TRUE(journal.empty());
    }
    // The single entry is "~b", not "~a", because the rename through the copy changed the one
    // shared object.
    EXPECT_EQ(journal, std::vector<std::string>{"~b"});
}

TEST(CheckedAutocleanPointer, OwnsItsObjectUntilResetOrDestruction) {
    std::vector<std::string> journal;
    {
        checked_autoclean_pointer<Tracked> holder(new Tracked(journal, "a"));
        EXPECT_EQ(holder->who(), "a");
        holder.reset(new Tracked(journal, "b"));
        EXPECT_EQ(journal, std::vector<std::string>{"~a"});
        EXPECT_EQ(holder->who(), "b");
        // This marker separates the two releases: "~a" comes from the reset before it, "~b" from
        // the holder's destructor after it.
        journal.push_back("end of scope");
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"~a", "end of scope", "~b"}));
}

TEST(CheckedAutocleanPointer, ResetToNullEmptiesTheHolderOnce) {
    std::vector<std::string> journal;
    checked_autoclean_pointer<Tracked> holder(new Tracked(journal, "a"));
    holder.reset(nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"~a"});
    EXPECT_FALSE(holder);
    EXPECT_GT(nullPointerLine([&] { holder->who(); }), 0);
    // The holder is already empty, so a second reset must not release anything: the journal stays
    // at one entry.
    holder.reset(nullptr);
    EXPECT_EQ(journal.size(), 1u);
}

TEST(CheckedAutocleanPointer, ResetToTheHeldObjectKeepsIt) {
    std::vector<std::string> journal;
    checked_autoclean_pointer<Tracked> holder(new Tracked(journal, "a"));
    // Deleting the old object first, without comparing the pointers, would leave the holder with
    // freed memory.
    holder.reset(holder.get());
    EXPECT_TRUE(journal.empty());
    // Still alive: the sanitizer would report a use after free otherwise.
    EXPECT_EQ(holder->who(), "a");
}

TEST(CheckedAutocleanPointer, OldObjectIsGoneBeforeTheNewOneIsHeld) {
    // The holder never shows a deleted object, not even to the deleted object's destructor.
    struct Probe {
        Probe(checked_autoclean_pointer<Probe>& h, std::vector<const Probe*>& s) : holder(h), seen(s) {}
        // Runs in the middle of reset(), so it records what the holder shows while its old object
        // is being deleted.
        ~Probe() { seen.push_back(holder.get()); }
        checked_autoclean_pointer<Probe>& holder;
        std::vector<const Probe*>& seen;
    };
    std::vector<const Probe*> seen;
    checked_autoclean_pointer<Probe> holder;
    holder.reset(new Probe(holder, seen));
    Probe* second = new Probe(holder, seen);
    holder.reset(second);
    // ASSERT rather than EXPECT, since the next check indexes the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], nullptr);
    EXPECT_EQ(holder.get(), second);
}

TEST(CheckedAutocleanPointer, ResetPassesAFailedReleaseAndStillTakesTheNewObject) {
    Log::resetForTests();
    Log::consoleLevel = -1;
    int destroyed = 0;
    checked_autoclean_pointer<FailingRelease> holder(new FailingRelease(destroyed));
    // The raw pointer is kept only for comparing later; the holder takes ownership in reset(),
    // even though that call throws.
    FailingRelease* next = new FailingRelease(destroyed);
    try {
        holder.reset(next);
        FAIL() << "the failed release was swallowed";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "cannot save options.ini\n");
    }
    // Only the old object has been released, so the count is 1; the new one adds its own when the
    // holder is destroyed.
    EXPECT_EQ(destroyed, 1);
    // Neither a dangling pointer nor a lost object: the new one is held and released later.
    EXPECT_EQ(holder.get(), next);
    Log::resetForTests();
}

TEST(CheckedAutocleanPointer, DestructionLogsAFailedReleaseInsteadOfThrowing) {
    struct Throwing {
        explicit Throwing(std::function<void()> f) : fail(std::move(f)) {}
        ~Throwing() noexcept(false) { fail(); }
        std::function<void()> fail;
    };
    // One case for each kind of exception: the project's error, a standard exception, and an int,
    // which carries no text and so gets a fixed sentence.
    std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] {
             error e(4, 1, 1, 2);
             e << "cannot save options.ini";
             throw e;
         },
         "Error: cannot save options.ini\n"},
        {[] { throw std::runtime_error("disk gone"); }, "Error: disk gone\n"},
        {[] { throw 7; }, "Error: unexpected exception while releasing an object\n"},
    };
    for (const auto& [fail, logged] : cases) {
        // Each case compares the whole collected log, so text from the case before must be gone.
        Log::resetForTests();
        Log::consoleLevel = -1;
        // The inner braces end the holder's life inside the macro, so its destructor runs where a
        // throw would be noticed.
        EXPECT_NO_THROW({ checked_autoclean_pointer<Throwing> holder(new Throwing(fail)); });
        EXPECT_EQ(Log::collected.str(), logged);
    }
    Log::resetForTests();
}
