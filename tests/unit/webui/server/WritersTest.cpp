// Replies written into the request's reply space: exact bytes, lengths, the end-of-output flag,
// and bodies that do not fit.
#include <gtest/gtest.h>

#include <string>

#include "webui/server/Escape.h"
#include "webui/server/ServerTestSupport.h"
#include "webui/server/Writers.h"

using server_test::ReplyBuffer;

namespace {

// Checks the functions that write replies by comparing the exact bytes in a ReplyBuffer, the
// returned counts, and whether the reply was ended. Header writers leave the reply open for a
// body, while the writers of complete replies end it. Binary bodies come from bytes(), whose
// pattern repeats only after 256 bytes and contains NULs, the first at index 73 (73 * 7 + 1 =
// 512), so a shifted copy or one that stops at a NUL shows up. The last test checks json_quote on
// plain strings and needs no reply.
std::string bytes(size_t n) {
    std::string body(n, '\0');
    for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>(i * 7 + 1);
    return body;
}

TEST(Writers, TypedRepliesCarryTypeLengthAndTheWholeBody) {
    struct Case {
        // The four writers share this signature, so one loop covers them and only the content type
        // differs.
        int (*writer)(shttpd_request*, const void*, size_t);
        const char* type;
    };
    const Case cases[] = {
        {send_gif, "image/gif"},
        {send_png, "image/png"},
        {send_css, "text/css"},
        {send_javascript, "text/javascript"},
    };
    // Longer than one 256-byte cycle, so the body holds every byte value.
    const std::string body = bytes(1533);
    for (const Case& c : cases) {
        ReplyBuffer reply;
        // The result counts the body alone; the header bytes are not included.
        EXPECT_EQ(c.writer(&reply.request, body.data(), body.size()), 1533) << c.type;
        EXPECT_EQ(reply.written(),
                  std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + c.type + "\r\nContent-length: 1533\r\n\r\n" + body)
            << c.type;
        EXPECT_TRUE(reply.ended()) << c.type;
    }
}

TEST(Writers, PlainTextHasNoLengthHeader) {
    ReplyBuffer reply;
    EXPECT_EQ(send_text(&reply.request, "line one\nline two", 17), 17);
    EXPECT_EQ(reply.written(), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nline one\nline two");
    EXPECT_TRUE(reply.ended());
}

TEST(Writers, RawBytesAreWrittenWholeOrNotAtAll) {
    struct Case {
        int free_space;
        size_t length;
        int expected;
        // Whether the call must set the end-of-output flag, which happens just when the data was
        // refused.
        bool ends;
    };
    const Case cases[] = {
        {100, 100, 100, false},  // exactly the free space
        {100, 101, 0, true},     // one more than the free space
        {100, 0, 0, false},      // nothing to write
        {0, 1, 0, true},         // a full buffer
    };
    for (const Case& c : cases) {
        // Ten bytes count as already used, which leaves exactly free_space and shows that writing
        // starts at out_written, not at the start of the buffer.
        ReplyBuffer reply(c.free_space + 10);
        reply.request.out_written = 10;
        const std::string data = bytes(c.length);
        EXPECT_EQ(out_bytes(&reply.request, data.data(), data.size()), c.expected) << c.length;
        // A refused write must not move out_written: with 100 bytes free and 101 offered it stays
        // at 10.
        EXPECT_EQ(reply.request.out_written, 10 + c.expected) << c.length;
        EXPECT_EQ(reply.ended(), c.ends) << c.length;
        EXPECT_EQ(reply.written().substr(10), data.substr(0, static_cast<size_t>(c.expected)));
    }
}

TEST(Writers, ABodyThatDoesNotFitLeavesTheHeadersWithTheirLength) {
    ReplyBuffer reply(200);
    const std::string body = bytes(300);
    // The headers take 65 of the 200 bytes, leaving 135 for a body of 300. The body is refused
    // whole, so the result is 0, yet the length header already written still says 300.
    EXPECT_EQ(send_png(&reply.request, body.data(), body.size()), 0);
    EXPECT_EQ(reply.written(), "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-length: 300\r\n\r\n");
    EXPECT_TRUE(reply.ended());
}

TEST(Writers, HeadersLeaveTheReplyOpenForTheBody) {
    ReplyBuffer html;
    send_html_header(&html.request);
    EXPECT_EQ(html.written(), "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
    // Ending the reply here would cut off the body that the caller writes next.
    EXPECT_FALSE(html.ended());

    ReplyBuffer attachment;
    send_attachment_header(&attachment.request, "quorvatel-installation-log.txt", "text/plain");
    EXPECT_EQ(attachment.written(),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
              "Content-Disposition: attachment; filename=quorvatel-installation-log.txt\r\n\r\n");
    EXPECT_FALSE(attachment.ended());
}

TEST(Writers, RefreshPageSendsTheBrowserToTheSummary) {
    ReplyBuffer reply;
    // The refresh page writes no status line or headers of its own, so the HTML header must come
    // first. The blank lines it starts with then belong to the body.
    send_html_header(&reply.request);
    send_refresh_to_summary(&reply.request);
    EXPECT_EQ(reply.written(),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"
              "\r\n\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
              "  <meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"/></head><body>\r\n</body></html>\r\n");
    EXPECT_TRUE(reply.ended());
}

TEST(Writers, InternalErrorPageHasStatus500AndShowsItsTextEscaped) {
    ReplyBuffer reply;
    // Unlike the refresh page, this one writes its own status line and headers, so it must be the
    // first output of the reply.
    send_internal_error_page(&reply.request, "Too many <sessions> & more");
    EXPECT_EQ(reply.written(),
              "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n\r\n"
              "\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
              "  <title>Velmo Installer</title>\r\n</head>\r\n<body>\r\nInternal error occured:<br>\r\n"
              "Too many &lt;sessions&gt; &amp; more<br>\r\n<hr>\r\n</body></html>\r\n");
    EXPECT_TRUE(reply.ended());
}

TEST(Writers, ForbiddenPageHasNoReasonPhraseAndShowsItsTextEscaped) {
    ReplyBuffer reply;
    // The message is escaped inside the writer, so callers pass plain text; text escaped
    // beforehand would show its references literally.
    send_forbidden_page(&reply.request, "You do not have permission to access this document<script>");
    EXPECT_EQ(reply.written(),
              "HTTP/1.1 403\r\nContent-Type: text/html\r\n\r\n"
              "\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
              "  <title>403 Forbidden</title>\r\n</head>\r\n<body>\r\n<H1>Forbidden</H1>"
              "You do not have permission to access this document&lt;script&gt;<br>\r\n<hr>\r\n</body></html>\r\n");
    EXPECT_TRUE(reply.ended());
}

TEST(Writers, APageLongerThanTheSpaceIsCutAtTheEnd) {
    // Page text is cut at the limit, unlike a raw body, which is dropped whole. The reply is still
    // ended, and out_written stops at exactly 40.
    ReplyBuffer reply(40);
    send_forbidden_page(&reply.request, "x");
    EXPECT_EQ(reply.request.out_written, 40);
    EXPECT_EQ(reply.written().substr(0, 14), "HTTP/1.1 403\r\n");
    EXPECT_TRUE(reply.ended());
}

TEST(Escapers, AScriptStringCannotEndItsScript) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"</script><!--", "\"\\u003C\\/script\\u003E\\u003C!--\""},
        {"q\"b\\s'&", "\"q\\\"b\\\\s\\u0027\\u0026\""},
        {"nl\ncr\rtab\t\x01", "\"nl\\ncr\\rtab\\t\\u0001\""},
        {"Grüße", "\"Grüße\""},
        {"", "\"\""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(json_quote(input), expected) << input;
}

}  // namespace
