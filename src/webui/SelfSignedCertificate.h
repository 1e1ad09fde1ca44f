// The web interface's own certificate: a private key and a self-signed certificate in one PEM
// file under the home directory, made the first time it is needed and reused afterwards.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;
    // Removes a file whose writing did not finish.
    ~SelfSignedCertificate();

    // The path of the file, generated first when there is none.
    std::string getFile();

    void generate();
    void generateKey();
    void generateCertificate();

private:
    std::string path;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    int keySize = 2048;
    std::FILE* file = nullptr;
    bool writing = false;
};
