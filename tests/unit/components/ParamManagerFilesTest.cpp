/*
 * Checks the files that ParamManager writes: the options file of saveTo(), with a section per
 * product, and the export files of exportToFiles(), whose paths come from the products. Settings
 * are loaded from XML or added as ready objects, then given values, and the written text is
 * compared exactly, along with file modes and log lines. One test reads the options file back
 * through Options to prove that the escaping can be undone. Export files last as long as their
 * manager, which the final test shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/ParamsTestSupport.h"
#include "driver/Options.h"
#include "inventory/BuildsTestSupport.h"

namespace {

// Reads in binary mode, so line ends come back as written. A file that cannot be opened gives an
// empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Uses lstat, so a symbolic link is reported as a link and not as its target. The result includes
// the file type bits, and 0 means that the path could not be examined.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode;
}

class SettingsFiles : public ::testing::Test {
protected:
    std::shared_ptr<Param> add(std::shared_ptr<Param> param) {
        manager.params_for_tests().push_back(param);
        return param;
    }

    // The root element belongs to its document, so the documents are kept for the life of the
    // fixture. Holding them by pointer keeps their addresses stable when the vector grows.
    void loadXml(QzComponent* c, const std::string& xml) {
        documents.push_back(std::make_unique<TiXmlDocument>());
        documents.back()->Parse(xml.c_str());
        manager.loadSettings(c, documents.back()->RootElement());
    }

    std::string optionsPath() const { return scratch.path + "/options.ini"; }

    buildstest::LogLines log;
    pkgtest::ScratchDir scratch;
    paramtest::Components components;
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
    // Declared last and so destroyed first, while the components and documents that its settings
    // were loaded from still exist.
    ParamManager manager;
};

TEST_F(SettingsFiles, OptionsFileHoldsTheRegularValuesOfNewComponents) {
    QzComponent* b = components.make("b");
    QzComponent* a = components.make("a");
    QzComponent* installed = components.make("c", "", true);
    loadXml(b, "<settings><setting id='quote' type='string'/></settings>");
    loadXml(a, R"(<settings>
        <setting id='letter' type='string'/>
        <setting id='pw' type='password'/>
        <setting id='token' type='string' behaviour='secure'/>
        <setting id='only-default' type='string' default-value='d'/>
        <setting id='flag' type='boolean'><setting id='inner' type='string'/></setting>
        <setting id='note' type='static-text'/>
        <setting id='hid' type='hidden'/>
      </settings>)");
    loadXml(installed, "<settings><setting id='old' type='string'/></settings>");
    // Searches the manager's own list; a setting nested in another is reached through getBranch(),
    // as for inner below. An unknown id throws, so a mistyped one cannot pass unnoticed.
    auto top = [&](const std::string& id) {
        for (const auto& p : manager.getParams())
            if (p->getId() == id) return p;
        throw std::runtime_error("no " + id);
    };
    top("quote")->setValue("say \"hi\"\\\t");
    top("letter")->setValue("\xc3\xa9");
    top("pw")->setValue("pw-value");
    top("token")->setValue("token-value");
    top("flag")->setValue("false");
    // The value sits in the "true" branch while flag is "false", so it must not be written.
    std::dynamic_pointer_cast<SubParams>(top("flag"))->getBranch("true")[0]->setValue("unreached");
    top("note")->setValue("n");
    top("hid")->setValue("h");

    manager.saveTo(optionsPath());
    // Sections are sorted by product, although b was loaded first. Left out are the password, the
    // secure, static-text and hidden settings, the setting with nothing but a default, and the
    // installed product c. Quotes and backslashes get a backslash, and other special bytes become
    // hexadecimal escapes: the tab is written as \x09 and the two bytes of the accented letter as
    // \xc3\xa9.
    EXPECT_EQ(read_file(optionsPath()),
              "[a]\n"
              "letter=\"\\xc3\\xa9\"\n"
              "flag=\"false\"\n"
              "\n\n\n"
              "[b]\n"
              "quote=\"say \\\"hi\\\"\\\\\\x09\"\n"
              "\n\n\n");
    EXPECT_EQ(mode_of(optionsPath()) & 0777, 0600u);
}

TEST_F(SettingsFiles, OtherProductsKeepTheirSections) {
    // The old sections are deliberately out of order, to show that kept sections are sorted
    // together with new ones. The section of mine is replaced as a whole, so stale disappears.
    std::ofstream(optionsPath()) << "[zeta]\nkept=\"z\"\n\n\n\n[mine]\nstale=\"old\"\n\n\n\n[alpha]\nalso=\"a\"\n";
    QzComponent* mine = components.make("mine");
    loadXml(mine, "<settings><setting id='fresh' type='string'/></settings>");
    manager.getParams()[0]->setValue("new");
    // Products loaded without a setting the run could change: installed, or not to be installed.
    loadXml(components.make("zeta", "", true), "<settings><setting id='kept' type='string'/></settings>");
    QzComponent* listed = components.make("alpha");
    listed->request = QzComponent::REQ_LEAVE;
    loadXml(listed, "<settings><setting id='also' type='string'/></settings>");
    manager.saveTo(optionsPath());
    EXPECT_EQ(read_file(optionsPath()),
              "[alpha]\nalso=\"a\"\n\n\n\n[mine]\nfresh=\"new\"\n\n\n\n[zeta]\nkept=\"z\"\n\n\n\n");
}

TEST_F(SettingsFiles, NothingToSaveLeavesAnEmptyFile) {
    std::ofstream(optionsPath()) << "[p]\nold=\"1\"\n";
    // The product is part of this run, so its old section is not kept as other products' are, and
    // x has no value that could replace it.
    loadXml(components.make("p"), "<settings><setting id='x' type='string'/></settings>");
    manager.saveTo(optionsPath());
    EXPECT_EQ(read_file(optionsPath()), "");
    EXPECT_TRUE(log.has("ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump"));
}

TEST_F(SettingsFiles, EveryByteAndSettingIdReadsBackUnchanged) {
    std::string everyByte;
    // Starts with the zero byte, so a value handled as a C string would be cut to nothing.
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    // The ids and values resemble the syntax of the file itself: a section header, an equals sign,
    // a hash, line ends, and a backslash with x that no hexadecimal digits follow.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"all-bytes", everyByte},
        {"9starts_with_digit", "text with blanks  and # hash"},
        {"_under", "\"quoted\" \\ back\\xzz"},
        {"x", ""},
        {"-lead", "="},
        {"42", "[section]"},
        {"crlf", "line\r\nnext\n"},
        {"utf-8", "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9"},
    };
    QzComponent* c = components.make("prod");
    for (const auto& [id, value] : values) {
        auto param = std::make_shared<ParamString>(c, id);
        ASSERT_TRUE(param->setValue(value));
        manager.params_for_tests().push_back(param);
    }
    manager.saveTo(optionsPath());
    Options options;
    options.readComponentSettings(optionsPath());
    // Compared as maps, so the order of the settings in the file does not matter here.
    std::map<std::string, std::string> expected(values.begin(), values.end());
    EXPECT_EQ(options.componentSettings["prod"], expected);
}

TEST_F(SettingsFiles, WriteAndRenameFailuresAreErrors) {
    loadXml(components.make("p"), "<settings><setting id='x' type='string'/></settings>");
    manager.getParams()[0]->setValue("v");
    // No directory to write into; a directory where the file should go.
    EXPECT_THROW(manager.saveTo(scratch.path + "/missing/options.ini"), error);
    std::filesystem::create_directory(optionsPath());
    EXPECT_THROW(manager.saveTo(optionsPath()), error);
    // The one entry is the directory created above; a second would be a leftover of the failed
    // save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path), {}), 1) << "a temporary file is left";
}

TEST_F(SettingsFiles, ExportWritesEachProductsValuesSecretsIncluded) {
    const std::string first = scratch.path + "/first.conf";
    const std::string second = scratch.path + "/second.conf";
    loadXml(components.make("one", first), R"(<settings>
        <setting id='host' type='host-name'/>
        <setting id='pw' type='password' behaviour='secure'/>
        <setting id='unset' type='string' default-value='d'/>
      </settings>)");
    loadXml(components.make("two", second), "<settings><setting id='path' type='path' exists='no'/></settings>");
    loadXml(components.make("none"), "<settings><setting id='n' type='string'/></settings>");
    // The indexes follow the loading order: host, pw, unset, path, n.
    manager.getParams()[0]->setValue("db.example.com");
    manager.getParams()[1]->setValue("s\xc3\xa9\"cret");
    manager.getParams()[3]->setValue("/srv/x/");
    manager.getParams()[4]->setValue("nowhere");

    manager.exportToFiles();
    // The password is exported, unlike in the options file, while the setting with just a default
    // is not. The path below loses its trailing slash.
    EXPECT_EQ(read_file(first), "host=\"db.example.com\"\npw=\"s\\xc3\\xa9\\\"cret\"\n");
    EXPECT_EQ(read_file(second), "path=\"/srv/x\"\n");
    EXPECT_EQ(mode_of(first) & 0777, 0600u);
    EXPECT_EQ(manager.getExportedFiles(), (std::vector<std::string>{first, second}));
    // The search is for the tail of the password, which reads the same whether or not the bytes
    // before it are escaped.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("cret"), std::string::npos) << line;
}

TEST_F(SettingsFiles, ExportNeverWritesThroughALink) {
    const std::string target = scratch.file("victim", "untouched");
    const std::string path = scratch.path + "/export.conf";
    std::filesystem::create_symlink(target, path);
    loadXml(components.make("p", path), "<settings><setting id='a' type='string'/></settings>");
    manager.getParams()[0]->setValue("v");
    manager.exportToFiles();
    EXPECT_EQ(read_file(target), "untouched");
    // The link itself has been replaced by a regular file; mode_of() does not follow links, so a
    // remaining link would fail here.
    EXPECT_TRUE(S_ISREG(mode_of(path)));
    EXPECT_EQ(read_file(path), "a=\"v\"\n");
}

TEST_F(SettingsFiles, ExportToADirectoryIsRefusedAndLeftAlone) {
    const std::string dir = scratch.path + "/dir";
    std::filesystem::create_directory(dir);
    loadXml(components.make("p", dir), "<settings><setting id='a' type='string'/></settings>");
    manager.getParams()[0]->setValue("v");
    // The refusal is logged and does not throw, and the path is not counted among the exported
    // files.
    manager.exportToFiles();
    EXPECT_TRUE(log.has("ERROR: can't rewrite non-regular file " + dir));
    EXPECT_TRUE(manager.getExportedFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(SettingsFiles, ExportPathThatCannotBeOpenedLosesItsLinesQuietly) {
    const std::string missing = scratch.path + "/no-such-dir/p.conf";
    loadXml(components.make("p", missing), "<settings><setting id='a' type='string'/></settings>");
    loadXml(components.make("q", ""), "<settings><setting id='b' type='string'/></settings>");
    manager.getParams()[0]->setValue("v");
    manager.getParams()[1]->setValue("w");
    // At level 1 even the lost export leaves no line. The log is cleared afterwards to remove what
    // loading wrote.
    Log::fileLevel = 1;
    log.clear();
    manager.exportToFiles();
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_TRUE(manager.getExportedFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.path + "/no-such-dir"));
}

TEST_F(SettingsFiles, LogLinesCarryTheirLevels) {
    const std::string dir = scratch.path + "/dir";
    std::filesystem::create_directory(dir);
    QzComponent* orphan = components.make("");
    const auto saveNothing = [&] { manager.saveTo(optionsPath()); };
    struct Case {
        std::function<void()> setUp;
        std::function<void()> action;
        int level;
        std::string line;
    };
    // The cases share one manager and depend on their order. The first needs a manager without
    // settings, the next two each load a setting and reach it with back(), and the last exports
    // the value that the third one set.
    for (const Case& c : std::vector<Case>{
             {[] {}, saveNothing, 3, "ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump"},
             {[&] { loadXml(orphan, "<settings><setting id='lost' type='string'/></settings>"); },
              [&] {
                  manager.getParams().back()->setValue("v");
                  manager.saveTo(optionsPath());
              },
              0, "ERROR: ParamManager: param lost without product ID"},
             {[&] { loadXml(components.make("d", dir), "<settings><setting id='a' type='string'/></settings>"); },
              [&] {
                  manager.getParams().back()->setValue("v");
                  manager.exportToFiles();
              },
              0, "ERROR: can't rewrite non-regular file " + dir},
             {[] {}, [&] { manager.exportToFiles(); }, 3, "DEBUG: export to file param a=\"v\""},
         }) {
        SCOPED_TRACE(c.line);
        c.setUp();
        log.expectWrittenAtLevel(c.level, c.line, c.action);
    }
}

TEST(SettingsExportLifetime, ExportFilesGoWithTheOwner) {
    pkgtest::ScratchDir scratch;
    paramtest::Components components;
    const std::string path = scratch.path + "/p.conf";
    {
        // The inner scope ends the manager within the test, which the fixture's member could not
        // do. The file must exist before that point and be gone after it, when current is null
        // too.
        ParamManager manager;
        auto param = std::make_shared<ParamString>(components.make("p", path), "a");
        param->setValue("v");
        manager.params_for_tests().push_back(param);
        manager.exportToFiles();
        ASSERT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ParamManager::current, nullptr);
}

}  // namespace
