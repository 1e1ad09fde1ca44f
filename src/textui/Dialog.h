// A wizard page and the abstract factory of pages: the flow asks the factory for a page of a kind
// and runs it; the page answers where the wizard goes next.
#pragma once

#include <map>
#include <string>

#include "packages/Package.h"

// Defines the interface between the wizard and its pages. A DlgMaker builds a page from the model
// objects it needs, and run() shows that page and returns a number telling what the user chose.
// Callers that hold only the base types need not know that TextDlgMaker supplies console pages.
// The model classes are only declared here, because the signatures use nothing but pointers and
// references to them.
class BuildManager;
class ComponentManager;
class InstTypes;
class ParamManager;
class Repository;
struct ProxySettings;

class Dialog {
public:
    // The enum has no name, so run() returns a plain int, which callers compare with these
    // constants.
    enum { DLG_FORWARD = 200, DLG_BACK = 201, DLG_QUIT = 202, DLG_YES = 203, DLG_NO = 204, DLG_DONE = 205 };

    // Virtual because the factory hands out pages as Dialog pointers, and deleting through one
    // must reach the page's own destructor.
    virtual ~Dialog() = default;
    virtual int run() = 0;
};

// A new kind of page needs a method here and an override in each concrete factory; without it that
// factory stays abstract and cannot be created.
class DlgMaker {
public:
    virtual Dialog* makeHello() = 0;
    virtual Dialog* makeAdvSettings(const std::string& source, const std::string& target,
                                    const ProxySettings& proxy) = 0;
    virtual Dialog* makeReleases(BuildManager* inventory, Repository* repository) = 0;
    // The overrides must keep the int too, although its name marks it as unused.
    virtual Dialog* makeInstTypes(int unused, InstTypes* types) = 0;
    virtual Dialog* makeComponents(ComponentManager* components, BuildManager* inventory) = 0;
    virtual Dialog* makeOptions(ParamManager* params, Repository* repository) = 0;
    virtual Dialog* makePackages(const cpkgs_t* packages, Repository* repository, bool kernel) = 0;
    virtual Dialog* makeDiskSpace(const std::map<std::string, int>& required) = 0;
    virtual Dialog* makeYesNo(const std::string& question) = 0;
    virtual Dialog* makeYesNoNoDefault(const std::string& question) = 0;
    virtual Dialog* makeMessage(const std::string& text) = 0;
    virtual Dialog* makePrompt(const std::string& question, const std::string& defaultAnswer) = 0;
    virtual ~DlgMaker() = default;
};

// The console pages.
class TextDlgMaker : public DlgMaker {
public:
    // With override on each method, a signature changed only in DlgMaker fails to compile here
    // instead of quietly becoming a separate method.
    Dialog* makeHello() override;
    Dialog* makeAdvSettings(const std::string& source, const std::string& target, const ProxySettings& proxy) override;
    Dialog* makeReleases(BuildManager* inventory, Repository* repository) override;
    Dialog* makeInstTypes(int unused, InstTypes* types) override;
    Dialog* makeComponents(ComponentManager* components, BuildManager* inventory) override;
    Dialog* makeOptions(ParamManager* params, Repository* repository) override;
    Dialog* makePackages(const cpkgs_t* packages, Repository* repository, bool kernel) override;
    Dialog* makeDiskSpace(const std::map<std::string, int>& required) override;
    Dialog* makeYesNo(const std::string& question) override;
    Dialog* makeYesNoNoDefault(const std::string& question) override;
    Dialog* makeMessage(const std::string& text) override;
    Dialog* makePrompt(const std::string& question, const std::string& defaultAnswer) override;
};

// Runs a question page of a fresh factory once and returns its answer.
int ask_yes_no(const std::string& question, bool yesDefault);
// Returns nothing, so it suits notices that leave no choice, such as a refused component removal.
void show_message_page(const std::string& text);
