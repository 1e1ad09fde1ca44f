// Options from arguments and configuration files, the access list, start-up failures and the
// TLS context with its protocol list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestServer.h"

using namespace httpd;
using namespace httpd_test;

namespace {

// The pointers lead into the strings of args, which must outlive the result and stay unchanged
// while it is used; that is why args is taken by reference. The closing null matches the argv that
// main receives and is not part of the count.
std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Takes the arguments by value because it puts the program name in front, where option parsing
// expects it. The count passed on includes that name but not the closing null. On bad arguments
// shttpd_start ends the process and does not return, so callers get a context or nothing.
shttpd_ctx* start(std::vector<std::string> args) {
    args.insert(args.begin(), "shttpd");
    std::vector<char*> argv = argv_of(args);
    return shttpd_start(static_cast<int>(args.size()), argv.data());
}

// start() in a death test's child: that child is a fresh run of the test, with a temporary
// directory of its own, and ends inside start() where no destructor runs; the directory goes at
// its exit instead.
void start_removing_at_exit(const TempDir& dir, std::vector<std::string> args) {
    // The exit handler is a plain function pointer and cannot capture, so the path has to be
    // static. It is constructed before the handler is registered; exit runs these in reverse
    // order, so the handler still finds the string alive.
    static std::string owned;
    owned = dir.path();
    std::atexit([] { std::filesystem::remove_all(owned); });
    start(std::move(args));
}

class ShttpdOptions : public ::testing::Test {
protected:
    // The threadsafe style starts the test program anew for the child of a death test instead of
    // continuing in a forked copy, which matters in a process that may have started threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ShttpdOptions, DefaultsServeNothingFromDisk) {
    shttpd_ctx* ctx = start({"-ports", "0"});
    EXPECT_FALSE(ctx->options[OPT_ROOT]);
    EXPECT_EQ(*ctx->options[OPT_DIR_LIST], "no");
    EXPECT_FALSE(option_is_true(ctx->options[OPT_DIR_LIST]));
    EXPECT_EQ(*ctx->options[OPT_INDEX_FILES], "index.html,index.htm,index.php,index.cgi");
    // One worker without a thread of its own is the default; threads are started only when the
    // option asks for more.
    EXPECT_EQ(ctx->workers.size(), 1u);
    EXPECT_FALSE(ctx->workers[0]->threaded);
    EXPECT_EQ(ctx->listeners.size(), 1u);
    EXPECT_EQ(ctx->ssl_ctx, nullptr);
    shttpd_stop(ctx);
}

TEST_F(ShttpdOptions, BooleanAndListValues) {
    // Values are compared exactly: case and surrounding blanks count, so YES and a yes with a
    // leading blank are false, as is an option that was never set.
    for (const char* yes : {"1", "yes", "true", "jawohl"}) EXPECT_TRUE(option_is_true(std::string(yes))) << yes;
    for (const char* no : {"0", "no", "YES", "", " yes"}) EXPECT_FALSE(option_is_true(std::string(no))) << no;
    EXPECT_FALSE(option_is_true(std::nullopt));
    // The blank before the first entry is not part of it. The access list below relies on the same
    // leniency when it writes a blank after a comma.
    const auto entries = list_entries(" a,, b c ,d");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "a");
    EXPECT_EQ(entries[3], "d");
}

TEST_F(ShttpdOptions, TheNamedConfigurationFileIsReadAndArgumentsWin) {
    TempDir dir;
    // Comment lines and empty lines are skipped. A value runs up to the # that starts a trailing
    // comment and keeps the blanks in front of it, so ssi_ext ends up as x,y with two blanks
    // behind it.
    const std::string file = dir.write("my.conf",
                                       "# comment\n\nindex_files a.html\nssi_ext x,y  # trailing\n"
                                       "cgi_ext from-file\n");
    // The last argument, without a leading dash, names the file. It is read although options
    // precede it, but it does not override them: cgi_ext stays from-args.
    shttpd_ctx* ctx = start({"-ports", "0", "-cgi_ext", "from-args", file});
    EXPECT_EQ(*ctx->options[OPT_INDEX_FILES], "a.html");
    EXPECT_EQ(*ctx->options[OPT_SSI_EXT], "x,y  ");
    EXPECT_EQ(*ctx->options[OPT_CGI_EXT], "from-args");
    shttpd_stop(ctx);
}

