#include <gtest/gtest.h>

#include <boost/format.hpp>

#include "common/error.h"
#include "messages/Messages.h"

TEST(Error, NewErrorHasOneEmptyLine) {
    error e(4, 1, 1, 2);
    EXPECT_EQ(e.getText(), "\n");
}

TEST(Error, AppendKeepsClassificationAndPrintsNewestFirst) {
    error e(2, 2, 2, 1);
    e << "a";
    e.append(5, 1, 1, 3) << "b";
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_rep, 2);
    EXPECT_EQ(e.e_sys, 2);
    EXPECT_EQ(e.e_supp, 1);
    EXPECT_EQ(e.getText(), "b\na\n");
}

TEST(Error, AppendFillsUndefinedClassification) {
    error e;
    e.append(5, 1, 1, 3);
    EXPECT_EQ(e.e_class, 5);
    EXPECT_EQ(e.e_rep, 1);
    EXPECT_EQ(e.e_sys, 1);
    EXPECT_EQ(e.e_supp, 3);
}

TEST(Error, PrependAddsOldestLineButInsertionGoesToNewest) {
    error e(4, 1, 1, 1);
    e << "x";
    e.prepend(0, 0, 0, 0) << "y";
    EXPECT_EQ(e.getText(), "xy\n\n");
}

TEST(Error, ClassNames) {
    struct Case {
        int cls;
        const char* name;
    } cases[] = {{0, "e_class broken"}, {1, "repository"},   {2, "user"},     {3, "internal"},
                 {4, "system"},         {5, "dependencies"}, {6, "packages"}, {9, "e_class broken"}};
    for (const auto& c : cases) EXPECT_STREQ(error(c.cls, 1, 1, 1).getClassName(), c.name) << c.cls;
}

TEST(Error, ReportOfUserErrorIsTheTextAlone) {
    error e(2, 2, 3, 3);
    e << "bad option";
    EXPECT_EQ(e.getReport(), e.getText());
}

TEST(Error, TextAndReportKeepNoPasswordOfAUrl) {
    error e(1, 1, 1, 2);
    e << "Unable to download http://bob:S3cret@mirror.example/inventory.xml";
    e.appendLine() << "Source: ftp://u:pw@h/";
    EXPECT_EQ(e.getText(), "Source: ftp://u:***@h/\nUnable to download http://bob:***@mirror.example/inventory.xml\n");
    EXPECT_EQ(e.getReport().find("S3cret"), std::string::npos) << e.getReport();
}

TEST(Error, ReportWithoutAdviceIsTheText) {
    error e(4, 1, 0, 0);
    e << "disk full";
    EXPECT_EQ(e.getReport(), e.getText());
}

TEST(Error, ReportAddsStateRepeatAndSupportTexts) {
    Messages msgs;
    error e(4, 2, 3, 2);
    e << "x";
    EXPECT_EQ(e.getReport(), "x\n" + msgs.getMessage("error_sys_broken") + "\n" + msgs.getMessage("error_rep_again") +
                                 "\n" + msgs.getMessage("error_supp_maybe"));
    error stable(4, 1, 1, 1);
    EXPECT_EQ(stable.getReport(),
              "\n" + msgs.getMessage("error_sys_stable") + "\n" + msgs.getMessage("error_supp_none"));
}

TEST(Error, InsertionFormatsValues) {
    error e;
    const char* null = nullptr;
    e << null << "n=" << 5 << ' ' << 7u << " " << (boost::format("%1%-%2%") % "a" % 3) << "" << std::string("z");
    EXPECT_EQ(e.getText(), "n=5 7 a-3z\n");
    int x = 0;
    error p;
    p << &x;
    EXPECT_EQ(p.lines.back().rfind("0x", 0), 0u);
}

TEST(Error, FlagsAndCopy) {
    error e(1, 1, 1, 1);
    e.setFlag(error::FLAG_EXPECTED);
    e << "t";
    error copy(e);
    EXPECT_TRUE(copy.hasFlag(error::FLAG_EXPECTED));
    EXPECT_FALSE(copy.hasFlag(error::FLAG_LOGGED));
    EXPECT_EQ(copy.getText(), "t\n");
}

TEST(Error, InternalErrorIsOneLineNamingFileAndLine) {
    error e = internal_error("src/common/Thing.cpp", 42);
    EXPECT_EQ(e.lines.size(), 1u);
    EXPECT_EQ(e.getText(), std::string("An internal error occured in set-wright, rev.") + program_revision() +
                               " Thing.cpp, line 42.\n");
    EXPECT_EQ(e.e_class, 3);
    EXPECT_EQ(e.e_rep, 1);
    EXPECT_EQ(e.e_sys, 1);
    EXPECT_EQ(e.e_supp, 3);
}
