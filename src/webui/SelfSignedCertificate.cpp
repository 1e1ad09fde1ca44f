/*
 * Keeps one PEM file with an RSA key and a self-signed certificate, and makes it anew when it
 * cannot be used. getFile checks the stored pair and calls generate only if that check fails.
 * generate opens the file first, then builds the key, then the certificate that is signed with it,
 * and writes both in that order. The writing flag links generate with the destructor: while it is
 * set the file counts as incomplete, and the destructor removes it.
 */
#include "webui/SelfSignedCertificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace {

// 365 days; with the 30-day margin below, a file is reused for about 335 days after it was made.
constexpr long kValiditySeconds = 31536000;
// A certificate this close to its end is made anew, so a run never starts with one that will
// lapse while it serves.
constexpr long kRenewBeforeSeconds = 30L * 24 * 3600;

error generation_error(const std::string& text) {
    error e(4, 2, 1, 2);
    e << text;
    return e;
}

// Puts the process umask back however generation ends.
class UmaskScope {
public:
    // The umask belongs to the whole process, so files that other threads create during this scope
    // get the stricter mask too.
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous;
};

// DNS:host name, DNS:localhost and IP: every address of the host, so that a browser that
// checks names against subjectAltName accepts whatever address the user typed.
std::string subject_alt_names() {
    std::set<std::string> names;
    char host[256] = "";
    // The size passed is one less than the buffer, so the zeroed last byte still ends a name that
    // was cut off.
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') names.insert("DNS:" + std::string(host));
    names.insert("DNS:localhost");
    names.insert("IP:127.0.0.1");
    names.insert("IP:::1");
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
            // An interface without an address is listed with a null pointer here.
            if (i->ifa_addr == nullptr) continue;
            char text[INET6_ADDRSTRLEN] = "";
            if (i->ifa_addr->sa_family == AF_INET) {
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
            } else if (i->ifa_addr->sa_family == AF_INET6) {
                const in6_addr& a = reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr;
                // A link-local address needs an interface zone to be reached, and an IP entry has
                // no place for one.
                if (IN6_IS_ADDR_LINKLOCAL(&a)) continue;
                ::inet_ntop(AF_INET6, &a, text, sizeof text);
            } else {
                continue;
            }
            names.insert("IP:" + std::string(text));
        }
        ::freeifaddrs(list);
    }
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ",") + n;
    return joined;
}

// Parses the value in OpenSSL's configuration syntax and appends the extension; false when the
// text does not parse or cannot be added.
bool add_extension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&v3, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
    if (ext == nullptr) return false;
    const bool added = X509_add_ext(certificate, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not it was added.
    X509_EXTENSION_free(ext);
    return added;
}

// The file holds a key and a matching certificate that stays valid long enough.
bool usable_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    // Reads on from where the key ended, so the key has to come first in the file, as generate
    // writes it.
    X509* certificate = key == nullptr ? nullptr : PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    bool usable = false;
    if (certificate != nullptr) {
        time_t soon = std::time(nullptr) + kRenewBeforeSeconds;
        // X509_cmp_time returns 0 for a time it cannot parse, so demanding a positive result
        // rejects that as well as an end date within the margin.
        usable =
            X509_check_private_key(certificate, key) == 1 && X509_cmp_time(X509_get0_notAfter(certificate), &soon) > 0;
    }
    // Both free functions accept null, which covers a file that lacked the key or the certificate.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return usable;
}

}  // namespace

// Settles the path and makes its directory if missing; no key is made until getFile or generate is
// called.
SelfSignedCertificate::SelfSignedCertificate() : path(get_home_dir() + "/.setwright/setwright.pem") {
    const std::string dir = path_dirname(path);
    if (!fileops::exists(dir)) fileops::create_directory(dir);
}

SelfSignedCertificate::~SelfSignedCertificate() {
    if (key != nullptr) EVP_PKEY_free(key);
    if (certificate != nullptr) X509_free(certificate);
    if (file != nullptr) std::fclose(file);
    // Still set only when generate threw after opening the file. The stream is closed above before
    // the half-written file is removed.
    if (writing) {
        // An exception leaving a destructor would end the program, so a failed removal is only
        // logged.
        try {
            fileops::remove(path);
        } catch (const error&) {
            Log::Line(0) << "Cannot remove certificate file " << path;
        } catch (const std::exception&) {
            Log::Line(0) << "Cannot remove certificate file " << path;
        }
    }
}

std::string SelfSignedCertificate::getFile() {
    // An empty, unreadable or nearly expired file is made anew.
    if (!fileops::exists(path) || !usable_file(path)) generate();
    return path;
}

