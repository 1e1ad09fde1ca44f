// Digest authentication with uploads and removals, CGI programs, SSI documents and the
// configuration page, against a temporary document root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SavedEnv.h"
#include "TestServer.h"
#include "common/FreshProcess.h"
#include "webui/httpd/auth.h"

using namespace httpd_test;

namespace {

// The tests that need a working login pass this realm to the server as -auth_realm, and alice's
// password is stored under it. A login succeeds only if the server, the password file and
// digest_header agree on it, because the realm is hashed together with the password.
const char kRealm[] = "test.realm";

// A file that cannot be opened gives an empty string rather than an exception, so a comparison
// with the expected content simply fails.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stores two users: alice in the realm the servers here use, and bob in another one. Bob's
// password is right for his own entry, so refusing him shows that the realm is compared and not
// just the name. A subdirectory in the name must exist beforehand, which callers ensure by writing
// another file there first.
std::string password_file(const TempDir& dir, const std::string& name) {
    const std::string path = dir.path() + "/" + name;
    httpd::edit_password_file(path.c_str(), kRealm, "alice", "wonder");
    httpd::edit_password_file(path.c_str(), "other.realm", "bob", "builder");
    return path;
}

// The arguments are pasted into a command line, so callers quote what a shell would split or
// expand. With -o /dev/null and -w '%{http_code}' the output is just the status code of the last
// reply, after curl has answered a challenge. The time limit turns a server that hangs into a
// failed comparison.
std::string curl(const std::string& args) { return run_command("curl -sS --max-time 10 " + args).output; }

// A Digest Authorization header as a client computes it.
std::string digest_header(const std::string& user, const std::string& password, const std::string& realm,
                          const std::string& method, const std::string& uri, const std::string& nonce,
                          const std::string& nc) {
    // The first hash covers the credentials, the second the request, and the response binds both
    // to the nonce, the count and the client nonce. Changing one argument therefore changes the
    // response, which is how the tests below build logins that must be refused.
    const std::string ha1 = httpd::md5_pieces({user, realm, password});
    const std::string ha2 = httpd::md5_pieces({method, uri});
    const std::string response = httpd::md5_pieces({ha1, nonce, nc, "c0ffee", "auth", ha2});
    // The header brings its own line end, so a caller adds one more CRLF to finish the request
    // head.
    return "Authorization: Digest username=\"" + user + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" +
           uri + "\", qop=auth, nc=" + nc + ", cnonce=\"c0ffee\", response=\"" + response + "\"\r\n";
}

// Takes the text between the quotes after nonce=, where 7 is the length of the searched prefix:
// nonce="abc" gives abc. A reply without a challenge gives an empty string, which callers must
// check before they build a login from it.
std::string nonce_of(const std::string& reply) {
    const size_t at = reply.find("nonce=\"");
    if (at == std::string::npos) return {};
    return reply.substr(at + 7, reply.find('"', at + 7) - at - 7);
}

// Opens a new connection for each call. A nonce from one call that is accepted in the next
// therefore shows that the server does not tie it to a connection.
std::string request(int port, const std::string& text) {
    RawClient client(port);
    client.send(text);
    return client.read_reply();
}

TEST(ShttpdDigest, UploadsAndRemovalsNeedTheUploadPassword) {
    TempDir root;
    TempDir secrets;
    // The password file lies in a directory outside the document root, so no URL under the root
    // leads to it.
    const std::string put_file = password_file(secrets, "put.passwd");
    // Port 0 lets the system choose a free port, so that tests can run side by side; server.url
    // and server.port give the one chosen.
    TestServer server({"-ports", "0", "-root", root.path(), "-auth_realm", kRealm, "-auth_PUT", put_file});
    const std::string url = server.url("/up/new.txt");
    const std::string login = "--digest -u alice:wonder ";

    // Three refusals in turn: no login, a wrong password, and a user whose entry stands under
    // other.realm while the challenge names test.realm.
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' --data-binary hello -X PUT " + url), "401");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' --digest -u alice:wrong --data-binary hello -X PUT " + url), "401");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' --digest -u bob:builder --data-binary hello -X PUT " + url), "401");
    // A file that did not exist answers 201, and replacing it below answers 200. The directory /up
    // is not there beforehand either, so the upload has to create it.
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "--data-binary hello -X PUT " + url), "201");
    EXPECT_EQ(read_file(root.path() + "/up/new.txt"), "hello");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "--data-binary again -X PUT " + url), "200");
    EXPECT_EQ(read_file(root.path() + "/up/new.txt"), "again");
    // Reading needs no login here, since -auth_PUT guards uploads and removals but not GET.
    EXPECT_EQ(curl(url), "again");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "-X DELETE " + url), "200");
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/up/new.txt"));
    // A PUT that cannot be stored is not reported as stored.
    std::filesystem::create_directory(root.path() + "/adir");
    // The login is right and the target is a directory, so the answer has to be a server error and
    // not another challenge.
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "--data-binary x -X PUT " + server.url("/adir")), "500");
}

