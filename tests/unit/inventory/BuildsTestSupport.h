// Log lines and small inventory records for the tests of builds, add-ons and the release checks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/Version.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"

namespace buildstest {

// The captured log as lines without their time stamps; debug lines included unless lowered.
class LogLines {
public:
    explicit LogLines(int level = 3) { Log::fileLevel = level; }
    std::vector<std::string> lines() const {
        static const std::regex stamp(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
        std::vector<std::string> out;
        std::istringstream in(capture.text());
        std::string line;
        while (std::getline(in, line)) out.push_back(std::regex_replace(line, stamp, ""));
        return out;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    void clear() { capture.clear(); }

    // The action writes the line at the level, and not when the log is one level lower.
    template <class Action>
    void expectWrittenAtLevel(int level, const std::string& line, Action action) {
        Log::fileLevel = level - 1;
        clear();
        action();
        EXPECT_FALSE(has(line)) << "shown below its level";
        Log::fileLevel = level;
        clear();
        action();
        EXPECT_TRUE(has(line));
    }

private:
    pkgtest::LogCapture capture;
};

inline std::shared_ptr<Product> product(const std::string& id, const std::string& name) {
    auto p = std::make_shared<Product>();
    p->id = id;
    p->name = name;
    return p;
}

inline std::shared_ptr<Release> release(const std::shared_ptr<Product>& prod, const std::string& id,
                                        const std::string& name, const std::string& version) {
    return std::make_shared<Release>(prod, id, name, "", Version(version), Version(version));
}

// A build without a parent, so that a release holding it does not keep itself alive.
inline std::shared_ptr<Build> build(const std::string& vendor, const std::string& version, const std::string& arch,
                                    const std::string& environment, const std::string& config,
                                    const std::string& deprecated = "") {
    return std::make_shared<Build>(nullptr, vendor, vendor, version, arch, "", environment, config, deprecated);
}

}  // namespace buildstest