void SelfSignedCertificate::generate() {
    Log::Line(2) << "Generate self-signed certificate for access to web interface to " << path;
    UmaskScope umask(077);

    // A file that is there already keeps its mode when it is truncated: the key is made readable
    // by its owner only whatever the file had.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // From here the stream owns the descriptor; until then a failure has to close it by hand, as
    // the next block does.
    if (fd >= 0 && ::fchmod(fd, 0600) == 0) file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        if (fd >= 0) ::close(fd);
        throw error(4, 2, 1, 2) << catalog_text("err_file_create", path);
    }
    // Set only once the file is open, so a failed open never makes the destructor remove what is
    // at the path.
    writing = true;

    Log::Line(2) << "Generating private key ";
    // The key must exist before the certificate, which embeds its public half and is signed with
    // its private half.
    generateKey();
    Log::Line(2) << "Generating x509 certificate ";
    generateCertificate();

    Log::Line(2) << "Writing private key to " << path;
    // The null cipher writes the key unencrypted, so the file mode set above is what protects it.
    if (PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw error(4, 2, 1, 2) << catalog_text("err_filewrite2", path, "private key");
    Log::Line(2) << "Writing certificate to " << path;
    if (PEM_write_X509(file, certificate) != 1)
        throw error(4, 2, 1, 2) << catalog_text("err_filewrite2", path, "x509 certificate");

    // The member is cleared first, so that the destructor does not close the stream a second time
    // if fclose fails. The result matters because buffered data may reach the disk only now;
    // writing stays set until that has worked.
    std::FILE* closing = file;
    file = nullptr;
    if (std::fclose(closing) != 0) throw error(4, 2, 1, 2) << catalog_text("err_file_create", path);
    writing = false;
}

// Makes the new key in a local and replaces the member only on success, so a failure leaves an
// earlier key in place.
void SelfSignedCertificate::generateKey() {
    EVP_PKEY* generated = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    if (context == nullptr) throw generation_error("Error certificate creation: unable to create EVP_PKEY structure");
    const bool made = EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(context, keySize) == 1 &&
                      EVP_PKEY_keygen(context, &generated) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made || generated == nullptr) {
        throw generation_error("Error certificate creation: unable to generate" + std::to_string(keySize) +
                               "-bits RSA key");
    }
    if (key != nullptr) EVP_PKEY_free(key);
    key = generated;
}

// Fills in a certificate for the key from generateKey, which must have run before, and signs it.
void SelfSignedCertificate::generateCertificate() {
    certificate = X509_new();
    if (certificate == nullptr) throw generation_error("Error certificate creation: unable to create X509 structure.");
    // The field counts from zero, so 2 means version 3, the version that allows extensions.
    X509_set_version(certificate, 2);
    // A fresh random serial: browsers refuse a new certificate that repeats the issuer and serial
    // of one they have seen. 16 bytes with the top bit clear keep it positive and short.
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw generation_error("Error certificate creation: unable to draw a serial number");
    bytes[0] &= 0x7f;
    bytes[sizeof bytes - 1] |= 0x01;  // never zero
    BIGNUM* serial = BN_bin2bn(bytes, sizeof bytes, nullptr);
    const bool set = serial != nullptr && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(serial);
    if (!set) throw generation_error("Error certificate creation: unable to set the serial number");
    // Both times are offsets in seconds from now: valid at once, and until kValiditySeconds later.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
    X509_set_pubkey(certificate, key);

    X509_NAME* name = X509_get_subject_name(certificate);
    const auto add = [name](const char* field, const char* value) {
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, reinterpret_cast<const unsigned char*>(value), -1, -1, 0);
    };
    add("C", "CH");
    add("O", "Velmo");
    add("CN", "Velmo Installer");
    // Issuer and subject are the same name, as a self-signed certificate requires.
    X509_set_issuer_name(certificate, name);

    // CA:FALSE keeps a browser that accepts this certificate from taking it as an authority for
    // others.
    if (!add_extension(certificate, NID_basic_constraints, "critical,CA:FALSE") ||
        !add_extension(certificate, NID_subject_alt_name, subject_alt_names()))
        throw generation_error("Error certificate creation: unable to add the certificate extensions");

    // Signing comes last because the signature covers all the fields set above; a later change
    // would invalidate it. X509_sign returns the signature's size, so 0 means failure.
    if (X509_sign(certificate, key, EVP_sha256()) == 0)
        throw generation_error("Error certificate creation: unable to sign certificate");
}
