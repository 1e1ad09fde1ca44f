#include "sources/GpgKeyManager.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"

namespace {

// A temporary file that goes away with the import that made it, also when the import fails.
class AutoremovedTempfile {
public:
    explicit AutoremovedTempfile(std::string p) : path(std::move(p)) {}
    AutoremovedTempfile(const AutoremovedTempfile&) = delete;
    AutoremovedTempfile& operator=(const AutoremovedTempfile&) = delete;
    virtual ~AutoremovedTempfile() {
        if (!path.empty()) ::unlink(path.c_str());
    }

    std::string path;
};

error key_file_error(const char* what, int number) {
    error e(4, 1, 1, 2);
    e << what << errno_text(number);
    return e;
}

}  // namespace

const char* const YumGpgKeyManager::EARLIER_KEY_IDENTITIES[2] = {
    "Velmo Team <info@velmo.example>",
    "Velmo <build@velmo.example>",
};

GpgKeyManager::~GpgKeyManager() = default;

std::unique_ptr<GpgKeyManager> GpgKeyManager::create() { return create(Opsys()); }

std::unique_ptr<GpgKeyManager> GpgKeyManager::create(const Opsys& host) {
    if (host.isDebianLike()) return std::make_unique<AptGpgKeyManager>();
    if (host.isRedHatLike()) return std::make_unique<YumGpgKeyManager>();
    error e(1, 1, 1, 3);
    e << "GpgKeyManager is not implemented for current OS";
    throw e;
}

void GpgKeyManager::importThrough(const std::string& commandPrefix, const std::string& key) {
    // mkstemp makes the file exclusively and readable by root alone: nobody can plant or swap it.
    char name[] = "/tmp/gpg.public.key.XXXXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw key_file_error("Can not create temporary file to store gpg public key: ", errno);
    AutoremovedTempfile file(name);

    // Written through the descriptor mkstemp gave, not reopened by name.
    const std::string text = key + "\n";
    const bool written = fileops::write_all(fd, text.data(), text.size());
    const int writeErrno = errno;
    if (::close(fd) != 0 && written) throw key_file_error("Can not write gpg public key to a temporary file: ", errno);
    if (!written) throw key_file_error("Can not write gpg public key to a temporary file: ", writeErrno);

    const std::string command = commandPrefix + " " + shell_quote(file.path);
    std::ostringstream output;
    const int code = check_exit_status(command, true, false, &output, &output);
    if (code != 0) {
        // The tool's own explanation is in the log already: the output was echoed there.
        error e(4, 1, 1, 2);
        e << "Can not import gpg public key: " << commandPrefix << " exited with status " << code << ".";
        throw e;
    }
}

void AptGpgKeyManager::importKey(const std::string& key) { importThrough("/usr/bin/apt-key add", key); }

void YumGpgKeyManager::importKey(const std::string& key) {
    removeInstalledVelmoKeys();
    importThrough("/bin/rpm --import", key);
}

std::vector<std::string> YumGpgKeyManager::selectEarlierKeys(std::istream& queryOutput) {
    std::vector<std::string> names;
    for (std::string line; std::getline(queryOutput, line);) {
        const std::string::size_type blank = line.find(' ');
        if (blank == std::string::npos) {
            Log::Line(3) << "Unable to find whitespace delimeter in line: " << line;
            continue;
        }
        const std::string summary = line.substr(blank + 1);
        for (const std::string earlier : EARLIER_KEY_IDENTITIES) {
            if (summary == "gpg(" + earlier + ")" || summary == earlier + " public key") {
                names.push_back(line.substr(0, blank));
                break;
            }
        }
    }
    return names;
}

void YumGpgKeyManager::removeInstalledVelmoKeys() {
    // The pattern is quoted so that the shell cannot expand it against the working directory.
    std::string command = "rpm -qa 'gpg-pubkey*' --queryformat '%{Name}-%{Version}-%{Release} %{Summary}\\n'";
    std::ostringstream output;
    std::ostringstream errors;
    try {
        if (check_exit_status(command, true, false, &output, &errors) != 0) {
            Log::Line(2) << "removeInstalledVelmoKeys"
                         << ": " << command << "\n"
                         << errors.str();
            return;
        }
        std::istringstream lines(output.str());
        const std::vector<std::string> names = selectEarlierKeys(lines);
        if (names.empty()) return;

        command = "rpm -e --allmatches";
        for (const std::string& name : names) command += " " + shell_quote(name);
        std::ostringstream removalOutput;
        check_exit_status(command, true, false, &removalOutput, &errors);
    } catch (const std::exception&) {
        // A user's cancel must not be lost here: the interruption error is raised only once.
        if (is_interrupted()) throw;
        Log::Line(2) << "removeInstalledVelmoKeys"
                     << ": " << command << "\n"
                     << errors.str();
    } catch (const error&) {
        if (is_interrupted()) throw;
        Log::Line(2) << "removeInstalledVelmoKeys"
                     << ": " << command << "\n"
                     << errors.str();
    }
}