TEST_F(ShttpdOptions, NoConfigurationFileIsPickedUpUnasked) {
    TempDir dir;
    dir.write("shttpd.conf", "root /\n");
    const auto cwd = std::filesystem::current_path();
    // The file lies in the working directory, where a relative default name would find it. The old
    // directory is restored before the check, so a failure cannot leave later tests in a temporary
    // directory.
    std::filesystem::current_path(dir.path());
    shttpd_ctx* ctx = start({"-ports", "0"});
    std::filesystem::current_path(cwd);
    // Reading the file would have set the root to /, so an unset root shows that it was left
    // alone.
    EXPECT_FALSE(ctx->options[OPT_ROOT]);
    shttpd_stop(ctx);
}

TEST_F(ShttpdOptions, MalformedStartsEndTheProcess) {
    TempDir dir;
    // The faulty line is the third; comments and empty lines count too, so the number in the
    // message fits what an editor shows.
    const std::string bad_line = dir.write("bad.conf", "# one\n\nroot\n");
    // The messages are regular expressions, hence the escaped brackets and signs. Paths are
    // matched with .* because the child makes a temporary directory of its own. The cases cover an
    // option without a value, two file names, unknown options, unusable files, a TLS port without
    // a certificate, and values out of range such as a /40 mask or zero threads.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-ports"}, "usage: shttpd \\[options\\] \\[config_file\\]"},
        {{"-ports", "0", "file", "extra"}, "usage: shttpd"},
        {{"-nosuch", "1"}, "no such option: \\[nosuch\\]"},
        {{"-A", "x"}, "no such option: \\[A\\]"},
        {{"-ports", "0", bad_line}, "line 3 in .*bad.conf is invalid"},
        {{"-ports", "0", dir.path() + "/missing.conf"}, "cannot open config file"},
        {{"-ports", "0s"}, "cannot add SSL socket, please specify certificate file"},
        {{"-ports", "0", "-acl", "*1.2.3.4"}, "flag must be \\+ or -: \\[\\*1.2.3.4\\]"},
        {{"-ports", "0", "-acl", "+1.2.3.4/40"}, "bad subnet mask: 40 \\[\\+1.2.3.4/40\\]"},
        {{"-ports", "0", "-acl", "+1.2.3.256"}, "bad ip address"},
        {{"-ports", "0", "-acl", "+1.2.3"}, "subnet must be"},
        {{"-ports", "0", "-uid", "no-such-user-here"}, "set_uid: unknown user \\[no-such-user-here\\]"},
        {{"-ports", "0", "-threads", "0"}, "bad number of threads"},
        {{"-ports", "0", "-ssl_cert", dir.path() + "/none.pem"}, "cannot open .*none.pem"},
    };
    for (const Case& c : cases) {
        // A case passes only if the child both exits with status 1 and prints the message; a crash
        // or a server that starts would fail it.
        EXPECT_EXIT(start_removing_at_exit(dir, c.args), ::testing::ExitedWithCode(1), c.message) << c.args[0];
    }
}

TEST_F(ShttpdOptions, UsageListsEveryOption) {
    const std::string usage = usage_text("prog");
    // A result of 0 means that the text begins with these lines, not merely that it contains them.
    EXPECT_EQ(usage.find("SHTTPD version 1.41\nusage: prog [options] [config_file]\n"
                         "  -A <htpasswd_file> <realm> <user> <passwd>\n  -root\t\tWeb root directory\n"),
              0u)
        << usage;
    EXPECT_NE(usage.find("  -ssl_protocols\tSSL protocols (if empty, enable all except SSLv2 and SSLv3) (default: )\n"),
              std::string::npos);
    // The three opening lines checked above leave 24 of the 27, the same number as the rows of the
    // configuration page. A new option changes both counts.
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 27);
}

