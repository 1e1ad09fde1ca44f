// Saves the options file of the home directory for end-to-end tests, from two settings of a new
// component of the product "p": a regular "name" set to the first argument and a secure "pw".
//
//   settings_save <value>
//
// Prints "saved" and the umask in force afterwards ("umask 0022"); a failure prints "error: "
// and the error's text and exits with 4.
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "common/Log.h"
#include "common/Version.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: settings_save <value>\n";
        return 2;
    }
    Log::consoleLevel = 1;
    auto product = std::make_shared<Product>();
    product->id = "p";
    auto release = std::make_shared<Release>(product, "p-1", "p 1", "", Version("1.0"), Version("1.0"));
    auto build = std::make_shared<Build>(release, "linux", "CentOS", "7", "x86_64", "", "", "build.inf3", "");
    QzComponent component(build, "c", "part");
    component.installMode = QzComponent::INSTALL;
    component.request = QzComponent::REQ_INSTALL;
    try {
        ParamManager manager;
        auto name = std::make_shared<ParamString>(&component, "name");
        auto password = std::make_shared<ParamPassword>(&component, "pw");
        password->behaviour = Param::BEHAVIOUR_SECURE;
        name->setValue(argv[1]);
        password->setValue("secret-value");
        manager.params_for_tests().push_back(name);
        manager.params_for_tests().push_back(password);
        manager.save();
    } catch (const error& e) {
        std::cout << "error: " << e.getText();
        return 4;
    }
    const mode_t mask = ::umask(0);
    std::printf("saved\numask %04o\n", static_cast<unsigned>(mask));
    return 0;
}
