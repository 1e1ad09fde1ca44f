/*
 * Creates the console version of each wizard page, so callers can work with Dialog pointers alone.
 * Each method returns a page made with new, and the caller owns it and must delete it. The other
 * pointers are handed to the page's constructor.
 */
#include "textui/Dialog.h"
#include "textui/SimplePages.h"
#include "textui/TextDlgComponents.h"
#include "textui/TextDlgInstTypes.h"
#include "textui/TextDlgOptions.h"
#include "textui/TextDlgPackages.h"
#include "textui/TextDlgReleases.h"

Dialog* TextDlgMaker::makeHello() { return new TextDlgHello(); }

Dialog* TextDlgMaker::makeAdvSettings(const std::string& source, const std::string& target,
                                      const ProxySettings& proxy) {
    return new TextDlgAdvSettings(source, target, proxy);
}

Dialog* TextDlgMaker::makeReleases(BuildManager* inventory, Repository* repository) {
    return new TextDlgReleases(inventory, repository);
}

// The unnamed integer is ignored by the console page.
Dialog* TextDlgMaker::makeInstTypes(int, InstTypes* types) { return new TextDlgInstTypes(types); }

// The constructor already applies upgrade marks to the tree, and throws if no release is selected.
Dialog* TextDlgMaker::makeComponents(ComponentManager* components, BuildManager* inventory) {
    return new TextDlgComponents(components, inventory);
}

Dialog* TextDlgMaker::makeOptions(ParamManager* params, Repository* repository) {
    return new TextDlgOptions(params, repository);
}

Dialog* TextDlgMaker::makePackages(const cpkgs_t* packages, Repository* repository, bool kernel) {
    return new TextDlgPackages(packages, repository, kernel);
}

Dialog* TextDlgMaker::makeDiskSpace(const std::map<std::string, int>& required) {
    return new TextDlgDiskSpace(required);
}

Dialog* TextDlgMaker::makeYesNo(const std::string& question) { return new TextDlgYesNo(question, true); }

// Differs from makeYesNo only in that Enter is not accepted as yes.
Dialog* TextDlgMaker::makeYesNoNoDefault(const std::string& question) { return new TextDlgYesNo(question, false); }

Dialog* TextDlgMaker::makeMessage(const std::string& text) { return new TextDlgMessage(text); }

// The typed text ends up in the answer field of DlgPrompt; run itself only returns DLG_DONE.
Dialog* TextDlgMaker::makePrompt(const std::string& question, const std::string& defaultAnswer) {
    return new TextDlgPrompt(question, defaultAnswer);
}