TEST_F(ShttpdOptions, AccessListTakesAddressesAsWrittenAndTheLastMatchingRuleWins) {
    shttpd_ctx ctx;
    // An empty string means success; any other result is the error text.
    ASSERT_EQ(set_acl(&ctx, "+192.168.0.0/16,-192.168.1.0/24, -10.1.2.3/8"), "");
    ASSERT_EQ(ctx.acl.size(), 3u);
    // Host bits stay set, so the rule for 10.1.2.3/8 matches no address at all.
    EXPECT_EQ(ctx.acl[2].subnet, 0x0a010203u);
    EXPECT_EQ(ctx.acl[2].mask, 0xff000000u);
    struct Case {
        uint32_t address;
        bool allowed;
    } cases[] = {
        {0xc0a80105, false},  // 192.168.1.5
        {0xc0a80205, true},   // 192.168.2.5
        {0x0a010203, true},   // 10.1.2.3
        {0x0a090909, true},   // 10.9.9.9
        {0x08080808, true},   // matches no rule
    };
    for (const Case& c : cases) EXPECT_EQ(acl_allows(&ctx, c.address), c.allowed) << std::hex << c.address;
    // A mask of no bits reduces any address to 0, which equals this subnet, so the rule denies
    // everyone, loopback included.
    ASSERT_EQ(set_acl(&ctx, "-0.0.0.0/0"), "");
    EXPECT_FALSE(acl_allows(&ctx, 0x7f000001));
    // A negative mask is reported as an error instead of being turned into a shift count.
    EXPECT_NE(set_acl(&ctx, "+1.2.3.4/-1"), "");
}

TEST_F(ShttpdOptions, ThreadsCanGrowAndShrink) {
    // With more than one thread asked for, there are as many workers as the option says. The count
    // differs later, when the number is raised on a running server.
    shttpd_ctx* ctx = start({"-ports", "0", "-threads", "3"});
    EXPECT_EQ(ctx->workers.size(), 3u);
    // Threads just started are stopped again at once, before or after they first look: each time.
    for (int round = 0; round < 20; ++round) {
        // Going down to one leaves a worker without a thread, so the server then depends on its
        // caller's loop.
        EXPECT_EQ(set_option(ctx, "threads", "1"), "");
        ASSERT_EQ(ctx->workers.size(), 1u);
        EXPECT_FALSE(ctx->workers[0]->threaded);
        EXPECT_EQ(set_option(ctx, "threads", "3"), "");
        ASSERT_EQ(ctx->workers.size(), 4u);  // the one in the loop stays until its connections are done
    }
    EXPECT_EQ(set_option(ctx, "threads", "1"), "");
    ASSERT_EQ(ctx->workers.size(), 1u);
    EXPECT_FALSE(ctx->workers[0]->threaded);
    // An unknown name gives an error text here, while the same mistake on the command line ends
    // the process.
    EXPECT_EQ(set_option(ctx, "nosuch", "1"), "no such option: [nosuch]");
    shttpd_stop(ctx);
}