// Without -auth_PUT the answer is 405 and not 401, as no password could make the request succeed.
// The checks on disk make sure that nothing was written or removed before the refusal.
TEST(ShttpdDigest, WithoutAnUploadFileUploadsAndRemovalsAreRefusedAsMethods) {
    TempDir root;
    root.write("kept.txt", "kept");
    TestServer server({"-ports", "0", "-root", root.path()});
    const std::string code = "-o /dev/null -w '%{http_code}' ";
    EXPECT_EQ(curl(code + "--data-binary x -X PUT " + server.url("/x.txt")), "405");
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/x.txt"));
    EXPECT_EQ(curl(code + "-X DELETE " + server.url("/kept.txt")), "405");
    EXPECT_EQ(read_file(root.path() + "/kept.txt"), "kept");
    // The -D - option prints the reply headers. A 405 must name the methods that remain, and
    // neither PUT nor DELETE may be among them.
    EXPECT_NE(curl("-s -D - -o /dev/null -X DELETE " + server.url("/kept.txt")).find("Allow: GET, HEAD, POST\r\n"),
              std::string::npos);
}

TEST(ShttpdDigest, HtpasswdProtectsItsDirectoryAgainstReplayAndForeignUris) {
    TempDir root;
    root.write("private/a.txt", "private");
    root.write("public.txt", "public");
    // No option names this file. The server finds it in the directory of the requested file, which
    // is why public.txt in the root stays open.
    password_file(root, "private/.htpasswd");
    TestServer server({"-ports", "0", "-root", root.path(), "-auth_realm", kRealm, "-dir_list", "yes"});
    const int port = server.port();

    EXPECT_EQ(status_line(request(port, "GET /public.txt HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
    const std::string challenge = request(port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(challenge), "HTTP/1.1 401 Unauthorized");
    EXPECT_NE(challenge.find("WWW-Authenticate: Digest qop=\"auth\", realm=\"test.realm\", nonce=\""),
              std::string::npos);
    const std::string nonce = nonce_of(challenge);
    // Stops here on an empty nonce, because the refusals below would then pass for the wrong
    // reason.
    ASSERT_FALSE(nonce.empty());

    // This header is sent twice, unchanged. The first use records count 1 for the nonce, so the
    // second one, with the same count, is no longer accepted.
    const std::string good = digest_header("alice", "wonder", kRealm, "GET", "/private/a.txt", nonce, "00000001");
    EXPECT_EQ(body_of(request(port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" + good + "\r\n")), "private");
    // The same response again is a replay; a higher count is fine.
    EXPECT_EQ(status_line(request(port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" + good + "\r\n")),
              "HTTP/1.1 401 Unauthorized");
    // Same nonce with count 2, and so a new response hash: the nonce itself is not used up by one
    // request.
    EXPECT_EQ(
        status_line(request(
            port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" +
                      digest_header("alice", "wonder", kRealm, "GET", "/private/a.txt", nonce, "00000002") + "\r\n")),
        "HTTP/1.1 200 OK");

    // The counts go on from 3 and do not repeat, so a refusal comes from the fault that the case
    // names and not from the replay check. After an accepted count of 2, another 2 would be
    // refused whatever else the header said.
    struct Case {
        const char* what;
        std::string header;
    } refused[] = {
        {"uri of another request",
         digest_header("alice", "wonder", kRealm, "GET", "/private/other.txt", nonce, "00000003")},
        {"nonce the server never made",
         digest_header("alice", "wonder", kRealm, "GET", "/private/a.txt", "1234567890", "00000004")},
        {"realm that only begins like ours",
         digest_header("alice", "wonder", "test", "GET", "/private/a.txt", nonce, "00000005")},
        {"wrong password", digest_header("alice", "nope", kRealm, "GET", "/private/a.txt", nonce, "00000006")},
        {"user of another realm", digest_header("bob", "builder", kRealm, "GET", "/private/a.txt", nonce, "00000007")},
    };
    // The request line stays at /private/a.txt for each case. In the first case the header is
    // consistent in itself, but it was computed for /private/other.txt, so the server has to
    // compare the two URIs.
    for (const Case& c : refused)
        EXPECT_EQ(status_line(request(port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" + c.header + "\r\n")),
                  "HTTP/1.1 401 Unauthorized")
            << c.what;

    // Nonces expire.
    fake_now += server.ctx()->limits.nonce_lifetime + 1;
    // The count 9 is new and the password is right, so the age of the nonce, one second past its
    // lifetime on the fake clock, is what refuses this login.
    const std::string late = request(
        port, "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" +
                  digest_header("alice", "wonder", kRealm, "GET", "/private/a.txt", nonce, "00000009") + "\r\n");
    EXPECT_EQ(status_line(late), "HTTP/1.1 401 Unauthorized");
    // The stale mark tells a client that its credentials were fine and that it may retry with the
    // new nonce without asking the user again.
    EXPECT_NE(late.find("stale=true"), std::string::npos);

    // curl works the challenge through; the listing never shows the password file.
    EXPECT_EQ(curl("--digest -u alice:wonder " + server.url("/private/a.txt")), "private");
    // Listings are on for this server, so a missing .htpasswd is due to filtering and not to a
    // refused listing; finding a.txt confirms that a listing came back.
    const std::string listing = curl("--digest -u alice:wonder " + server.url("/private/"));
    EXPECT_NE(listing.find("a.txt"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(".htpasswd"), std::string::npos) << listing;
}

// The file a.txt exists and the password file does not. The server still starts, and a request
// gets 401 rather than the content: an unreadable list of users counts as one that nobody is on.
TEST(ShttpdDigest, AGlobalPasswordFileThatCannotBeReadDeniesAccess) {
    TempDir root;
    root.write("a.txt", "a");
    TestServer server({"-ports", "0", "-root", root.path(), "-auth_gpass", root.path() + "/missing"});
    EXPECT_EQ(status_line(request(server.port(), "GET /a.txt HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 401 Unauthorized");
}

TEST(ShttpdCgi, ProgramsGetTheirEnvironmentAndBody) {
    TempDir root;
    // The form ${NAME-unset} prints unset only when the variable does not exist; an empty one
    // would print nothing and fail the check. The body is copied with head, which reads just the
    // stated number of bytes instead of waiting for the end of input. The final exit 0 matters for
    // GET, where the test of an empty CONTENT_LENGTH would otherwise leave a failing exit status.
    root.write("cgi/env.cgi",
               "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n'\n"
               "echo \"method=$REQUEST_METHOD query=$QUERY_STRING info=$PATH_INFO test=$HTTP_X_TEST\"\n"
               "echo \"proxy=${HTTP_PROXY-unset} auth=${HTTP_AUTHORIZATION-unset} secret=${WEB_SECRET-unset}\"\n"
               "echo \"length=$CONTENT_LENGTH port=$SERVER_PORT\"\n"
               "[ -n \"$CONTENT_LENGTH\" ] && head -c \"$CONTENT_LENGTH\"\nexit 0\n",
               true);
    // The program sends a reason phrase of its own, but the check below expects the standard one:
    // only the number is taken from the Status header.
    root.write("cgi/status.cgi", "#!/bin/sh\nprintf 'Status: 404 Gone away\\r\\nX-A: 1\\r\\n\\r\\nno'\n", true);
    root.write("cgi/where.cgi", "#!/bin/sh\nprintf 'Location: /elsewhere\\r\\n\\r\\n'\n", true);
    root.write("cgi/bad.cgi", "#!/bin/sh\nprintf 'Status: 999\\r\\n\\r\\n'\n", true);
    root.write("cgi/len.cgi", "#!/bin/sh\nprintf 'Content-Length: 2\\r\\n\\r\\nok'\n", true);
    root.write("cgi/broken.cgi", "#!/bin/sh\nexit 1\n", true);
    ::setenv("WEB_SECRET", "one-time", 1);
    // The server runs inside the test process, where WEB_SECRET is already set. A program that
    // simply inherited the environment would print its value instead of unset.
    TestServer server({"-ports", "0", "-root", root.path()});
    const int port = server.port();

    RawClient c(port);
    // The part of the path after the program's name becomes PATH_INFO, here /extra/path. Request
    // headers reach programs as HTTP_ variables, as X-Test does, but two must not: Proxy would
    // become HTTP_PROXY, which many programs take as their outgoing proxy, and Authorization would
    // hand on the login.
    c.send(
        "GET /cgi/env.cgi/extra/path?a=1 HTTP/1.1\r\nHost: t\r\nX-Test: 1\r\nProxy: http://evil:1\r\n"
        "Authorization: Digest x\r\n\r\n");
    // The program states no length, so the end of the connection marks the end of the reply, and
    // read_all waits for that.
    const std::string reply = c.read_all();
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_NE(reply.find("method=GET query=a=1 info=/extra/path test=1\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("proxy=unset auth=unset secret=unset\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("port=" + std::to_string(port)), std::string::npos) << reply;

    RawClient post(port);
    post.send("POST /cgi/env.cgi HTTP/1.1\r\nHost: t\r\nContent-Length: 10\r\n\r\n0123456789");
    const std::string posted = post.read_all();
    EXPECT_NE(posted.find("length=10"), std::string::npos) << posted;
    // The newline is the end of the script's length line, so this match shows that the body
    // follows it from its first byte.
    EXPECT_NE(posted.find("\n0123456789"), std::string::npos) << posted;

    RawClient status(port);
    status.send("GET /cgi/status.cgi HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(status.read_all()), "HTTP/1.1 404 Not Found");
    RawClient where(port);
    where.send("GET /cgi/where.cgi HTTP/1.1\r\nHost: t\r\n\r\n");
    // A Location header without a Status is enough to turn the reply into a redirect.
    EXPECT_EQ(status_line(where.read_all()), "HTTP/1.1 302 Found");
    EXPECT_EQ(status_line(request(port, "GET /cgi/bad.cgi HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 500 Bad headers sent");
    // This program ends without printing any header, which is told apart from bad.cgi, whose
    // header block is complete but holds an unacceptable status.
    EXPECT_EQ(status_line(request(port, "GET /cgi/broken.cgi HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 500 Error running CGI");

    // A stated length keeps the connection for the next request.
    RawClient keep(port);
    // Both requests go over the same client; the second can be answered only if the server left
    // the connection open.
    keep.send("GET /cgi/len.cgi HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(keep.read_reply()), "ok");
    keep.send("GET /cgi/len.cgi HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(keep.read_reply()), "ok");
    ::unsetenv("WEB_SECRET");
}

TEST(ShttpdSsi, DocumentsIncludeFilesRunCommandsAndChooseText) {
    TempDir root;
    TempDir outside;
    outside.write("secret.txt", "SECRET");
    root.write("a.html", "[A]");
    root.write("sub/b.html", "[B]");
    // A virtual path starts at the document root and a file path at the document's own directory,
    // so b.html is found in sub. Plain comments and unknown tags pass through as they are. An exec
    // without a quoted command and an include of a file outside the root leave nothing behind, and
    // a false condition selects the text after else.
    root.write("sub/page.shtml",
               "<p><!--#include virtual=\"/a.html\" --> <!--#include file=\"b.html\" --></p>"
               "<!-- plain --><!--#bogus --><!--#exec \"echo run-${WEB_SECRET-nosecret}\" -->"
               "<!--#exec echo --><!--#if nothing -->hidden<!--#else -->shown<!--#endif -->"
               "<!--#include \"" +
                   outside.path() + "/secret.txt\" -->end");
    // The document includes itself, so the output has an end only because the server limits the
    // nesting.
    root.write("self.shtml", "x<!--#include virtual=\"/self.shtml\" -->");
    root.write("long.shtml", "<!--#" + std::string(2000, 'a') + "-->tail");
    ::setenv("WEB_SECRET", "one-time", 1);
    TestServer server({"-ports", "0", "-root", root.path()});

    RawClient client(server.port());
    client.send("GET /sub/page.shtml HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string page = body_of(client.read_all());
    EXPECT_EQ(page, "<p>[A] [B]</p><!-- plain --><!--#bogus -->run-nosecret\nshownend");

    RawClient self(server.port());
    self.send("GET /self.shtml HTTP/1.1\r\nHost: t\r\n\r\n");
    // Six letters: one from the document itself and five from nested includes, after which the
    // next include adds nothing.
    EXPECT_EQ(body_of(self.read_all()), "xxxxxx");

    RawClient longtag(server.port());
    longtag.send("GET /long.shtml HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string long_body = body_of(longtag.read_all());
    EXPECT_NE(long_body.find("tail"), std::string::npos);
    // An overlong tag comes out as text with no byte lost: 5 for its opening, 2000 letters, 3 for
    // its closing and 4 for tail make 2012.
    EXPECT_EQ(long_body.size(), 5u + 2000 + 3 + 4);

    RawClient head(server.port());
    // HEAD on a document with includes gives the status but no body.
    head.send("HEAD /sub/page.shtml HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string head_reply = head.read_all();
    EXPECT_EQ(status_line(head_reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(body_of(head_reply), "");
    ::unsetenv("WEB_SECRET");
}

TEST(ShttpdConfigPage, ExistsOnlyWhenConfiguredAndAskedWithPassword) {
    TempDir root;
    TempDir secrets;
    root.write("dir/x.txt", "x");
    const std::string passwords = password_file(secrets, "admin.passwd");
    {
        // Without -cfg_uri the path is an ordinary one, and no such file is in the root.
        TestServer plain({"-ports", "0", "-root", root.path()});
        EXPECT_EQ(status_line(request(plain.port(), "GET /config HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 404 Not Found");
    }
    {
        // With a URI but no password file the page answers 401: a missing password setting closes
        // the page instead of opening it.
        TestServer open({"-ports", "0", "-cfg_uri", "/config"});
        EXPECT_EQ(status_line(request(open.port(), "GET /config HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 401 Unauthorized");
    }
    // The -protect value pairs a URI with the password file that guards it, written as
    // /config=path.
    TestServer server({"-ports", "0", "-root", root.path(), "-dir_list", "yes", "-cfg_uri", "/config", "-auth_realm",
                       kRealm, "-protect", "/config=" + passwords});
    const std::string login = "--digest -u alice:wonder ";
    const std::string page = curl(login + server.url("/config"));
    size_t rows = 0;
    // Each option has a form of its own, so counting the forms counts the options shown. Searching
    // on from at + 1 keeps the loop from finding the same form again.
    for (size_t at = page.find("<form method=post>"); at != std::string::npos;
         at = page.find("<form method=post>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 24u);
    EXPECT_LT(page.find("name=o value='root'"), page.find("name=o value='threads'"));
    const size_t token_at = page.find("name=token value='");
    ASSERT_NE(token_at, std::string::npos);
    // The prefix is 18 characters long and the token 32. The posts below have to send it back, as
    // the login alone does not permit a change.
    const std::string token = page.substr(token_at + 18, 32);

    // The listing works before the change, so the 403 after it comes from the saved option. The
    // change takes effect without a restart.
    EXPECT_EQ(status_line(request(server.port(), "GET /dir/ HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
    const std::string saved = curl(login + "-d o=dir_list -d v=no -d token=" + token + " " + server.url("/config"));
    EXPECT_NE(saved.find("Saved: dir_list=no"), std::string::npos) << saved;
    EXPECT_EQ(status_line(request(server.port(), "GET /dir/ HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 403 Directory Listing Denied");

    // With the right login, a wrong token gives 403, while a right token with an unknown option or
    // an unusable value gives 400.
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "-d o=dir_list -d v=yes -d token=bad " +
                   server.url("/config")),
              "403");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "-d o=nosuch -d v=1 -d token=" + token + " " +
                   server.url("/config")),
              "400");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + login + "-d o=acl -d v=bad -d token=" + token + " " +
                   server.url("/config")),
              "400");
    // The server lives on after the refusals, and an escaped value shows as text.
    const std::string escaped =
        curl(login + "-d o=aliases -d 'v=%3Cscript%3E' -d token=" + token + " " + server.url("/config"));
    // The posted %3Cscript%3E is decoded to <script> when it is stored and escaped when it is
    // shown, so the browser gets text and not an element.
    EXPECT_NE(escaped.find("value='&lt;script&gt;'"), std::string::npos);
    EXPECT_EQ(escaped.find("<script>"), std::string::npos);
}

// Runs only in the fresh process of the next test, where HMAC fails: the nonces that the server
// makes then carry no MAC, and none is taken, however the client answers.
TEST(ShttpdDigestWithoutHmac, NoLoginIsTaken) {
    // In an ordinary run HMAC works and these logins would be accepted, so the test is skipped
    // there.
    if (!in_fresh_process()) GTEST_SKIP() << "runs in a fresh process";
    TempDir root;
    root.write("private/a.txt", "private");
    password_file(root, "private/.htpasswd");
    TestServer server({"-ports", "0", "-root", root.path(), "-auth_realm", kRealm});
    const std::string nonce = nonce_of(request(server.port(), "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n\r\n"));
    ASSERT_FALSE(nonce.empty());
    // User, password, realm and URI are right in both tries, and the counts rise, so neither a bad
    // login nor the replay check explains the refusals.
    for (const char* nc : {"00000001", "00000002"})
        EXPECT_EQ(status_line(request(server.port(),
                                      "GET /private/a.txt HTTP/1.1\r\nHost: t\r\n" +
                                          digest_header("alice", "wonder", kRealm, "GET", "/private/a.txt", nonce, nc) +
                                          "\r\n")),
                  "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(httpd::config_form_token(server.ctx()), "") << "a token that an empty post would match";
}

TEST(ShttpdDigest, WithoutHmacNoLoginIsTaken) {
    // Keeps a fresh process from starting another one.
    if (in_fresh_process()) GTEST_SKIP();
    int rc;
    {
        // LD_PRELOAD is read when a program is loaded, so it cannot affect this process and needs
        // a new one. The block limits the lifetime of the SavedEnv objects to the launch of the
        // child.
        SavedEnv preload("LD_PRELOAD"), asan("ASAN_OPTIONS");
        // The variable may be unset, and a std::string must not be built from a null pointer. The
        // given options come first and the added one follows after a colon, so those of the caller
        // stay in force.
        const char* given = std::getenv("ASAN_OPTIONS");
        ::setenv("LD_PRELOAD", SETWRIGHT_HMAC_FAILURE, 1);
        // GCC's shared sanitizer runtime asks to be first; the preloaded library does not need it.
        ::setenv("ASAN_OPTIONS", (std::string(given != nullptr ? given : "") + ":verify_asan_link_order=0").c_str(), 1);
        // The pattern selects the test above, which skips itself everywhere else; its result comes
        // back through rc.
        rc = run_in_fresh_process("ShttpdDigestWithoutHmac.*");
    }
    EXPECT_FRESH_PROCESS_PASSED(rc);
}

}  // namespace
