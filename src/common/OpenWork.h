// The durable record of what an installation still owes: written before its first package tool
// call, each step written off when done, removed when nothing is left. A run that was stopped,
// killed or cut by a power loss leaves it behind, and the next installation finishes from it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class OpenWork {
public:
    // The installation's own steps after the download, in the order they run.
    enum Step : unsigned { PACKAGES = 1, POST = 2, EXTENSIONS = 4, RECORD = 8, PATCHES = 16 };
    static constexpr unsigned ALL_STEPS = PACKAGES | POST | EXTENSIONS | RECORD | PATCHES;

    // An action of the "post" step that the run still owes, named by where its build holds it.
    // The record keeps no command: the finishing run takes it from the build it has loaded, and
    // only when that build's description is the one the run read.
    struct Action {
        // The step: "post".
        std::string sequence;
        // "execute", "commit" or "rollback".
        std::string stage;
        // The release of the build.
        std::string productId;
        std::string version;
        // Where the build description lies on the installation source.
        std::string build;
        // SHA-256 of the build description as the run read it; empty when it had none.
        std::string digest;
        // The component whose action list holds it; empty for the build's own list.
        std::string component;
        // Its place in that list.
        unsigned index = 0;
        bool operator==(const Action&) const = default;
    };

    struct Record {
        // The release the transaction installs.
        std::string productId;
        std::string version;
        // The command that runs the same installation again (secrets masked): for the words only.
        std::string command;
        // The package tool's own command that finishes a package step cut half-way (may be empty).
        std::string repair;
        // Name and version of each package the package step installs.
        std::vector<std::pair<std::string, std::string>> packages;
        // Each package the package step removes: a removal's post actions are owed only once they
        // are gone.
        std::vector<std::string> removals;
        // The catalog extensions the extension step installs.
        std::vector<std::string> extensions;
        std::vector<Action> postActions;
        unsigned remaining = 0;
        bool operator==(const Record&) const = default;
    };

    // The installer's own record, in root's state directory.
    OpenWork();
    // A record at another path.
    explicit OpenWork(std::string path);

    const std::string& path() const { return file; }

    // Writes the record (at least one step remaining) in place of any earlier one: a reader sees
    // the old record or the whole new one, also after a crash. Raises error, writing nothing, when
    // the directory is there but not root's alone: a record there could not be trusted later.
    void open(const Record& record);
    // The open record; none when there is none. A record that cannot be trusted counts as none,
    // with one line saying so (once per record in a process): unreadable, damaged, of an older
    // format, not a regular file of one link, not root's own or writable by others, or in a
    // directory that is a symbolic link, not root's own or writable by others. Unless the run
    // changes nothing, it is moved aside in its directory, when that directory is root's alone.
    // Never waits on what lies at the path.
    std::optional<Record> read(bool setAside = true);
    // Writes the step off; the last step done removes the record. Nothing without an open record.
    void writeOff(Step step);
    // Removes the record: the run owes nothing (it was stopped before it changed anything). Only in
    // the record's own directory, never through a link to another one.
    void close();
    // The steps the open record still owes; 0 without one. Changes nothing.
    unsigned remaining();

    // The record as stored, and back; parse gives none for anything but a whole, valid record.
    static std::string format(const Record& record);
    static std::optional<Record> parse(const std::string& text);
    // "packages, post actions, patches": the steps named for the words of a run.
    static std::string stepNames(unsigned steps);

private:
    std::string file;
};