TEST_F(ShttpdOptions, TlsProtocolsNeverGoBelow12) {
    TempDir dir;
    const std::string cert = make_certificate(dir);
    // The last field holds the OpenSSL flags expected among the two that switch off TLS 1.2 and
    // 1.3. An empty or blank list leaves both on. Older names are dropped when a supported one
    // stands beside them, so TLSv1.1 TLSv1.2 comes to the same as TLSv1.2; if nothing supported is
    // left, it is an error.
    struct Case {
        const char* protocols;
        const char* error;
        uint64_t off;
    } cases[] = {
        {"", "", 0},
        {"   ", "", 0},
        {"TLSv1.2", "", SSL_OP_NO_TLSv1_3},
        {"TLSv1.3", "", SSL_OP_NO_TLSv1_2},
        {"TLSv1.1 TLSv1.2", "", SSL_OP_NO_TLSv1_3},
        {"TLSv1.1", "None of the requested SSL protocols (TLSv1.1) are supported.", 0},
        {"SSLv3 bogus", "None of the requested SSL protocols (SSLv3 bogus) are supported.", 0},
    };
    for (const Case& c : cases) {
        shttpd_ctx ctx;
        ctx.options[OPT_SSL_CERT] = cert;
        ctx.options[OPT_SSL_CIPHERS] = "HIGH:!aNULL:!MD5";
        ctx.options[OPT_SSL_PROTOCOLS] = c.protocols;
        EXPECT_EQ(build_ssl_context(&ctx), c.error) << c.protocols;
        // The refused lists leave no context behind, so there is nothing more to check or to free.
        if (ctx.ssl_ctx == nullptr) continue;
        // The minimum stays at 1.2 even when just TLSv1.3 is asked for; there it is the option
        // flag that rules 1.2 out.
        EXPECT_EQ(SSL_CTX_get_min_proto_version(ctx.ssl_ctx), TLS1_2_VERSION) << c.protocols;
        EXPECT_EQ(SSL_CTX_get_options(ctx.ssl_ctx) & (SSL_OP_NO_TLSv1_2 | SSL_OP_NO_TLSv1_3), c.off) << c.protocols;
        SSL_CTX_free(ctx.ssl_ctx);
    }
}

TEST_F(ShttpdOptions, Tls12OffersTheIntermediateSuitesInTheServersOrder) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)});
    shttpd_ctx* ctx = server.ctx();
    ASSERT_NE(ctx->ssl_ctx, nullptr);
    std::vector<std::string> tls12;
    // The list belongs to the context and must not be freed. It holds the suites of TLS 1.3
    // together with the older ones, so the loop sorts them out by version.
    const STACK_OF(SSL_CIPHER)* offered = SSL_CTX_get_ciphers(ctx->ssl_ctx);
    for (int i = 0; i < sk_SSL_CIPHER_num(offered); ++i) {
        const SSL_CIPHER* cipher = sk_SSL_CIPHER_value(offered, i);
        if (std::string(SSL_CIPHER_get_version(cipher)) != "TLSv1.3") tls12.push_back(SSL_CIPHER_get_name(cipher));
    }
    // Compared as whole vectors, so an additional suite, a missing one or a changed order fails
    // the test.
    const std::vector<std::string> intermediate = {
        "ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256",   "ECDHE-ECDSA-AES256-GCM-SHA384",
        "ECDHE-RSA-AES256-GCM-SHA384",   "ECDHE-ECDSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305",
        "DHE-RSA-AES128-GCM-SHA256",     "DHE-RSA-AES256-GCM-SHA384",     "DHE-RSA-CHACHA20-POLY1305"};
    EXPECT_EQ(tls12, intermediate);
    // A client that lists a later suite of the list first gets the server's first that it offers.
    struct Case {
        const char* client;
        const char* chosen;
    } cases[] = {
        {"ECDHE-RSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256",
         "ECDHE-RSA-AES128-GCM-SHA256"},
        {"DHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305"},
        {"DHE-RSA-CHACHA20-POLY1305:DHE-RSA-AES256-GCM-SHA384", "DHE-RSA-AES256-GCM-SHA384"},
    };
    for (const Case& c : cases) {
        // The version is fixed because -cipher does not govern the suites of TLS 1.3, and a
        // connection at 1.3 would say nothing about this list. Empty input lets s_client end after
        // the handshake, and timeout bounds a handshake that hangs.
        const CommandResult r = run_command(std::string("timeout 10 openssl s_client -tls1_2 -cipher ") + c.client +
                                            " -connect 127.0.0.1:" + std::to_string(server.ssl_port()) + " </dev/null");
        EXPECT_NE(r.output.find(std::string("Cipher is ") + c.chosen), std::string::npos) << c.client << "\n"
                                                                                          << r.output;
    }
}

