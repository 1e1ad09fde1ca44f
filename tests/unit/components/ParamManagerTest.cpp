/*
 * Checks how settings XML becomes a tree of typed parameters, how visitors walk that tree, and how
 * options, defaults and limits act on it. The Settings fixture parses a text, hands its root
 * element to one ParamManager on behalf of a fresh component, and then inspects the tree or the
 * recorded walk. Repeated loads add to the same manager, so several components can be set against
 * each other. Option values and the message locale are shared by the whole process and are put
 * back after a test. The last test drives the manager through build descriptions instead of bare
 * settings.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/ComponentsTestSupport.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/ParamsTestSupport.h"
#include "driver/Options.h"
#include "inventory/BuildsTestSupport.h"
#include "messages/Messages.h"

namespace {

// Records a walk as one text per call.
class Recorder : public ParamManager::Visitor {
public:
    void begin() override { calls.push_back("begin"); }
    void visit(std::shared_ptr<Param> p) override { calls.push_back("visit " + p->getId()); }
    void enterSubParams(std::shared_ptr<SubParams> p) override { calls.push_back("enter " + p->getId()); }
    // The branch name follows the id after a colon, and leaving calls repeat the entering text
    // behind a slash. A walk can therefore be compared with a plain list in which "branch e:x" and
    // "/branch e:x" form a pair.
    void enterBranch(std::shared_ptr<SubParams> p, const std::string& b) override {
        calls.push_back("branch " + p->getId() + ":" + b);
    }
    void leaveBranch(std::shared_ptr<SubParams> p, const std::string& b) override {
        calls.push_back("/branch " + p->getId() + ":" + b);
    }
    void leaveSubParams(std::shared_ptr<SubParams> p) override { calls.push_back("/enter " + p->getId()); }
    void end() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

// Fixture for tests that load settings XML directly. Nested settings are reached from a top-level
// one by casting it to SubParams or ParamEnum and asking for a branch.
class Settings : public ::testing::Test {
protected:
    // Both the option map and the locale outlive the fixture object. Without this reset, the
    // options of one test would be applied to the equally named product "p" of the next, and
    // expected texts would depend on the order of tests.
    ~Settings() override {
        OptionValues::instance().componentSettings.clear();
        Messages::setLocale("en_US");
    }

    // Loads the settings element into the manager for a new component of the product.
    QzComponent* load(const std::string& xml, const std::string& product = "p", bool installed = false) {
        QzComponent* c = components.make(product, "", installed);
        // The parsed document is kept until the fixture goes away, so an element the manager might
        // still refer to stays valid for the whole test and not just for this call.
        documents.push_back(std::make_unique<TiXmlDocument>());
        documents.back()->Parse(xml.c_str());
        if (!documents.back()->RootElement()) ADD_FAILURE() << "bad XML " << xml;
        manager.loadSettings(c, documents.back()->RootElement());
        return c;
    }

    // The error text of loading the settings, or "" when they load.
    std::string loadError(const std::string& xml) {
        // Definition faults arrive as two unrelated exception types, one from the program and one
        // from the XML binding, and both are reduced to their text. An exception of another type
        // passes through and fails the test.
        try {
            load(xml);
        } catch (const error& e) {
            return e.getText();
        } catch (const tinybind::err& e) {
            return e.text;
        }
        return "";
    }

    // Looks at the top-level list alone and returns the first match. After two loads that both
    // define 'a', the earlier one is found. A missing id fails the test and yields null.
    std::shared_ptr<Param> top(const std::string& id) {
        for (const auto& p : manager.getParams())
            if (p->getId() == id) return p;
        ADD_FAILURE() << "no setting " << id;
        return nullptr;
    }

    // A null start walks from the first setting. With a start given, the walk begins at that
    // setting and carries on to the end of the tree.
    std::vector<std::string> walk(std::shared_ptr<Param> start = nullptr, bool editable = false) {
        Recorder r;
        manager.accept(r, start, editable);
        return r.calls;
    }

    buildstest::LogLines log;
    paramtest::Components components;
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
    // Declared last and so destroyed first, while the components and XML documents it was loaded
    // from still exist.
    ParamManager manager;
};

TEST_F(Settings, DefinitionsBuildTheTypedTree) {
    load(R"(<settings>
        <setting id='db-host' type='host-name' behaviour='regular' default-value='localhost.example.com'>
          <name>Host</name><name lang='de_DE'>Rechner</name><error-message>Bad host</error-message>
        </setting>
        <!-- a comment -->
        <setting id='ssl' type='boolean'>
          <setting id='cert' type='path' exists='no'/>
          <group><description>inner</description><setting id='deep' type='string'/></group>
        </setting>
        <setting id='engine' type='enum'>
          <choice id='my'><name>MySQL</name><setting id='port' type='integer' min='1' max='65535'/></choice>
          <choice id='pg'><name>PostgreSQL</name></choice>
          <setting id='ignored' type='string'/>
        </setting>
        <setting id='pw' type='password' behaviour='secure' min-length='8'/>
        <setting id='empty-default' type='string' default-value=''/>
      </settings>)");
    std::vector<std::string> ids;
    for (const auto& p : manager.getParams()) ids.push_back(p->getId() + ":" + p->getType());
    // The list keeps document order. The XML comment leaves no entry, and nested settings such as
    // 'cert' and 'port' are absent because they belong to their parent's branches.
    EXPECT_EQ(ids, (std::vector<std::string>{"db-host:host-name", "ssl:boolean", "engine:enum", "pw:password",
                                             "empty-default:string"}));
    EXPECT_EQ(top("db-host")->getName(), "Host");
    EXPECT_EQ(top("db-host")->getErrorMessage(), "Bad host");
    EXPECT_EQ(top("db-host")->getDefault(), "localhost.example.com");
    EXPECT_EQ(top("pw")->getBehaviour(), Param::BEHAVIOUR_SECURE);
    // An empty default-value attribute still counts as a default. Only leaving the attribute out,
    // as 'pw' does, means there is none.
    EXPECT_TRUE(top("empty-default")->hasDefault());
    EXPECT_FALSE(top("pw")->hasDefault());

    // Settings nested directly in a boolean are filed under the single branch "true". There is no
    // "false" branch, so a value of false leads to no nested settings.
    auto ssl = std::dynamic_pointer_cast<SubParams>(top("ssl"));
    ASSERT_EQ(ssl->getBranchNames(), std::vector<std::string>{"true"});
    const auto nested = ssl->getBranch("true");
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0]->getId(), "cert");
    // A group takes one place in the list as a parameter of its own with a fixed id. Its members
    // sit in a branch whose name is the empty text, which is how 'deep' is reached.
    EXPECT_EQ(nested[1]->getId(), "__SUBGROUP");
    EXPECT_EQ(std::dynamic_pointer_cast<SubParams>(nested[1])->getBranch("")[0]->getId(), "deep");

    auto engine = std::dynamic_pointer_cast<ParamEnum>(top("engine"));
    EXPECT_EQ(engine->getChoices(), (ParamEnum::choices_t{{"my", "MySQL"}, {"pg", "PostgreSQL"}}));
    // Both choices are offered, but a branch exists just for 'my', the one that holds a setting.
    // The setting placed beside the choices creates no branch either.
    EXPECT_EQ(engine->getBranchNames(), std::vector<std::string>{"my"});
    EXPECT_EQ(engine->getBranch("my")[0]->getType(), "integer");
}

TEST_F(Settings, IdsNeedNotBeUnique) {
    load("<settings/>");
    EXPECT_TRUE(manager.getParams().empty());
    load("<settings><group/><group/><setting id='a' type='string'/></settings>");
    load("<settings><setting id='a' type='integer'/></settings>", "q");
    std::vector<std::string> ids;
    for (const auto& p : manager.getParams()) ids.push_back(p->getId() + ":" + p->getType());
    // Two groups share one id, and 'a' appears twice with different types because the second load
    // appended its setting for product "q". An id alone therefore does not identify a parameter.
    EXPECT_EQ(ids, (std::vector<std::string>{"__SUBGROUP:__group_no_type__doh1Oolo__",
                                             "__SUBGROUP:__group_no_type__doh1Oolo__", "a:string", "a:integer"}));
    // Groups answer with fixed marker texts for name and message instead of empty ones.
    EXPECT_EQ(manager.getParams()[0]->getName(), "__group_cant_have_name__");
    EXPECT_EQ(manager.getParams()[0]->getErrorMessage(), "__group_cant_have_errmsg__");
}

TEST_F(Settings, DefinitionFaultsNameWhatIsWrong) {
    // Some rows pin an order or a boundary. The id 'a.b' comes with an unknown type, yet the id is
    // what gets reported, so it is checked first. Type and behaviour names are case-sensitive.
    // Columns count from 1: "<settings>" takes 10 characters, so the setting starts at column 11,
    // and its 30-character start tag puts <name> at column 41. An empty read-setting-value is
    // accepted, while an empty name is not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<settings><description>x</description></settings>", "Unsupported tag <description> in config.\n"},
        {"<settings><setting id='a.b' type='nonsense'/></settings>",
         "ERROR: invalid '<setting id=' in config: 'a.b'\n"},
        {"<settings><setting id='' type='string'/></settings>", "ERROR: invalid '<setting id=' in config: ''\n"},
        {"<settings><setting id='a&#10;b' type='string'/></settings>",
         "ERROR: invalid '<setting id=' in config: 'a\nb'\n"},
        {"<settings><setting id='a' type='Integer'/></settings>", "Unsupported 'setting type' in config: Integer\n"},
        {"<settings><setting id='a' type='string' behaviour='Secure'/></settings>",
         "Unsupported attribute 'behaviour' value Secure\n"},
        {"<settings><setting id='a' type='path'/></settings>",
         "There is no attribute 'exists' in element setting (row:1 col:11)"},
        {"<settings><setting id='a' type='path' exists='1'/></settings>",
         "There is incorrect boolean attribute 'exists' in element setting (row:1 col:11). Must be 'true' or 'false'."},
        {"<settings><setting id='a' type='string' behaviour='detectable'/></settings>",
         "There is no child element 'read-setting-value' in tag 'setting'"},
        {"<settings><setting id='a' type='string'><name/></setting></settings>",
         "Text node not found in element 'name' (row:1 col:41)"},
        {"<settings><setting id='a' type='string' behaviour='detectable'><read-setting-value/></setting></settings>",
         ""},
        {"<settings><setting id='a' type='string' behaviour='detectable' lock='true'>"
         "<read-setting-value>cat <file/> | cut</read-setting-value></setting></settings>",
         ""},
    };
    for (const auto& [xml, text] : cases) EXPECT_EQ(loadError(xml), text) << xml;
    for (const char* xml : {"<settings><foo/></settings>", "<settings><setting id='a' type='x'/></settings>"}) {
        try {
            load(xml);
            ADD_FAILURE() << "no error: " << xml;
        } catch (const error& e) {
            // The text reaches the user, but these four numbers classify the fault. An unsupported
            // tag and an unsupported type must carry the same set.
            EXPECT_EQ((std::vector<int>{e.e_class, e.e_rep, e.e_sys, e.e_supp}), (std::vector<int>{1, 1, 1, 3})) << xml;
        }
    }
}

TEST_F(Settings, LocalizedTextFollowsTheCatalogLanguage) {
    const std::string xml =
        "<settings><setting id='a' type='string'><name>plain</name><name lang='en_US'>english</name>"
        "<name lang='de_DE'>deutsch</name></setting></settings>";
    // A name in the current language wins over the unlabelled one. French has no entry of its own,
    // so it falls back to "plain".
    for (const auto& [locale, name] : std::vector<std::pair<std::string, std::string>>{
             {"de_DE.UTF-8", "deutsch"}, {"fr_FR.UTF-8", "plain"}, {"en_US", "english"}}) {
        Messages::setLocale(locale);
        if (Messages().getLocale() != locale) continue;  // a locale the catalogs do not offer
        load(xml);
        // Each round adds another setting 'a' to the same manager, so the newest is at the back.
        // Looking it up by id would return the one from the first round, with its old language.
        EXPECT_EQ(manager.getParams().back()->getName(), name) << locale;
    }
}

TEST_F(Settings, WalkFollowsTheChosenBranches) {
    load(R"(<settings>
        <setting id='flag' type='boolean'><setting id='a' type='string'/><setting id='b' type='string'/></setting>
        <setting id='e' type='enum'><choice id='x'><setting id='ex' type='string'/></choice>
          <choice id='y'><setting id='ey' type='string'/></choice></setting>
        <setting id='last' type='string'/>
      </settings>)");
    const std::vector<std::string> unset = {
        "begin",       "visit flag",  "enter flag", "branch flag:true", "visit a",  "visit b",     "/branch flag:true",
        "/enter flag", "visit e",     "enter e",    "branch e:x",       "visit ex", "/branch e:x", "branch e:y",
        "visit ey",    "/branch e:y", "/enter e",   "visit last",       "end"};
    // While 'flag' and 'e' have no value, the walk goes through all their branches, including both
    // choices of the enum, since none has been ruled out yet.
    EXPECT_EQ(walk(), unset);

    top("flag")->setValue("true");
    top("e")->setValue("y");
    auto b = std::dynamic_pointer_cast<SubParams>(top("flag"))->getBranch("true")[1];
    // Starting at 'b' gives no enter calls for the parents around it, yet their leave calls still
    // come: "/branch flag:true", then "/enter flag". A visitor that keeps a stack must cope with
    // leaving levels it never entered. Of the enum, just the chosen 'y' is walked now.
    EXPECT_EQ(walk(b),
              (std::vector<std::string>{"begin", "visit b", "/branch flag:true", "/enter flag", "visit e", "enter e",
                                        "branch e:y", "visit ey", "/branch e:y", "/enter e", "visit last", "end"}));
    // With 'flag' false, 'b' no longer lies on the walked path. The start is never met, so nothing
    // is visited between begin and end.
    top("flag")->setValue("false");
    EXPECT_EQ(walk(b), (std::vector<std::string>{"begin", "end"}));
    auto e = std::dynamic_pointer_cast<ParamEnum>(top("e"));
    // Choice 'z' has no nested settings. A parent whose value has no branch is still entered and
    // left, with no branch calls in between, as 'flag' also shows.
    e->setChoices({{"x", ""}, {"y", ""}, {"z", ""}});
    e->setValue("z");
    EXPECT_EQ(walk(), (std::vector<std::string>{"begin", "visit flag", "enter flag", "/enter flag", "visit e",
                                                "enter e", "/enter e", "visit last", "end"}));
}

TEST_F(Settings, EditableWalkSkipsInstalledAndUnselectedComponents) {
    load("<settings><setting id='new' type='string'/></settings>");
    load("<settings><setting id='old' type='string'/></settings>", "q", true);
    QzComponent* left = load("<settings><setting id='left' type='string'/></settings>", "r");
    // The request changes after the settings were loaded, so the walk has to consult the
    // component's current state and not what held at load time.
    left->request = QzComponent::REQ_LEAVE;
    EXPECT_EQ(walk(nullptr, true), (std::vector<std::string>{"begin", "visit new", "end"}));
}

TEST_F(Settings, OptionsSetValuesAndEveryRefusalIsReportedAtOnce) {
    load(R"(<settings>
        <setting id='count' type='integer'><error-message>Not a number</error-message></setting>
        <setting id='host' type='host-name'><error-message>Not a host</error-message></setting>
        <setting id='flag' type='boolean'><setting id='inner' type='string'/></setting>
        <setting id='off' type='boolean'><setting id='unreached' type='string'/></setting>
        <setting id='name' type='string'/>
        <setting id='note' type='static-text'/>
      </settings>)");
    load("<settings><setting id='fixed' type='string'/></settings>", "q", true);
    // As "--select-product-id p --set-option ..." hands them over.
    for (const char* line :
         {"count=many", "host=db:3306", "flag=yes", "inner=in", "off=no", "unreached=u", "name=\"n\"", "note=x"})
        Options::instance().setComponentOption("p", line);
    Options::instance().setComponentOption("q", "fixed=f");
    try {
        manager.loadFromOptions();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ((std::vector<int>{e.e_class, e.e_rep, e.e_sys, e.e_supp}), (std::vector<int>{2, 1, 1, 1}));
        // Both refusals are gathered into one entry, in the order of the settings. Each joins the
        // setting's own error message with a hint for its type.
        ASSERT_EQ(e.lines.size(), 1u);
        EXPECT_EQ(e.lines[0],
                  "Unable to apply the setting 'count' because of incorrect value ('many'): Not a number. "
                  "Specify a whole number.\n"
                  "Unable to apply the setting 'host' because of incorrect value ('db:3306'): Not a host. "
                  "Specify a valid host name, for example, host.example.com\n");
    }
    // The refusals do not stop the run: settings declared after the refused ones still receive
    // their values.
    EXPECT_EQ(top("name")->getValue(), "n");
    EXPECT_EQ(top("flag")->getValue(), "true");
    EXPECT_EQ(std::dynamic_pointer_cast<SubParams>(top("flag"))->getBranch("true")[0]->getValue(), "in");
    EXPECT_EQ(top("off")->getValue(), "false");
    // An option for a setting in a closed branch is passed over without an error. The same goes
    // for the static text below and for the setting of an installed component, which leaves a log
    // line.
    EXPECT_FALSE(std::dynamic_pointer_cast<SubParams>(top("off"))->getBranch("true")[0]->isSet());
    EXPECT_FALSE(top("note")->isSet());
    EXPECT_FALSE(top("fixed")->isSet());
    EXPECT_TRUE(log.has("DEBUG: ParamLoader: skip of set read-only option: [q][fixed]=f"));
}

TEST_F(Settings, LogLinesCarryTheirLevels) {
    Messages::setLocale("en_US");
    load(R"(<settings>
        <setting id='n' type='integer'><error-message>Bad</error-message></setting>
        <setting id='flag' type='boolean'><setting id='in' type='string'/></setting>
        <setting id='dir' type='path' exists='no'/>
      </settings>)");
    load("<settings><setting id='fixed' type='string'/></settings>", "q", true);
    Options::instance().setComponentOption("p", "n=x");
    Options::instance().setComponentOption("q", "fixed=f");
    // The option n=x is refused on each run, so loadFromOptions throws. The error is dropped here
    // because these cases look at the log lines written on the way.
    const auto options = [&] {
        try {
            manager.loadFromOptions();
        } catch (const error&) {
        }
    };
    const auto define = [&] { load("<settings><setting id='more' type='string'><name>m</name></setting></settings>"); };
    struct Case {
        // Kept as a function so that the log helper decides when it runs. Several cases repeat the
        // same action to look for different lines.
        std::function<void()> action;
        int level;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {[&] { top("n")->is_readonly(); }, 3, "Param::is_readonly: n return false"},
             {[&] { top("fixed")->is_readonly(); }, 3, "Param::is_readonly: fixed return true"},
             {[&] { std::dynamic_pointer_cast<SubParams>(top("flag"))->getBranch("true"); }, 3,
              "DEBUG: SubParams::getBranch: br=true, param ID flag"},
             {[&] { top("dir")->setValue("/a:b"); }, 3,
              "DEBUG: The regular expression ^/[[:alnum:]_[:blank:]()\\\\/-]+$ did not match the pattern /a:b"},
             {options, 3, "ParamManager::ParamLoader::visit: entry"},
             {options, 2, "DEBUG: ParamLoader: set component from option: [p][n]=x"},
             {options, 2, "DEBUG: ParamLoader: skip of set read-only option: [q][fixed]=f"},
             {options, 3, "DEBUG: ParamLoader: Set param error: Bad. Specify a whole number."},
             {define, 3, "ParamManager::create: push back more"},
             {define, 3, "DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=en_US"},
         }) {
        SCOPED_TRACE(c.line);
        log.expectWrittenAtLevel(c.level, c.line, c.action);
    }
}

TEST_F(Settings, SettingWithoutProductStopsTheOptions) {
    load("<settings><setting id='a' type='string'/></settings>", "");
    try {
        // Loading the definition succeeds. The fault surfaces when options are applied, and its
        // class 3 differs from the class 2 used for refused values.
        manager.loadFromOptions();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
        // Matches the part of the text before the number, so edits that move code within the
        // source do not break the test.
        EXPECT_NE(e.getText().find(" ParamManager, line "), std::string::npos) << e.getText();
    }
}

TEST_F(Settings, SecretValuesNeverReachLogOrError) {
    load(R"(<settings>
        <setting id='admin' type='password' min-length='20'><error-message>Weak</error-message></setting>
        <setting id='token' type='string' behaviour='secure' regex='^[0-9]+$'/>
      </settings>)");
    // Both values must be refused for the test to mean anything: "hunter2-secret" has 14
    // characters where 20 are required, and "abc-secret" does not match the digits-only
    // expression.
    OptionValues::instance().componentSettings["p"] = {{"admin", "hunter2-secret"}, {"token", "abc-secret"}};
    std::string text;
    try {
        manager.loadFromOptions();
    } catch (const error& e) {
        text = e.getText();
    }
    // The mask stands where the refused value would be shown. This also proves that an error was
    // thrown, since the text would otherwise be empty and the search for "secret" below would pass
    // without testing anything.
    EXPECT_NE(text.find("'admin' because of incorrect value ('" + std::string(MASKED_SECRET) + "')"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("-secret"), std::string::npos) << line;
}

TEST_F(Settings, DefaultsExpandMacrosOfOtherSettings) {
    Messages::setLocale("en_US");
    load(R"(<settings>
        <setting id='a' type='string'/>
        <setting id='b' type='string'/>
        <setting id='url' type='string' default-value='x[LOCALE]y[FOO]/[a][b]'/>
        <setting id='self' type='string' default-value='<[self]>'/>
        <setting id='ping' type='string' default-value='[pong]'/>
        <setting id='pong' type='string' default-value='[ping]'/>
        <setting id='LOCALE' type='string'/>
        <setting id='lang' type='string' default-value='[LOCALE]'/>
      </settings>)");
    top("LOCALE")->setValue("zz");
    // The built-in LOCALE macro takes precedence over a setting of the same name, so "zz" is
    // ignored. The locale en_US is written with a hyphen.
    EXPECT_EQ(top("lang")->getDefault(), "en-US");
    top("a")->setValue("");
    top("b")->setValue("2");
    // Traced piece by piece: [LOCALE] gives en-US, the unknown [FOO] stays as written, [a] gives
    // the empty text because it was set to that, and [b] gives 2.
    EXPECT_EQ(top("url")->getDefault(), "xen-USy[FOO]/2");
    // Defaults that name each other end; what is left unexpanded is a bracketed name.
    EXPECT_NE(top("self")->getDefault().find("[self]"), std::string::npos);
    // Where the expansion of the 'ping' and 'pong' cycle breaks off is left open. Either name
    // begins with "[p", so the check holds for both.
    EXPECT_NE(top("ping")->getValueOrDefault().find("[p"), std::string::npos);
}

TEST_F(Settings, DefaultsNamingOthersManyTimesOverStayBounded) {
    // d<i> names d<i+1> three times: a short chain expands in full, a long one ends early.
    auto chain = [](const std::string& prefix, int length) {
        std::string xml = "<settings>";
        for (int i = 0; i < length; ++i) {
            const std::string next = "[" + prefix + std::to_string(i + 1) + "]";
            xml += "<setting id='" + prefix + std::to_string(i) + "' type='string' default-value='" + next + next +
                   next + "'/>";
        }
        // The last link has a plain default, so a chain can be expanded completely if nothing
        // stops it.
        xml += "<setting id='" + prefix + std::to_string(length) + "' type='string' default-value='v'/>";
        return xml + "</settings>";
    };
    load(chain("s", 3));
    // Three levels of three references each make 3 * 3 * 3 = 27 copies of the final 'v'.
    EXPECT_EQ(top("s0")->getDefault(), std::string(27, 'v'));
    load(chain("l", 24));
    load("<settings><setting id='x' type='string' default-value='[x][x][x]'/></settings>");
    const std::string longChain = top("l0")->getDefault();
    // Expanded in full, 24 levels would need 3^24 copies, about 282 billion. The expansion must
    // stop by size or effort, not just on cycles, because this chain has none. The names left over
    // show that it stopped early.
    EXPECT_LT(longChain.size(), 100000u);
    EXPECT_NE(longChain.find("[l"), std::string::npos);
    // A setting met again inside its own expansion stays as written.
    std::string nine;
    // The default [x][x][x] has each of its three names replaced once by the same default. The
    // names inside those replacements are then left alone, which gives 3 * 3 = 9.
    for (int i = 0; i < 9; ++i) nine += "[x]";
    EXPECT_EQ(top("x")->getDefault(), nine);
}

TEST(SettingMacros, NoOwnerLeavesTheTextAlone) {
    // Uses no fixture, so no manager should exist here. Without one, even the built-in [LOCALE] is
    // not replaced.
    ASSERT_EQ(ParamManager::current, nullptr);
    EXPECT_EQ(expand_setting_macros("[LOCALE]"), "[LOCALE]");
}

TEST_F(Settings, ComponentsCountedByTheirEditableValues) {
    QzComponent* two_of_three = load(
        "<settings><setting id='a' type='string'/><setting id='b' type='string'/><setting id='c' "
        "type='string'/></settings>");
    load("<settings><setting id='d' type='string'/></settings>");
    load("<settings><setting id='e' type='string'/></settings>", "q", true);
    (void)two_of_three;
    top("a")->setValue("1");
    top("b")->setValue("2");
    top("d")->setValue("4");
    // The first two loads count as separate components although both are for product "p". The
    // third is installed, so its setting is not editable and it is not counted.
    EXPECT_EQ(manager.countComponentsWithParams(), 2);
    // The first component lacks a value for 'c', which leaves the one holding 'd'.
    EXPECT_EQ(manager.countComponentsWithAllValues(), 1);
}

// What the command line refuses to install without: the plain settings that have neither a value
// nor a default and refuse the empty text, in the branches that values or defaults put in force.
TEST_F(Settings, RequiredSettingsWithoutValueAreFoundInTheBranchesInForce) {
    load(R"(<settings>
        <setting id='pass' type='password' min-length='8'/>
        <setting id='pass-given' type='password' min-length='8'/>
        <setting id='pass-default' type='password' min-length='8' default-value='12345678'/>
        <setting id='pass-any' type='password'/>
        <setting id='name' type='string'/>
        <setting id='name-min' type='string' min-length='1'/>
        <setting id='port' type='integer' min='1' max='65535'/>
        <setting id='host' type='host-name'/>
        <setting id='note' type='static-text'/>
        <setting id='secret' type='hidden'/>
        <setting id='flag' type='boolean'><setting id='flag-on' type='host-name'/></setting>
        <setting id='tls' type='boolean' default-value='yes'><setting id='tls-cert' type='path' exists='false'/></setting>
        <setting id='db' type='enum' default-value='pg'>
          <choice id='my'><setting id='my-host' type='host-name'/></choice>
          <choice id='pg'><setting id='pg-host' type='host-name'/></choice>
        </setting>
        <group><setting id='grp-mail' type='email'/></group>
      </settings>)");
    // Neither this installed component nor the deselected one below may contribute, although an
    // empty host name would be refused in both.
    load("<settings><setting id='installed' type='host-name'/></settings>", "q", true);
    QzComponent* left = load("<settings><setting id='unselected' type='host-name'/></settings>", "r");
    left->request = QzComponent::REQ_LEAVE;
    top("pass-given")->setValue("long enough");

    // A fresh query on each call, so the lists before and after the value changes can be compared.
    // An unset boolean is treated differently from the plain walk, which does enter the branch of
    // a parent without a value.
    auto ids = [&] {
        std::vector<std::string> found;
        for (const auto& param : manager.missingRequired()) found.push_back(param->getId());
        return found;
    };
    // The boolean without a value walks no branch; the one whose default is yes walks "true"; the
    // enum walks its default's choice; a group always walks its members.
    EXPECT_EQ(ids(), (std::vector<std::string>{"pass", "name-min", "port", "host", "tls-cert", "pg-host", "grp-mail"}));

    // The value "y" opens the "true" branch and adds 'flag-on'. The value set for 'db' outranks
    // its default, so 'my-host' takes the place of 'pg-host'.
    top("flag")->setValue("y");
    top("db")->setValue("my");
    EXPECT_EQ(ids(), (std::vector<std::string>{"pass", "name-min", "port", "host", "flag-on", "tls-cert", "my-host",
                                               "grp-mail"}));

    // The check leaves the reason of an earlier refusal in place.
    EXPECT_FALSE(top("pass")->setValue("1234"));
    const std::string refusal = top("pass")->getErrorMessage();
    ASSERT_FALSE(refusal.empty());
    manager.missingRequired();
    EXPECT_EQ(top("pass")->getErrorMessage(), refusal);
}

TEST_F(Settings, LimitsOfASettingAreToldInTheCatalogLanguage) {
    Messages::setLocale("en_US");
    load(R"(<settings>
        <setting id='s-both' type='string' min-length='1' max-length='64'/>
        <setting id='s-min' type='password' min-length='8'/>
        <setting id='s-max' type='string' max-length='10'/>
        <setting id='i-both' type='integer' min='1' max='65535'/>
        <setting id='i-min' type='integer' min='0'/>
        <setting id='f-max' type='float' max='2.5'/>
        <setting id='none' type='string'/>
        <setting id='host' type='host-name'/>
      </settings>)");
    // Texts and passwords are limited in length, numbers in value, and the wording tells them
    // apart. The minimum of 0 for 'i-min' is a real limit and must not be taken for a missing one.
    const std::pair<const char*, const char*> cases[] = {
        {"s-both", "length from 1 to 64"},
        {"s-min", "length at least 8"},
        {"s-max", "length at most 10"},
        {"i-both", "from 1 to 65535"},
        {"i-min", "at least 0"},
        {"f-max", "at most 2.5"},
        {"none", ""},
        {"host", ""},
    };
    for (const auto& [id, limits] : cases) EXPECT_EQ(setting_limits(*top(id)), limits) << id;
    // The settings are not loaded again after the switch, so the wording has to be built at the
    // time of the call and not stored with the parameter.
    Messages::setLocale("de_DE");
    EXPECT_EQ(setting_limits(*top("s-both")), "Länge von 1 bis 64");
}

}  // namespace

namespace {

class SettingsOfLoadedBuilds : public comptest::ComponentTree {};

TEST_F(SettingsOfLoadedBuilds, ComponentsOfADescriptionBringTheirSettings) {
    ParamManager manager;
    // The manager belongs to the test, and the fixture just receives its address. It has to be set
    // before describe() is called for the settings to end up here.
    params = &manager;
    parametersFile = "/etc/p/settings.conf";
    const std::string settings =
        "<settings><setting id='host' type='host-name'/><setting id='port' type='integer'/></settings>";
    // A package element that carries the settings.
    auto with_settings = [&](const std::string& name) {
        std::string element = comptest::pkg_element(name + "-extra", "1.0-1");
        // Cuts the closing "/>" off the package element, two characters, and reopens it so that
        // the settings can be placed inside before "</package>".
        return element.substr(0, element.size() - 2) + ">" + settings + "</package>";
    };
    // Three components cover the outcomes: 'web' brings settings, 'plain' has none, and 'other'
    // has the same settings but names an environment that does not apply.
    std::shared_ptr<Build> build =
        describe(comptest::keyed("web", "1.0-1", with_settings("web")) + comptest::keyed("plain", "1.0-1") +
                 comptest::keyed("other", "1.0-1", with_settings("other"), "environment='nowhere'"));
    EXPECT_EQ(build->parametersFile, "/etc/p/settings.conf");
    // The two entries are the host and port of 'web'. If 'other' contributed as well there would
    // be more, or its component would show up in the loop below.
    ASSERT_EQ(manager.getParams().size(), 2u);
    for (const auto& param : manager.getParams()) {
        ASSERT_EQ(param->getComponents().size(), 1u);
        // Compares addresses, so the parameter must refer to the very component object held by the
        // tree and not to a copy of it.
        EXPECT_EQ(param->getComponents().front().get(), comp("web"));
    }
}

}  // namespace
