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

    // A command of the "post" step: phase "execute", "commit" or "rollback".
    struct Action {
        std::string phase;
        bool critical = true;
        std::string command;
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
    // the old record or the whole new one, also after a crash.
    void open(const Record& record);
    // The open record; none when there is none. A record that cannot be trusted (unreadable, not
    // root's own or writable by others) counts as none, with one line saying so; unless the run
    // changes nothing, it is moved aside.
    std::optional<Record> read(bool setAside = true);
    // Writes the step off; the last step done removes the record. Nothing without an open record.
    void writeOff(Step step);
    // Removes the record: the run owes nothing (it was stopped before it changed anything).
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
