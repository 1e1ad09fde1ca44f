// The web interface's built-in files: each image has the pixel size the pages and the style sheet
// are laid out for, the style sheet has the classes the pages write and reaches nothing outside
// the server, and every file of the source folder is built in unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/error.h"
#include "webui/server/Resources.h"

namespace {

namespace fs = std::filesystem;

// Tests read this folder at run time, so the source tree must still be in place when they run, not
// only when they are built. The path is joined to the fixtures folder given at compile time.
const fs::path kSources = fs::path(SETWRIGHT_TEST_FIXTURES) / "../../src/webui/interface_sources";

// Gives the file's exact bytes; binary mode keeps line ends as they are. A file that cannot be
// opened gives an empty string, so its absence shows up as a failed comparison in the caller.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One expected picture. PNG rows carry 0 frames, a value that is never compared.
struct ImageCase {
    const char* name;
    unsigned width;
    unsigned height;
    unsigned frames;  // GIF only
};

// Serves two tests in opposite directions: each row must be found among the resources with this
// size, and each resource under images/ must have a row. Adding or removing a picture therefore
// means changing this table too.
const ImageCase kImages[] = {
    {"images/collapse.gif", 9, 9, 1},
    {"images/dropdown-arrow-active.gif", 8, 6, 1},
    {"images/dropdown-arrow.gif", 8, 6, 1},
    {"images/expand.gif", 9, 9, 1},
    {"images/indicator.gif", 16, 16, 8},
    // The progress rows' gauge pictures, served under /images/gauge/ by the progress pages.
    {"images/gauge-begin-empty.gif", 1, 1, 1},
    {"images/gauge-begin-filled.gif", 1, 1, 1},
    {"images/gauge-empty.gif", 1, 1, 1},
    {"images/gauge-fill.gif", 1, 1, 1},
    {"images/gauge-end-empty.gif", 1, 1, 1},
    {"images/gauge-end-filled.gif", 1, 1, 1},
    {"images/arr_collapse.png", 19, 19, 0},
    {"images/arr_expand.png", 19, 19, 0},
    {"images/att_small.png", 16, 16, 0},
    {"images/company_logo.png", 86, 35, 0},
    {"images/error.png", 16, 16, 0},
    {"images/header_add_remove_components_bg.png", 62, 62, 0},
    {"images/header_install_upgrade_product_bg.png", 62, 62, 0},
    {"images/header_login_bg.png", 134, 139, 0},
    {"images/header_main_bg.png", 62, 62, 0},
    {"images/header_repair_products_bg.png", 62, 62, 0},
    {"images/header_uninstall_patch_bg.png", 62, 62, 0},
    {"images/header_uninstall_product_bg.png", 62, 62, 0},
    {"images/header_update_components_bg.png", 62, 62, 0},
    {"images/icon_add_remove_components_bg.png", 32, 32, 0},
    {"images/icon_add_remove_components_disabled_bg.png", 32, 32, 0},
    {"images/icon_arrow.png", 16, 16, 0},
    {"images/icon_arrow_disabled_bg.png", 16, 16, 0},
    {"images/icon_default_bg.png", 32, 32, 0},
    {"images/icon_default_product.png", 32, 32, 0},
    {"images/icon_default_product_disabled.png", 32, 32, 0},
    {"images/icon_install_upgrade_product_bg.png", 32, 32, 0},
    {"images/icon_installed_bg.png", 16, 16, 0},
    {"images/icon_not_installed_bg.png", 16, 16, 0},
    {"images/icon_partly_installed_bg.png", 16, 16, 0},
    {"images/icon_tvox.png", 32, 32, 0},
    {"images/icon_tvik.png", 32, 32, 0},
    {"images/icon_repair_product_bg.png", 32, 32, 0},
    {"images/icon_uninstall_patch_bg.png", 32, 32, 0},
    {"images/icon_uninstall_product_bg.png", 32, 32, 0},
    {"images/icon_update_components_bg.png", 32, 32, 0},
    {"images/icon_updates_available_bg.png", 16, 16, 0},
    {"images/installed.png", 16, 16, 0},
    {"images/mixed.png", 16, 16, 0},
    {"images/not-installed.png", 16, 16, 0},
    {"images/ok.png", 16, 16, 0},
};

// PNG stores numbers high byte first: 00 00 00 56 gives 86. The casts matter, since a byte of 0x80
// or more shifted by 24 as a plain int would not fit.
unsigned big_endian32(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}
// GIF stores numbers low byte first: 10 00 gives 16.
unsigned little_endian16(const unsigned char* p) { return p[0] | (unsigned(p[1]) << 8); }

// The numbers mean something only when valid is set; a rejected header leaves them all 0.
struct PngHeader {
    bool valid = false;
    unsigned width = 0, height = 0, bit_depth = 0, colour_type = 0;
};

// The signature and the IHDR chunk that must follow it.
PngHeader read_png_header(const webui::Resource& r) {
    PngHeader h;
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) plus a whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4). Testing the size first keeps every later read, up to byte 25, inside the data.
    // The checksum itself is not verified.
    if (r.size < 33 || std::memcmp(r.data, kSignature, 8) != 0) return h;
    // A chunk's length comes before its type, and an IHDR always holds 13 bytes of data.
    if (big_endian32(r.data + 8) != 13 || std::memcmp(r.data + 12, "IHDR", 4) != 0) return h;
    // The chunk data starts at 8 + 4 + 4 = 16: width, height, then one byte each for depth and
    // colour type.
    h.width = big_endian32(r.data + 16);
    h.height = big_endian32(r.data + 20);
    h.bit_depth = r.data[24];
    h.colour_type = r.data[25];
    h.valid = true;
    return h;
}

