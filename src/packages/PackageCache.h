// The package-cache readers shared by Package::createFromCache and Repository::addFromCache, and
// the writer of records in the same format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class Package;

namespace package_cache {

// Reads records to the end of the stream, through a buffer of its own (the stream is read ahead
// of the record being parsed), and hands each package to `take` as soon as it is complete. The
// interruption check runs between records. Errors are those of Package::createFromCache.
void read_records(std::FILE* stream, int& lineCounter, const std::function<void(Package*)>& take);
// The same, handing on with each package the value of its record's S line, which the format
// carries without giving it a meaning (empty when the record has none).
void read_records(std::FILE* stream, int& lineCounter,
                  const std::function<void(Package*, const std::string& spare)>& take);

// Whether the value reads back from a line exactly as it is: the reader trims lines, skips blanks
// after the colon, deletes "(none)" and ends a line at a newline.
bool reads_back(std::string_view value);

// Appends records to a text, one line per field, in the order of a record written in full. Each
// call refuses (returns false, appending nothing) a value that would not read back unchanged.
class RecordWriter {
public:
    explicit RecordWriter(std::string& out) : out(out) {}

    // A once-tag (F, N, E, V, L, A, S) with a text, or (f, s, B) with a number.
    bool field(char tag, std::string_view value);
    void number(char tag, std::int64_t value);
    // A repeated tag (R, P, C, O).
    bool entry(char tag, std::string_view value);
    // A provide read back as a file entry of that mode and no digest.
    bool fileProvide(std::string_view path, int mode);
    // The X line that ends the record.
    void end();

private:
    std::string& out;
};

}  // namespace package_cache