TEST_F(ShttpdOptions, Tls13OffersTheIntermediateSuitesInTheServersOrder) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)});
    ASSERT_NE(server.ctx()->ssl_ctx, nullptr);
    // TLS 1.3 suites are configured apart from the older ones in OpenSSL, so their order needs a
    // test of its own.
    std::vector<std::string> tls13;
    const STACK_OF(SSL_CIPHER)* offered = SSL_CTX_get_ciphers(server.ctx()->ssl_ctx);
    for (int i = 0; i < sk_SSL_CIPHER_num(offered); ++i) {
        const SSL_CIPHER* cipher = sk_SSL_CIPHER_value(offered, i);
        if (std::string(SSL_CIPHER_get_version(cipher)) == "TLSv1.3") tls13.push_back(SSL_CIPHER_get_name(cipher));
    }
    EXPECT_EQ(tls13, (std::vector<std::string>{"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384",
                                               "TLS_CHACHA20_POLY1305_SHA256"}));
    // The last case offers a single suite, the server's least preferred, and shows that it can
    // still be negotiated.
    struct Case {
        const char* client;
        const char* chosen;
    } cases[] = {
        // OpenSSL's own order, which a client built on it offers.
        {"TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256", "TLS_AES_128_GCM_SHA256"},
        {"TLS_CHACHA20_POLY1305_SHA256:TLS_AES_256_GCM_SHA384", "TLS_AES_256_GCM_SHA384"},
        {"TLS_CHACHA20_POLY1305_SHA256", "TLS_CHACHA20_POLY1305_SHA256"},
    };
    for (const Case& c : cases) {
        // Here -ciphersuites sets the client's order, which is the TLS 1.3 counterpart of -cipher.
        const CommandResult r =
            run_command(std::string("timeout 10 openssl s_client -tls1_3 -ciphersuites ") + c.client +
                        " -connect 127.0.0.1:" + std::to_string(server.ssl_port()) + " </dev/null");
        EXPECT_NE(r.output.find(std::string("Cipher is ") + c.chosen), std::string::npos) << c.client << "\n"
                                                                                          << r.output;
    }
}

// A certificate signed by a certificate authority of its own, with the key, in one PEM file.
std::string make_authority_signed_certificate(const TempDir& dir) {
    const std::string d = dir.path() + "/";
    // Makes the authority, then a key and a request for localhost, then signs the request with the
    // authority's key. The commands are joined with &&, so a failing step stops the rest and shows
    // in the status. Unencrypted keys avoid a prompt for a passphrase, and key and certificate go
    // into one file because the ssl_cert option names just one.
    const CommandResult r =
        run_command("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=test-authority -keyout " + d +
                    "ca.key -out " + d + "ca.pem && openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " +
                    d + "leaf.key -out " + d + "leaf.csr && openssl x509 -req -in " + d + "leaf.csr -CA " + d +
                    "ca.pem -CAkey " + d + "ca.key -set_serial 7 " + "-days 2 -out " + d + "leaf.pem && cat " + d +
                    "leaf.key " + d + "leaf.pem > " + d + "signed.pem");
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // string; the caller's own check of build_ssl_context stops the test instead.
    EXPECT_EQ(r.status, 0) << r.output;
    return d + "signed.pem";
}

TEST_F(ShttpdOptions, OnlyACertificateOfAnAuthorityAsksTheBrowserToKeepToHttps) {
    TempDir dir;
    // The two certificates differ in who signed them: the first is self-signed, the second has an
    // issuer of its own.
    struct Case {
        std::string certificate;
        bool hsts;
    } cases[] = {{make_certificate(dir), false}, {make_authority_signed_certificate(dir), true}};
    for (const Case& c : cases) {
        shttpd_ctx ctx;
        ctx.options[OPT_SSL_CERT] = c.certificate;
        ASSERT_EQ(build_ssl_context(&ctx), "") << c.certificate;
        // No socket or server is needed, since the headers follow from the context and the tls
        // flag. The context is declared first, so it outlives the connection that points to it.
        connection conn;
        conn.ctx = &ctx;
        conn.tls = true;
        const std::string headers = security_headers(&conn, false);
        // The expected age of 31536000 seconds is 365 days.
        EXPECT_EQ(headers.find("Strict-Transport-Security: max-age=31536000\r\n") != std::string::npos, c.hsts)
            << c.certificate << "\n"
            << headers;
        conn.tls = false;  // not over plain HTTP, whatever the certificate
        EXPECT_EQ(security_headers(&conn, false).find("Strict-Transport"), std::string::npos) << c.certificate;
        // The context was built without shttpd_start, so there is no shttpd_stop to release it and
        // the test does so itself.
        SSL_CTX_free(ctx.ssl_ctx);
    }
}