// Width and height are filled in before the blocks are walked, so they can be set while valid is
// still false. Callers have to check valid as well.
struct GifInfo {
    bool valid = false;  // well-formed up to its trailer
    unsigned width = 0, height = 0, frames = 0;
    bool frames_inside = true;  // every frame lies within the logical screen
};

// Walks the blocks of a GIF file, counting its image descriptors.
GifInfo read_gif(const webui::Resource& r) {
    GifInfo g;
    const unsigned char* p = r.data;
    const size_t n = r.size;
    // 13 bytes are the version tag (6) and the logical screen descriptor (7), which the reads
    // below rely on.
    if (n < 13 || (std::memcmp(p, "GIF89a", 6) != 0 && std::memcmp(p, "GIF87a", 6) != 0)) return g;
    g.width = little_endian16(p + 6);
    g.height = little_endian16(p + 8);
    // From here on, this is the offset of the next unread byte. It may run past the end on a
    // cut-off file, so each read is preceded by a check against n.
    size_t at = 13;
    // The top bit announces a global colour table, and the low three bits k give 2^(k+1) entries
    // of 3 bytes. With k = 1 that is 3 << 2 = 12 bytes to skip.
    if (p[10] & 0x80) at += 3u << ((p[10] & 7) + 1);
    // Sub-blocks are a length byte followed by that many bytes, ended by a zero length. For 02 4c
    // 01 00 the offset moves by 3 to the zero, then by 1 past it.
    auto skip_sub_blocks = [&]() {
        while (at < n && p[at] != 0) at += p[at] + 1u;
        ++at;
    };
    // Running out of bytes before a trailer leaves the loop with valid still false, which is how a
    // truncated file is told apart.
    while (at < n) {
        const unsigned char kind = p[at++];
        if (kind == 0x3b) {
            g.valid = true;
            return g;
        }
        // Every extension has the same shape, a label and sub-blocks, so the label's value is not
        // needed. Skipping by length keeps data bytes that happen to be 0x2c or 0x3b from being
        // taken for blocks.
        if (kind == 0x21) {
            ++at;  // label
            skip_sub_blocks();
        } else if (kind == 0x2c) {
            // Nine bytes follow the separator: left, top, width and height of two bytes each, then
            // the flags.
            if (at + 9 > n) return g;
            const unsigned x = little_endian16(p + at), y = little_endian16(p + at + 2);
            const unsigned w = little_endian16(p + at + 4), h = little_endian16(p + at + 6);
            // A frame may be smaller than the screen and may touch its edge: on a 16-pixel-wide
            // screen, x = 4 with w = 12 passes and w = 13 does not. The 16-bit values cannot
            // overflow the sum.
            if (x + w > g.width || y + h > g.height) g.frames_inside = false;
            const unsigned char flags = p[at + 8];
            at += 9;
            // A frame's own colour table uses the same size encoding as the global one.
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at;  // LZW code size
            skip_sub_blocks();
            ++g.frames;
        } else {
            // An unknown block has no known length, so the walk cannot go on and the file counts
            // as malformed.
            return g;
        }
    }
    return g;
}

