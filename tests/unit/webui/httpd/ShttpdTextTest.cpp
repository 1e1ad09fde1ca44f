// The server's readers of outside text: url decoding, form and query variables, header lines,
// dates, ranges, paths, MIME types and Digest parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"

using namespace httpd;

namespace {

// Calls the parsing functions directly on in-memory strings; no server is started here. Many tests
// walk a local table of inputs and expected results and attach the input to each failure, so a new
// case is usually one more row. Inputs or outputs that may hold a zero byte are kept as
// std::string with an explicit length, because a C string would end at that byte. The tests share
// no state and can run in any order, though inside some of them later steps reuse an object that
// earlier steps filled or checked.
TEST(ShttpdText, UrlDecodingTurnsEscapesAndPlusIntoBytes) {
    struct Case {
        std::string in;
        // The whole room in dst, terminator included: with 4, "abcdef" is cut to "abc", and with 1
        // only the terminator fits.
        int size;
        std::string out;
    } cases[] = {
        {"a%20b", 64, "a b"},
        {"a+b", 64, "a b"},
        {"%41%4a%4A", 64, "AJJ"},
        {"100%", 64, "100%"},
        {"%4", 64, "%4"},
        {"%zz", 64, "%zz"},
        {"%00x", 64, std::string("\0x", 2)},
        {"abcdef", 4, "abc"},
        {"abc", 1, ""},
        {"", 64, ""},
    };
    for (const Case& c : cases) {
        char dst[64];
        // Filling with X means the terminator check below can pass only if url_decode wrote that
        // zero itself.
        std::memset(dst, 'X', sizeof dst);
        const int n = url_decode(c.in.data(), static_cast<int>(c.in.size()), dst, c.size);
        // The returned count gives the length, not strlen: "%00x" decodes to two bytes, the first
        // of them zero.
        EXPECT_EQ(std::string(dst, static_cast<size_t>(n)), c.out) << c.in;
        EXPECT_EQ(dst[n], '\0') << c.in;
    }
}

TEST(ShttpdText, VariablesAreFoundByWholeNameAtAStartOrAfterAmpersand) {
    // Here "c" has no equals sign and so counts as not found, and "ab" ends in the name "b", which
    // must not match inside it.
    const std::string data = "a=1&b=x%20y&c&ab=2";
    struct Case {
        const char* name;
        // The decoded length, not the raw one: "x%20y" is five bytes in the data and gives 3. A
        // variable that is not found gives -1.
        int result;
        const char* value;
    } cases[] = {
        {"b", 3, "x y"}, {"B", 3, "x y"}, {"a", 1, "1"}, {"ab", 1, "2"}, {"d", -1, "untouched"}, {"c", -1, "untouched"},
    };
    for (const Case& c : cases) {
        // The text put in beforehand shows that a failed lookup leaves the caller's buffer as it
        // was.
        char dst[32] = "untouched";
        EXPECT_EQ(shttpd_get_var(c.name, data.data(), data.size(), dst, sizeof dst), c.result) << c.name;
        EXPECT_STREQ(dst, c.value) << c.name;
    }
    // Three bytes hold two characters and the terminator, so "x y" is cut to "x " and the result
    // is the 2 stored, not the 3 of the full value.
    char small[3];
    EXPECT_EQ(shttpd_get_var("b", data.data(), data.size(), small, sizeof small), 2);
    EXPECT_STREQ(small, "x ");
    char dst[8] = "keep";
    // The only "b" is the tail of another name, so a search that ignores where names start would
    // wrongly return 1.
    const std::string only_ab = "ab=1";
    EXPECT_EQ(shttpd_get_var("b", only_ab.data(), only_ab.size(), dst, sizeof dst), -1);
}

TEST(ShttpdText, HeaderBlockEndsAtTheFirstEmptyLineAndRefusesControlBytes) {
    struct Case {
        std::string head;
        // Bytes up to and including the empty line, without any body: 14 for the request line, 2
        // for its ending, 4 for "A: b" and 4 for the last two line ends make 24. 0 means the head
        // has not ended yet, -1 that it holds a refused byte. Tab and bytes above 0x7f are
        // accepted.
        long length;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", 18},
        {"GET / HTTP/1.1\n\n", 16},
        {"GET / HTTP/1.1\r\nA: b\r\n\r\nbody", 24},
        {"GET / HTTP/1.1\r\nA: b\r\n", 0},
        {"GET / HTTP/1.1\r\nA:\tb\r\n\r\n", 24},
        {"GET / HTTP/1.1\r\nA:\x0b b\r\n\r\n", -1},
        {std::string("GET /\0 HTTP/1.1\r\n\r\n", 19), -1},
        {"GET / HTTP/1.1\r\nA: \xc3\xa4\r\n\r\n", 25},
    };
    for (const Case& c : cases) EXPECT_EQ(header_block_length(c.head.data(), c.head.size()), c.length) << c.head;
}

// A head read as its bytes come, in pieces split anywhere (each byte looked at once), gives what
// it gives read whole: its length, or -1 for a byte no head may hold, and its header lines.
TEST(ShttpdText, AHeadReadInPiecesGivesWhatItGivesReadWhole) {
    struct Case {
        std::string head;
        long length;
        // Lines after the request line and before the empty one. A line holding just a stray
        // carriage return is not empty, so "\r\r\n" does not end the head and counts as a line:
        // that case has A, the stray one and B, which makes 3.
        size_t lines;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: t\r\nA: b\r\n\r\n", 33, 2},
        {"GET / HTTP/1.1\n\n", 16, 0},
        {"GET / HTTP/1.1\r\nA: b\n\r\nbody\r\n\r\n", 23, 1},
        {"GET / HTTP/1.1\r\nA: b\r\n\r\r\nB: c\r\n\r\n", 33, 3},
        {"GET / HTTP/1.1\r\nA: b\r\n", 0, 1},
        {"GET / HTTP/1.1\r\nA: b\r\n\r", 0, 1},
        {"GET / HTTP/1.1\r\nA:\tb\r\n\r\n", 24, 1},
        {"GET / HTTP/1.1\r\nA: b\r\n\x7f\r\n\r\n", -1, 0},
        {"GET / HTTP/1.1\r\nA: b\n\r\x01\n\n", -1, 0},
        {std::string("GET / HTTP/1.1\r\n\r\n\0", 19), 18, 0},
        {"GET / HTTP/1.1\r\nA: \xc3\xa4\r\n\r\n", 25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        head_reader whole;
        ASSERT_EQ(whole.read(c.head.data(), c.head.size()), c.length);
        EXPECT_EQ(header_block_length(c.head.data(), c.head.size()), c.length);
        if (c.length >= 0) EXPECT_EQ(whole.header_lines(), c.lines);
        // Both ends are included, so an empty first piece and an empty second piece are tried too.
        for (size_t split = 0; split <= c.head.size(); ++split) {
            SCOPED_TRACE(split);
            // Two pieces, the second one as bytes that follow (as peeked from a socket).
            head_reader two;
            const long first = two.read(c.head.data(), split);
            // read() is given the head from its first byte, while more() is given just the bytes
            // after those already seen. Its result still counts from the start of the head.
            const long second = two.more(c.head.data() + split, c.head.size() - split);
            // A first piece that already settles the matter decides; what more() returns after
            // that is not checked.
            EXPECT_EQ(first != 0 ? first : second, c.length);
            // The peeked bytes now arrive again as part of the whole buffer. Going over them a
            // second time must neither change the result nor count their lines twice.
            EXPECT_EQ(two.read(c.head.data(), c.head.size()), c.length);
            if (c.length >= 0) EXPECT_EQ(two.header_lines(), c.lines);
        }
        // A byte at a time: a result, once given, holds.
        head_reader bytes;
        long given = 0;
        // Each call passes the whole prefix, one byte longer than the last, as a growing receive
        // buffer would.
        for (size_t n = 1; n <= c.head.size(); ++n) {
            const long now = bytes.read(c.head.data(), n);
            if (given != 0) EXPECT_EQ(now, given) << n;
            given = now;
        }
        EXPECT_EQ(given, c.length);
    }
}

TEST(ShttpdText, KnownHeadersMatchTheWholeNameAndTheFirstOfANameCounts) {
    struct Case {
        std::string lines;
        // The return value speaks of the shape of the lines only. "Content-Length: 12abc" is a
        // well-formed line with an unusable value, so it returns true and sets bad_content_length
        // instead.
        bool well_formed;
        bool bad;
        // Set for unknown names as well, as the X-A case shows.
        bool repeated;
        // Stays 0 both when the header is absent and when its value is refused, so a reader must
        // look at bad_content_length to tell them apart. A number with trailing letters is refused
        // whole, not read as 12.
        uint64_t length;
        std::string cookie;
    } cases[] = {
        {"Content-Length: 20\r\nCookie: a=b\r\n", true, false, false, 20, "a=b"},
        {"content-length:20\r\ncookie:   a=b \t\r\n", true, false, false, 20, "a=b"},
        {"Content-Lengthy: 20\r\nCookies: x\r\n", true, false, false, 0, ""},
        {"Content-Length: -1\r\n", true, true, false, 0, ""},
        {"Content-Length: 99999999999999999999\r\n", true, true, false, 0, ""},
        {"Content-Length: 12abc\r\n", true, true, false, 0, ""},
        // A name twice, whatever its values and letter case: the first counts, and it is told.
        {"Content-Length: 5\r\nContent-Length: 6\r\n", true, false, true, 5, ""},
        {"Content-Length: 5\r\ncontent-length: 5\r\n", true, false, true, 5, ""},
        {"Cookie: a\r\nX: y\r\nCOOKIE: b\r\n", true, false, true, 0, "a"},
        {"X-A: 1\r\nX-B: 1\r\nX-A: 2\r\n", true, false, true, 0, ""},
        // Lines ended by NUL, as pages see them, read the same.
        {std::string("Cookie: a=b\0\0Content-Length: 3\0", 31), true, false, false, 3, "a=b"},
        // Lines another reader could take otherwise are told, and the rest are still read.
        {"Cookie : a\r\nContent-Length: 1\r\n", false, false, false, 1, ""},
        {"Cookie: a\r\n b\r\n", false, false, false, 0, "a"},
        {"no colon\r\n", false, false, false, 0, ""},
        {": nameless\r\n", false, false, false, 0, ""},
        {"Cookie: a\rb\r\n", false, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        request_headers h;
        EXPECT_EQ(parse_known_headers(c.lines.data(), c.lines.size(), &h), c.well_formed) << c.lines;
        EXPECT_EQ(h.bad_content_length, c.bad) << c.lines;
        EXPECT_EQ(h.repeated, c.repeated) << c.lines;
        EXPECT_EQ(h.content_length, c.length) << c.lines;
        EXPECT_EQ(std::string(h.cookie.view()), c.cookie) << c.lines;
    }
    // An empty value is there all the same.
    request_headers h;
    const std::string empty = "Transfer-Encoding:  \r\n";
    parse_known_headers(empty.data(), empty.size(), &h);
    // The blanks are trimmed away, leaving length 0, so only present() tells this header from one
    // that was not sent.
    EXPECT_TRUE(h.transfer_encoding.present());
    EXPECT_EQ(h.transfer_encoding.len, 0u);
}

TEST(ShttpdText, DatesAreReadInFourFormsAsGreenwichTime) {
    struct Case {
        const char* text;
        // 0 means the text could not be read as a date. The weekday is optional but the time is
        // not, month names are case-sensitive, and two-digit years fall in either century: 94 is
        // 1994 and 05 is 2005.
        time_t expected;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"06 Nov 1994 08:49:37", 784111777},
        {"06/Nov/1994 08:49:37", 784111777},
        {"06-Nov-94 08:49:37", 784111777},
        {"01-Jan-05 00:00:00", 1104537600},
        {"06 nov 1994 08:49:37", 0},
        {"06 Nov 1994", 0},
        {"yesterday", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_date(c.text), c.expected) << c.text;
    EXPECT_EQ(format_http_date(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    // Formatting and reading back must agree to the second.
    EXPECT_EQ(parse_date(format_http_date(1700000000).c_str()), 1700000000);
}

TEST(ShttpdText, RangesOutsideTheFileAreUnsatisfiable) {
    struct Case {
        const char* range;
        uint64_t size;
        // 1 gives a usable range, -1 one that starts past the end of the file, and 0 text that is
        // not taken as a single range, such as a list, another unit or a reversed pair.
        int result;
        // Both ends are inclusive, so the last byte of a 1000-byte file is 999: "900-5000" is
        // clipped to it, and "-10" means the final ten bytes, 990 to 999.
        uint64_t first, last;
    } cases[] = {
        {"bytes=0-99", 1000, 1, 0, 99},   {"bytes=100-", 1000, 1, 100, 999},
        {"bytes=-10", 1000, 1, 990, 999}, {"bytes=900-5000", 1000, 1, 900, 999},
        {"bytes=1000-", 1000, -1, 0, 0},  {"bytes=5000-6000", 1000, -1, 0, 0},
        {"bytes=0-", 0, -1, 0, 0},        {"bytes=9-3", 1000, 0, 0, 0},
        {"bytes=0-1,5-6", 1000, 0, 0, 0}, {"items=0-1", 1000, 0, 0, 0},
        {"bytes=-", 1000, 0, 0, 0},       {"", 1000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint64_t first = 0, last = 0;
        EXPECT_EQ(parse_range(c.range, c.size, &first, &last), c.result) << c.range;
        if (c.result == 1) {
            EXPECT_EQ(first, c.first) << c.range;
            EXPECT_EQ(last, c.last) << c.range;
        }
    }
}

TEST(ShttpdText, PathsNeverClimbAboveTheRoot) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/../x", "/x"},
        {"/a/./b", "/a/b"},
        {"/a//b", "/a/b"},
        {"/a/../b", "/b"},
        {"/a/b/..", "/a/"},
        {"/a/.", "/a/"},
        {"/dir/", "/dir/"},
        {"/", "/"},
        {"/..", "/"},
        {"/../../..//x", "/x"},
        // A leading dot is part of the name, not a segment to drop.
        {"/.hidden", "/.hidden"},
        {"/.summary.html", "/.summary.html"},
        {"/a/...", "/a/..."},
        {"/a\\..\\b", "/b"},
        {"//./summary.html", "/summary.html"},
    };
    for (const Case& c : cases) {
        // normalize_path rewrites its argument, so it works on a copy and c.in stays whole for the
        // failure message.
        std::string path = c.in;
        normalize_path(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
    EXPECT_TRUE(path_inside("/srv/www", "/srv/www"));
    EXPECT_TRUE(path_inside("/srv/www", "/srv/www/a"));
    // A shared prefix is not enough: it must end at a segment boundary, or a sibling directory
    // such as /srv/wwwx would count as inside.
    EXPECT_FALSE(path_inside("/srv/www", "/srv/wwwx/a"));
    EXPECT_FALSE(path_inside("/srv/www", "/srv"));
    // The root already ends in a slash, so the boundary rule needs this case of its own: the
    // character after the prefix is "e", not another slash.
    EXPECT_TRUE(path_inside("/", "/etc"));
}

TEST(ShttpdText, PagePatternsMatchTheWholePath) {
    EXPECT_TRUE(uri_pattern_match("/summary.html", "/summary.html"));
    EXPECT_FALSE(uri_pattern_match("/summary.html", "/summary.htm"));
    EXPECT_FALSE(uri_pattern_match("/summary.html", "/Summary.html"));
    // The star may stand for nothing at all, and in the next check it also runs across a slash.
    EXPECT_TRUE(uri_pattern_match("/img/*", "/img/"));
    EXPECT_TRUE(uri_pattern_match("/img/*.png", "/img/a/b.png"));
    EXPECT_FALSE(uri_pattern_match("/img/*.png", "/img/a.gif"));
}

TEST(ShttpdText, MimeTypesComeFromTheOptionThenTheTable) {
    shttpd_ctx ctx;
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/a/index.html", "text/html"},    {"/x.TAR.GZ", "application/x-tar-gz"},
        {"/x.gz", "application/x-gunzip"}, {"/noext", "text/plain"},
        {"/img.PNG", "image/png"},         {"/style.css", "text/css"},
        {"/a.svg", "image/svg+xml"},       {"/html", "text/plain"},
    };
    // No option is set yet, so these answers come from the built-in table. The longer ending wins,
    // .tar.gz over .gz, letter case is ignored, and a path without a dot falls back to text/plain.
    for (const Case& c : cases) EXPECT_EQ(mime_type_for(&ctx, c.path), c.type) << c.path;
    // Set only after the loop, because it replaces the table's answer for png that the loop
    // expects.
    ctx.options[OPT_MIME_TYPES] = "png=image/x-test,json=application/json";
    EXPECT_EQ(mime_type_for(&ctx, "/a.png"), "image/x-test");
    EXPECT_EQ(mime_type_for(&ctx, "/a.json"), "application/json");
    EXPECT_TRUE(has_extension("/a/b.CGI", "cgi,pl"));
    // The dot is required: a name that merely ends in the letters of an extension does not have
    // it.
    EXPECT_FALSE(has_extension("/a/bcgi", "cgi,pl"));
    EXPECT_FALSE(has_extension("cgi", "cgi"));
}

TEST(ShttpdText, EncodingForListingsAndMaskingForLogs) {
    // Slashes stay as separators, while line breaks, angle brackets and the percent sign are
    // escaped, so a file name cannot break a header line or add markup to a listing.
    EXPECT_EQ(url_encode_path("/dir x/\r\n<b>%"), "/dir%20x/%0D%0A%3Cb%3E%25");
    // Each value is masked whatever its name, so nobody has to keep a list of the sensitive ones;
    // names stay readable.
    EXPECT_EQ(masked_request_line("GET /login?secret=abc&x=1 HTTP/1.1"), "GET /login?secret=***&x=*** HTTP/1.1");
    EXPECT_EQ(masked_request_line("GET /plain HTTP/1.1"), "GET /plain HTTP/1.1");
}

TEST(ShttpdText, DigestParametersAndMd5Pieces) {
    digest_params dp;
    // The comma inside the quoted uri must not end it, values without quotes are read too, and an
    // unknown name such as opaque is skipped without failing the parse.
    ASSERT_TRUE(parse_digest_header(
        "username=\"bob\", realm=\"r\", nonce=\"n1\", uri=\"/a?b=c,d\", qop=auth, nc=00000001, cnonce=\"xy\", "
        "response=\"0123\", opaque=\"ignored\"",
        &dp));
    EXPECT_EQ(dp.username.view(), "bob");
    EXPECT_EQ(dp.realm.view(), "r");
    EXPECT_EQ(dp.uri.view(), "/a?b=c,d");
    EXPECT_EQ(dp.qop.view(), "auth");
    EXPECT_EQ(dp.nc.view(), "00000001");
    EXPECT_EQ(dp.response.view(), "0123");
    // This reuses dp, so it has to stay after the checks of the fields above.
    EXPECT_FALSE(parse_digest_header("username=\"unterminated", &dp));

    EXPECT_EQ(md5_pieces({"a", "b"}), "d8160c9b3dc20d4e931aeb4f45262155");  // MD5 of "a:b"
    // An empty piece is left out together with its colon: the text hashed is "a:b", not "a::b".
    EXPECT_EQ(md5_pieces({"a", "", "b"}), md5_pieces({"a", "b"}));
    // With no pieces the result is the MD5 of empty input.
    EXPECT_EQ(md5_pieces({}), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