TEST_F(ShttpdOptions, HttpsAcceptsTls12And13AndRefusesOlder) {
    TempDir dir;
    TempDir root;
    root.write("a.txt", "secure");
    const std::string cert = make_certificate(dir);
    // Opens a plain port and a TLS port, the one marked with s. Security level 0 keeps OpenSSL's
    // own level from ruling out the old versions, so that a refusal is due to the server's minimum
    // version. The clients for TLS 1.0 and 1.1 lower their level for the same reason.
    TestServer server(
        {"-ports", "0,0s", "-ssl_cert", cert, "-root", root.path(), "-ssl_ciphers", "DEFAULT:@SECLEVEL=0"});
    const std::string connect = " -connect 127.0.0.1:" + std::to_string(server.ssl_port()) + " </dev/null";
    struct Case {
        const char* flag;
        bool accepted;
    } cases[] = {{"-tls1_3", true},
                 {"-tls1_2", true},
                 {"-tls1_1 -cipher DEFAULT@SECLEVEL=0", false},
                 {"-tls1 -cipher DEFAULT@SECLEVEL=0", false}};
    for (const Case& c : cases) {
        const CommandResult r = run_command(std::string("timeout 10 openssl s_client ") + c.flag + connect);
        // The exit status of s_client tells whether the handshake was completed; empty input ends
        // the session right after it.
        EXPECT_EQ(r.status == 0, c.accepted) << c.flag << "\n" << r.output;
    }
    // The -k option is needed because the certificate is self-signed and curl would otherwise give
    // up before sending the request.
    const CommandResult curl =
        run_command("curl -sS -k --max-time 10 https://127.0.0.1:" + std::to_string(server.ssl_port()) + "/a.txt");
    EXPECT_EQ(curl.output, "secure");
    // A self-signed certificate, which a renewal replaces: the browser is not told to keep to TLS.
    const CommandResult tls_head =
        run_command("curl -sS -k -I --max-time 10 https://127.0.0.1:" + std::to_string(server.ssl_port()) + "/a.txt");
    EXPECT_EQ(tls_head.output.find("Strict-Transport-Security"), std::string::npos) << tls_head.output;
    // Plain HTTP on the TLS port ends without a reply; the plain port still answers.
    RawClient plain(server.ssl_port());
    plain.send("GET /a.txt HTTP/1.1\r\nHost: t\r\n\r\n");
    // The server may still send bytes of a TLS alert, so the check looks for an HTTP reply and
    // does not demand silence.
    EXPECT_EQ(plain.read_all().find("HTTP/1.1"), std::string::npos);
    RawClient ok(server.port());
    ok.send("GET /a.txt HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(ok.read_reply()), "secure");
}

// Tells whether a port is being listened on. The system completes a connection to a listening
// socket by itself, so this works although the test below never runs the server's loop. It says
// nothing about whether a request would be answered.
bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = connect_loopback(fd, port);
    ::close(fd);
    return ok;
}