TEST(WebResources, EveryImageHasItsPixelSize) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const webui::Resource* r = webui::find_resource(c.name);
        // Fatal, because the pointer is dereferenced next; the remaining pictures are then not
        // checked in this run.
        ASSERT_NE(r, nullptr);
        if (std::string_view(c.name).ends_with(".gif")) {
            const GifInfo g = read_gif(*r);
            EXPECT_TRUE(g.valid);
            EXPECT_EQ(g.width, c.width);
            EXPECT_EQ(g.height, c.height);
            EXPECT_EQ(g.frames, c.frames);
            EXPECT_TRUE(g.frames_inside);
        } else {
            const PngHeader h = read_png_header(*r);
            // Fatal as well: the fields of a rejected header are zeros and would only add
            // misleading failures.
            ASSERT_TRUE(h.valid);
            EXPECT_EQ(h.width, c.width);
            EXPECT_EQ(h.height, c.height);
            EXPECT_EQ(h.bit_depth, 8u);
            EXPECT_EQ(h.colour_type, 6u);  // RGBA
        }
    }
}

TEST(WebResources, NoImageIsBuiltInThatThePagesDoNotName) {
    // Strings rather than the table's pointers, so that names are compared by content.
    std::set<std::string> named;
    for (const ImageCase& c : kImages) named.insert(c.name);
    for (const webui::Resource* r : webui::all_resources()) {
        const std::string name = r->name;
        if (name.starts_with("images/")) {
            EXPECT_TRUE(named.count(name)) << name;
        }
    }
}

TEST(WebResources, ImageSourcesAndTextFilesOfTheSourceFolderAreAllBuiltIn) {
    ASSERT_TRUE(fs::is_directory(kSources));
    int texts = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kSources)) {
        if (!e.is_regular_file()) continue;
        // Resource names are paths relative to this folder, so the result can be looked up
        // directly.
        const fs::path relative = fs::relative(e.path(), kSources);
        const std::string ext = e.path().extension();
        // Only files directly in images/ come here. An .svg is looked up as .png, and any other
        // file loses its last extension: a generator called indicator.gif.py would stand for
        // images/indicator.gif.
        if (relative.parent_path() == "images") {
            // Drawings become PNG files; generators are named after the file they write.
            const fs::path image =
                ext == ".svg" ? fs::path(relative).replace_extension(".png") : relative.parent_path() / e.path().stem();
            EXPECT_NE(webui::find_resource(image.string()), nullptr) << relative;
        } else if (ext == ".css" || ext == ".js" || (ext == ".html" && relative.parent_path().empty())) {
            const webui::Resource* r = webui::find_resource(relative.string());
            ASSERT_NE(r, nullptr) << relative;
            EXPECT_EQ(r->text(), read_file(e.path())) << relative;
            // Reads one byte past the counted size, so the built-in data must end in a zero that
            // size leaves out.
            EXPECT_EQ(r->data[r->size], 0) << relative;  // readable as a C string too
            ++texts;
        }
    }
    // Without a minimum, a folder holding none of these files would pass the loop unnoticed.
    EXPECT_GE(texts, 2);  // at least the style sheet and gui.js
}

// Needs Debian's packaged script on the machine that runs the test; if it is absent, the
// comparison is against an empty string and fails.
TEST(WebResources, PrototypeIsDebiansCopy) {
    const webui::Resource& r = webui::get_resource("js/prototype.js");
    EXPECT_EQ(r.text(), read_file("/usr/share/javascript/prototype/prototype.js"));
    EXPECT_NE(r.text().find("Version: '1.7.3'"), std::string_view::npos);
}

TEST(WebResources, LookupOfAnUnknownNameFindsNothing) {
    EXPECT_EQ(webui::find_resource("images/missing.png"), nullptr);
    EXPECT_EQ(webui::find_resource("/css/style.css"), nullptr);  // names carry no leading slash
    EXPECT_EQ(webui::find_resource(""), nullptr);
    // The two lookups differ on a missing name: find_resource gives null, get_resource throws.
    EXPECT_THROW(webui::get_resource("nothing.html"), error);
}

