// Imports the public signing key of a product package repository for the host's package tool,
// so that the tool accepts the packages signed with it: a keyring file of the product's own that
// only the product's APT lines name on Debian-like hosts, rpm's key database on Red Hat-like ones.
#pragma once

#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Opsys;

class GpgKeyManager {
public:
    // The manager for the detected host; any host but a Debian-like or Red Hat-like one is an error.
    static std::unique_ptr<GpgKeyManager> create();
    static std::unique_ptr<GpgKeyManager> create(const Opsys& host);

    GpgKeyManager() = default;
    GpgKeyManager(const GpgKeyManager&) = delete;
    GpgKeyManager& operator=(const GpgKeyManager&) = delete;
    virtual ~GpgKeyManager();

    // Imports the ASCII-armoured key; a key the package tool refuses is an error.
    virtual void importKey(const std::string& key) = 0;

protected:
    // Writes the key to a private temporary file, runs the command prefix with the file's path
    // and removes the file again.
    static void importThrough(const std::string& commandPrefix, const std::string& key);
};

class AptGpgKeyManager : public GpgKeyManager {
public:
    // Not one of APT's trusted keyrings: a key here vouches only for the lines that name the file.
    static const char* const KEYRING;

    explicit AptGpgKeyManager(std::string keyring = KEYRING);
    // Adds the key to the keyring file (made, with its directory, when missing).
    void importKey(const std::string& key) override;

    // The binary key packets of ASCII-armoured public key blocks; empty unless every block decodes,
    // matches its checksum and starts with a public-key packet.
    static std::string dearmor(const std::string& armored);

private:
    std::string keyring;
    std::string keys;
};

class YumGpgKeyManager : public GpgKeyManager {
public:
    // User identities of the product's earlier signing keys.
    static const char* const EARLIER_KEY_IDENTITIES[2];

    // Removes the earlier product keys first, so that only the new one signs the product.
    void importKey(const std::string& key) override;
    // Never raises: a failure is logged and leaves the keys as they are.
    void removeInstalledVelmoKeys();
    // The package names of the keys in rpm's database; empty when the query fails.
    static std::set<std::string> installedKeys();

    // The package names, in query order, of the earlier product keys in the output of
    // "rpm -qa gpg-pubkey* --queryformat '%{Name}-%{Version}-%{Release} %{Summary}\n'".
    // rpm summarises a key as "gpg(IDENTITY)", and from 4.17 on as "IDENTITY public key".
    static std::vector<std::string> selectEarlierKeys(std::istream& queryOutput);
};