TEST_F(ShttpdOptions, ChangingThePortsKeepsThoseThatStayInTheList) {
    shttpd_ctx* ctx = start({"-ports", "0"});
    ASSERT_EQ(ctx->listeners.size(), 1u);
    // The descriptor is remembered as well as the port: finding it again later shows that the
    // listener was kept, and not closed and opened anew on the same number.
    const int sock = ctx->listeners.front().sock;
    const int port = ctx->listeners.front().port;
    const std::string kept = std::to_string(port);

    // The kept port is listed by number, and the 0 beside it asks for a further one chosen by the
    // system. Listeners follow the order of the list, so the new one is at index 1.
    EXPECT_EQ(set_option(ctx, "ports", (kept + ",0").c_str()), "");
    ASSERT_EQ(ctx->listeners.size(), 2u);
    EXPECT_EQ(ctx->listeners[0].sock, sock);
    const int added = ctx->listeners[1].port;
    EXPECT_TRUE(accepts_connections(port));
    EXPECT_TRUE(accepts_connections(added));

    // A list that cannot be opened changes nothing.
    const int taken = ::socket(AF_INET6, SOCK_STREAM, 0);
    // The zeroed address stands for any interface and port 0, so the system picks a free port;
    // getsockname reads the number back. Listening on it makes it busy for the server.
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&sa), &len);
    const std::string busy = std::to_string(ntohs(sa.sin6_port));
    EXPECT_EQ(set_option(ctx, "ports", (kept + "," + busy).c_str()), "cannot open port " + busy);
    // The refused list left out the added port, yet that listener is still there: the old ones are
    // closed only once the new list has opened.
    ASSERT_EQ(ctx->listeners.size(), 2u);
    EXPECT_TRUE(accepts_connections(added));
    ::close(taken);

    // A port left out of the list is closed.
    EXPECT_EQ(set_option(ctx, "ports", kept.c_str()), "");
    // The added port is gone from the list and refuses connections, while the first still has its
    // original descriptor.
    ASSERT_EQ(ctx->listeners.size(), 1u);
    EXPECT_EQ(ctx->listeners[0].sock, sock);
    EXPECT_FALSE(accepts_connections(added));
    shttpd_stop(ctx);
}

}  // namespace

namespace {

TEST_F(ShttpdOptions, TlsConnectionsThatNeverBeginTheirHandshakeHoldOnlyPlaces) {
    TempDir dir;
    TempDir root;
    root.write("a.txt", "secure");
    const std::string cert = make_certificate(dir);
    TestServer server({"-ports", "0,0s", "-ssl_cert", cert, "-root", root.path()});
    // The cap is lowered on the running server, before the first client connects, so that three
    // clients are enough to fill it.
    server.ctx()->limits.max_connections = 3;
    const std::string url = "https://127.0.0.1:" + std::to_string(server.ssl_port()) + "/a.txt";
    // Clients that open a TLS connection and never begin the handshake.
    std::vector<std::unique_ptr<RawClient>> stalled;
    // Taken on one after the other (each once it has waited in vain for its first bytes), so that
    // the first is the oldest.
    for (size_t i = 0; i < 3; ++i) {
        // The clients are kept in the vector because a client that is destroyed would end its
        // connection and free its place.
        stalled.push_back(std::make_unique<RawClient>(server.ssl_port()));
        ASSERT_TRUE(wait_for_connections(server.ctx(), i + 1));
    }
    // A place that is held is not yet a handshake: this waits until the server counts three
    // connections as being at that stage.
    EXPECT_TRUE(wait_for_handshakes(server.ctx(), 3));
    // At the cap the next is let in, and the oldest that has shown nothing ends without a reply ...
    RawClient over(server.ssl_port());
    EXPECT_TRUE(stalled.front()->closed_by_server(5000));
    // The count is three again: two of the stalled clients and the newcomer, which has sent
    // nothing either.
    ASSERT_TRUE(wait_for_connections(server.ctx(), 3));
    // ... plain HTTP is served beside them, and a whole handshake goes through.
    {
        // This request arrives while silent clients hold the full number of places, so it is
        // answered only if the server makes room once more.
        RawClient plain(server.port());
        plain.send("GET /a.txt HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(body_of(plain.read_reply()), "secure");
    }
    EXPECT_EQ(run_command("curl -sS -k --max-time 10 " + url).output, "secure");
}

}  // namespace