TEST(WebStyleSheet, HasTheClassesThePagesWrite) {
    const std::string css(webui::get_resource("css/style.css").text());
    const char* classes[] = {
        // layout
        "page-container", "page-header-wrapper", "page-header", "page-nav-header", "top-logo", "tabs", "selected",
        "page-content-wrapper", "page-content", "page-footer-wrapper", "page-footer", "terms", "copyright",
        // header pictures
        "install_upgrade_product", "add_remove_components", "update_components", "repair_products", "uninstall_patch",
        "uninstall_product", "login",
        // messages and notes
        "msg-error", "msg-warning", "msg-success", "note", "note-ok", "note-error", "note-wait", "note-simple",
        "progress-indicator",
        // summary
        "tools-block", "tools-list", "tools-item", "tool-block", "tool-icon", "tool-name", "tool-info", "disabled",
        "product_summary", "product", "status", "version",
        // forms
        "label", "field-name", "field-value", "field-small", "required", "form-error", "form-error-description",
        "button-container", "chbox", "radio",
        // component tree
        "components_list", "heading", "hide", "expanded", "collapsed", "plus-minus", "installed", "not-installed",
        "partly-installed", "updates_available", "undo", "to-undo", "l-dropdowns", "dropdown-box", "dropdown-heading",
        "dropdown-content", "dropdown-list", "dropdown-item", "dropdown-box-expanded",
        // progress
        "progress", "gauge", "bar-filled", "bar-empty"};
    for (const char* c : classes) {
        // The lookahead demands that the class name end here, so .note-ok does not count as .note,
        // nor .product_summary as .product.
        const std::regex selector("\\." + std::string(c) + "(?![-_a-zA-Z0-9])");
        EXPECT_TRUE(std::regex_search(css, selector)) << c;
    }
}

TEST(WebStyleSheet, HasTheColoursOfItsBoxesAndLinks) {
    const std::string css(webui::get_resource("css/style.css").text());
    // [^}]* keeps a match inside one rule's braces. Spacing and the order of the properties are
    // matched as written, so merely reformatting the style sheet can fail these patterns.
    const std::pair<const char*, const char*> rules[] = {
        {"\\.msg-error \\{[^}]*background: #f4b3b3;[^}]*animation:", "error box"},
        {"\\.msg-warning \\{[^}]*background: #fdd896;", "warning box"},
        {"\\.msg-success \\{[^}]*background: #bcdf94;", "success box"},
        {"\\.msg-success \\{ margin: 0 0 12px; padding: 10px;", "box spacing"},
        {"\\ba \\{ color: #2498e3;", "link"},
        {"a:hover \\{ color: #188dd9;", "link on hover"},
        {"font: normal 13px/1\\.4 ", "base font"},
    };
    for (const auto& [pattern, what] : rules) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(css, m, std::regex(pattern))) << what;
    }
}

TEST(WebStyleSheet, ReachesNothingOutsideTheServer) {
    const std::string css(webui::get_resource("css/style.css").text());
    EXPECT_EQ(css.find("@import"), std::string::npos);
    // Catches absolute and scheme-less addresses alike, anywhere in the text, comments included.
    EXPECT_EQ(css.find("//"), std::string::npos);
    const std::regex url("url\\(([^)]*)\\)");
    int urls = 0;
    // The iterator refers to both the text and the pattern, so both are named variables that
    // outlive the loop.
    for (std::sregex_iterator it(css.begin(), css.end(), url), end; it != end; ++it) {
        std::string target = (*it)[1];
        ASSERT_TRUE(target.starts_with("../")) << target;  // relative to /css/
        // Dropping the three characters of "../" turns ../images/ok.png into the resource name
        // images/ok.png.
        EXPECT_NE(webui::find_resource(target.substr(3)), nullptr) << target;
        ++urls;
    }
    // Guards against the pattern matching little or nothing, which would let the loop pass without
    // checking.
    EXPECT_GT(urls, 20);
}

// Searches the script's text without running it, so the names, parameters and spacing must match
// exactly.
TEST(WebPageScript, DefinesTheTwoSwitches) {
    const std::string js(webui::get_resource("js/gui.js").text());
    EXPECT_NE(js.find("function doOnOff(control, id)"), std::string::npos);
    EXPECT_NE(js.find("function doRevOnOff(control, id)"), std::string::npos);
}

}  // namespace
