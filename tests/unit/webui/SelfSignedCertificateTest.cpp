// The web interface's own certificate: its fields as the openssl tool reads them, and when an
// existing file is used or made anew. Runs with a private, empty home directory.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/IsolatedRun.h"
#include "common/fileops.h"
#include "webui/SelfSignedCertificate.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

void private_home() {
    if (::mount("tmpfs", get_home_dir().c_str(), "tmpfs", 0, "mode=0700") != 0) ::_exit(77);
}

TEST(SelfSignedCertificate, CarriesNamesAndConstraintsBrowsersCheck) {
    RUN_ISOLATED(
        [] {
            std::string path;
            {
                SelfSignedCertificate certificate;
                path = certificate.getFile();
            }
            const std::string text = read_file(path);
            EXPECT_LT(text.find("-----BEGIN PRIVATE KEY-----"), text.find("-----BEGIN CERTIFICATE-----"));
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);

            const std::string x509 = run("openssl x509 -noout -text -in " + path);
            EXPECT_NE(x509.find("Subject: C = CH, O = Velmo, CN = Velmo Installer"), std::string::npos) << x509;
            EXPECT_NE(x509.find("Issuer: C = CH, O = Velmo, CN = Velmo Installer"), std::string::npos);
            EXPECT_NE(x509.find("X509v3 Basic Constraints: critical\n                CA:FALSE"), std::string::npos)
                << x509;
            EXPECT_NE(x509.find("X509v3 Subject Alternative Name:"), std::string::npos);
            EXPECT_NE(x509.find("DNS:localhost"), std::string::npos);
            EXPECT_NE(x509.find("IP Address:127.0.0.1"), std::string::npos);
            EXPECT_NE(x509.find("Public-Key: (2048 bit)"), std::string::npos);
            EXPECT_NE(x509.find("Signature Algorithm: sha256WithRSAEncryption"), std::string::npos);
            EXPECT_NE(run("openssl x509 -noout -checkend 31000000 -in " + path).find("will not expire"),
                      std::string::npos);
        },
        private_home);
}

TEST(SelfSignedCertificate, AGoodFileIsReusedAndABadOneMadeAnew) {
    RUN_ISOLATED(
        [] {
            std::string path;
            {
                SelfSignedCertificate certificate;
                path = certificate.getFile();
            }
            const std::string first = read_file(path);
            {
                SelfSignedCertificate certificate;
                EXPECT_EQ(certificate.getFile(), path);
            }
            EXPECT_EQ(read_file(path), first);

            for (const std::string& broken : {std::string(), std::string("not a certificate\n"),
                                              first.substr(0, first.find("-----BEGIN CERTIFICATE-----"))}) {
                std::ofstream(path, std::ios::trunc) << broken;
                // A file that others could read is made anew readable by its owner only.
                ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
                SelfSignedCertificate certificate;
                certificate.getFile();
                const std::string made = read_file(path);
                EXPECT_NE(made.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
                EXPECT_NE(made, first);
                struct stat st {};
                ASSERT_EQ(::stat(path.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0600u);
            }

            // One that ends within days is renewed before it can lapse while serving.
            const std::string dir = path.substr(0, path.rfind('/'));
            run("openssl req -x509 -newkey rsa:2048 -nodes -days 5 -subj /CN=old -keyout " + path + " -out " + dir +
                "/old.pem && cat " + dir + "/old.pem >> " + path);
            const std::string old = read_file(path);
            ASSERT_NE(old.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
            {
                SelfSignedCertificate certificate;
                certificate.getFile();
            }
            EXPECT_NE(read_file(path), old);
            EXPECT_NE(run("openssl x509 -noout -subject -in " + path).find("Velmo Installer"), std::string::npos);
        },
        private_home);
}

}  // namespace
