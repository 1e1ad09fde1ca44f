// Listings of the additional source kinds and of the run's additional sources.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "driver/AddSourceReporters.h"
#include "driver/Options.h"

namespace {

class AddSourceReportersTest : public ::testing::Test {
protected:
    void SetUp() override {
        xmlOutput = false;
        statusPrefix.clear();
    }
    void TearDown() override { xmlOutput = false; }

    static Options::SourceSpec spec(const char* type, int priority, const char* url, const char* user = "",
                                    const char* password = "") {
        Options::SourceSpec s;
        s.type = type;
        s.priority = priority;
        s.url = url;
        s.user = user;
        s.password = password;
        return s;
    }
};

TEST_F(AddSourceReportersTest, DebianFamilyAcceptsNoKindsOthersTwoInOrder) {
    struct Case {
        const char* vendor;
        std::vector<std::string> names;
    } cases[] = {
        {"Debian", {}},
        {"Ubuntu", {}},
        {"debian", {"repomd", "directory"}},
        {"CentOS", {"repomd", "directory"}},
        {"", {"repomd", "directory"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const AdditionalSourceType& type : AddSourceTypesReporter::typesFor(c.vendor)) names.push_back(type.name);
        EXPECT_EQ(c.names, names) << "vendor '" << c.vendor << "'";
    }
    std::vector<AdditionalSourceType> types = AddSourceTypesReporter::typesFor("CloudLinux");
    ASSERT_EQ(2u, types.size());
    EXPECT_EQ(AdditionalSourceType::URL_NETWORK, types[0].urlKind);
    EXPECT_TRUE(types[0].authentication);
    EXPECT_EQ(AdditionalSourceType::URL_LOCAL, types[1].urlKind);
    EXPECT_FALSE(types[1].authentication);
}

TEST_F(AddSourceReportersTest, SourcesTextShowsTypePriorityAndUrlInColumnsAndNoCredentials) {
    std::vector<Options::SourceSpec> sources = {
        spec("repomd", 10, "http://mirror.example.com/centos/updates", "admin", "s3cret"),
        spec("directory", 200, "/srv/rpms"),
        spec("repodata", 5, "https://bob:s3cret@mirror.example.com/el7"),
    };
    std::ostringstream out;
    AddSourcesReporter(&sources).put(out);
    EXPECT_EQ(
        "Type            Priority        URL             \n"
        "repomd          10              http://mirror.example.com/centos/updates\n"
        "directory       200             /srv/rpms       \n"
        "repodata        5               https://bob:***@mirror.example.com/el7\n",
        out.str());
    EXPECT_EQ(std::string::npos, out.str().find("s3cret"));
    EXPECT_EQ(std::string::npos, out.str().find("admin"));
}

TEST_F(AddSourceReportersTest, SourcesXmlListsEachSourceWithoutCredentials) {
    xmlOutput = true;
    std::vector<Options::SourceSpec> sources = {spec("repomd", 7, "http://h/?a=1&b=2", "u", "pw"),
                                                spec("repodata", 8, "ftp://bob:s3cret@h/", "", "")};
    std::ostringstream out;
    AddSourcesReporter(&sources).put(out);
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"ok\"><sources>"
        "<source type=\"repomd\" priority=\"7\" url=\"http://h/?a=1&amp;b=2\" />"
        "<source type=\"repodata\" priority=\"8\" url=\"ftp://bob:***@h/\" /></sources></setwright>\n",
        out.str());
}

TEST_F(AddSourceReportersTest, NoSourcesGiveTheHeaderOrAnEmptyList) {
    std::vector<Options::SourceSpec> none;
    std::ostringstream text;
    AddSourcesReporter(&none).put(text);
    EXPECT_EQ("Type            Priority        URL             \n", text.str());
    xmlOutput = true;
    std::ostringstream xml;
    AddSourcesReporter(&none).put(xml);
    EXPECT_NE(std::string::npos, xml.str().find("<setwright status=\"ok\"><sources /></setwright>\n"));
}

TEST_F(AddSourceReportersTest, MissingListIsAnInternalErrorAfterTheTextHeaderOrBeforeTheDocument) {
    std::ostringstream text;
    EXPECT_THROW(AddSourcesReporter(nullptr).put(text), error);
    EXPECT_EQ("Type            Priority        URL             \n", text.str());
    xmlOutput = true;
    std::ostringstream xml;
    try {
        AddSourcesReporter(nullptr).put(xml);
        ADD_FAILURE() << "no error for a missing list";
    } catch (const error& e) {
        EXPECT_EQ(3, e.e_class);
    }
    EXPECT_EQ("", xml.str());
}

}  // namespace

namespace {

TEST_F(AddSourceReportersTest, TypesTextIsAFixedWidthTable) {
    std::ostringstream out;
    AddSourceTypesReporter().putTypes(out, AddSourceTypesReporter::typesFor("CentOS"));
    EXPECT_EQ(
        "Typename        Type of URL     Authentification    \n"
        "repomd          network         possible            \n"
        "directory       local           impossible          \n",
        out.str());
    std::ostringstream none;
    AddSourceTypesReporter().putTypes(none, AddSourceTypesReporter::typesFor("Ubuntu"));
    EXPECT_EQ("Typename        Type of URL     Authentification    \n", none.str());
}

TEST_F(AddSourceReportersTest, TypesXmlGivesOneSourceElementPerKind) {
    xmlOutput = true;
    std::ostringstream out;
    AddSourceTypesReporter().putTypes(out, AddSourceTypesReporter::typesFor("RedHat"));
    EXPECT_NE(std::string::npos, out.str().find("<setwright status=\"ok\"><sources>"
                                                "<source type=\"repomd\" url_type=\"network\" auth=\"possible\" />"
                                                "<source type=\"directory\" url_type=\"local\" auth=\"impossible\" />"
                                                "</sources></setwright>\n"))
        << out.str();
    std::ostringstream none;
    AddSourceTypesReporter().putTypes(none, AddSourceTypesReporter::typesFor("Debian"));
    EXPECT_NE(std::string::npos, none.str().find("<setwright status=\"ok\"><sources /></setwright>\n"));
}

}  // namespace
