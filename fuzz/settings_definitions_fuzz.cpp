// The settings element of a component comes from a build description on the installation source:
// any element is turned into settings or refused with an error, and what it made can be given
// values, walked and written out.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

namespace {

QzComponent& component() {
    static QzComponent* made = [] {
        Log::consoleLevel = -1;
        Log::fileLevel = -1;
        Log::collectLevel = -1;
        auto product = std::make_shared<Product>();
        product->id = "p";
        // Kept: the build holds its release only weakly.
        static auto release = std::make_shared<Release>(product, "p-1", "p 1", "", Version("1.0"), Version("1.0"));
        auto build = std::make_shared<Build>(release, "linux", "CentOS", "7", "x86_64", "", "", "build.inf3", "");
        auto* c = new QzComponent(build, "c", "part");
        c->installMode = QzComponent::INSTALL;
        c->request = QzComponent::REQ_INSTALL;
        return c;
    }();
    return *made;
}

// Gives every reached setting a value of its own default or a few texts.
class Filler : public ParamManager::Visitor {
public:
    void visit(std::shared_ptr<Param> param) override {
        for (const char* text : {"true", "a.example.com", "/srv/x", "12", "[LOCALE]"}) param->setValue(text);
        if (param->hasDefault()) param->setValue(param->getDefault());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QzComponent& owner = component();
    TiXmlDocument document;
    tinybind::parse_text(document, std::string(reinterpret_cast<const char*>(data), size));
    if (!document.RootElement()) return 0;
    ParamManager manager;
    try {
        manager.loadSettings(&owner, document.RootElement());
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    Filler filler;
    manager.accept(filler, nullptr, true);
    ParamManager::ParamFileSaver saver;
    manager.accept(saver, nullptr, true);
    std::ostringstream out;
    saver.write(out);
    return 0;
}
