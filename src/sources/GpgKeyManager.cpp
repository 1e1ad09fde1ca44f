#include "sources/GpgKeyManager.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

const char* const AptGpgKeyManager::KEYRING = "/etc/apt/keyrings/setwright-products.gpg";

AptGpgKeyManager::AptGpgKeyManager(std::string keyring_) : keyring(std::move(keyring_)) {}

void AptGpgKeyManager::importKey(const std::string& key) {
    const std::string packets = dearmor(key);
    if (packets.empty()) {
        error e(4, 1, 1, 2);
        e << "Can not import gpg public key: it is not an ASCII-armoured OpenPGP public key.";
        throw e;
    }
    keys += packets;
    // APT reads the keyring as its own unprivileged user: the public keys are readable by all.
    fileops::create_directory(fileops::path_dirname(keyring));
    fileops::replace_file(keyring, keys, 0644);
    Log::Line(3) << "DEBUG: gpg public key added to " << keyring;
}

namespace {

std::string trimmed(const std::string& line) {
    const std::string::size_type first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool base64_decode(const std::string& text, std::string& out) {
    out.assign(text.size() / 4 * 3 + 3, '\0');
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (!ctx) return false;
    EVP_DecodeInit(ctx);
    int length = 0;
    int tail = 0;
    const bool ok =
        EVP_DecodeUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                         reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) >= 0 &&
        EVP_DecodeFinal(ctx, reinterpret_cast<unsigned char*>(out.data()) + length, &tail) == 1;
    EVP_ENCODE_CTX_free(ctx);
    out.resize(ok ? static_cast<std::size_t>(length + tail) : 0);
    return ok;
}

std::uint32_t crc24(const std::string& data) {
    std::uint32_t crc = 0xB704CE;
    for (unsigned char c : data) {
        crc ^= static_cast<std::uint32_t>(c) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

bool starts_with_public_key(const std::string& packets) {
    if (packets.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(packets[0]);
    if (!(first & 0x80)) return false;
    const unsigned tag = (first & 0x40) ? (first & 0x3F) : ((first >> 2) & 0x0F);
    return tag == 6;
}

}  // namespace

std::string AptGpgKeyManager::dearmor(const std::string& armored) {
    enum { OUTSIDE, HEADERS, BODY } state = OUTSIDE;
    std::string result;
    std::string body;
    std::string checksum;
    std::istringstream in(armored);
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = trimmed(raw);
        if (state == OUTSIDE) {
            if (line == "-----BEGIN PGP PUBLIC KEY BLOCK-----") {
                state = HEADERS;
                body.clear();
                checksum.clear();
            }
            continue;
        }
        if (state == HEADERS) {
            if (line.empty()) state = BODY;
            if (line.empty() || line.find(": ") != std::string::npos) continue;
            state = BODY;
        }
        if (line == "-----END PGP PUBLIC KEY BLOCK-----") {
            std::string packets;
            if (!base64_decode(body, packets) || !starts_with_public_key(packets)) return std::string();
            if (!checksum.empty()) {
                std::string sum;
                if (!base64_decode(checksum, sum) || sum.size() != 3) return std::string();
                const std::uint32_t expected = (static_cast<unsigned char>(sum[0]) << 16) |
                                               (static_cast<unsigned char>(sum[1]) << 8) |
                                               static_cast<unsigned char>(sum[2]);
                if (crc24(packets) != expected) return std::string();
            }
            result += packets;
            state = OUTSIDE;
        } else if (!line.empty() && line[0] == '=') {
            checksum = line.substr(1);
        } else {
            body += line;
        }
    }
    // A block left open is a damaged key.
    return state == OUTSIDE ? result : std::string();
}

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

std::set<std::string> YumGpgKeyManager::installedKeys() {
    const std::string command = "rpm -qa 'gpg-pubkey*' --queryformat '%{Name}-%{Version}-%{Release}\\n'";
    std::ostringstream output;
    std::ostringstream errors;
    std::set<std::string> names;
    try {
        if (check_exit_status(command, false, false, &output, &errors) != 0) {
            Log::Line(2) << "installedKeys: " << command << "\n" << errors.str();
            return names;
        }
    } catch (const interruption&) {
        throw;
    } catch (const error&) {
        Log::Line(2) << "installedKeys: " << command << "\n" << errors.str();
        return names;
    }
    std::istringstream lines(output.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.insert(line);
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
    } catch (const interruption&) {
        // A user's cancel must not be lost here.
        throw;
    } catch (const std::exception&) {
        Log::Line(2) << "removeInstalledVelmoKeys"
                     << ": " << command << "\n"
                     << errors.str();
    } catch (const error&) {
        Log::Line(2) << "removeInstalledVelmoKeys"
                     << ": " << command << "\n"
                     << errors.str();
    }
}
