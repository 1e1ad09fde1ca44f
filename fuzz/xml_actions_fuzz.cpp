// Actions and detectors come with package and build descriptions from the installation source,
// and detectors read the XML that a command prints: every "actions", "execute" and "detection"
// element of any document is read into actions and detectors or refused with an error, without
// running anything. A sequence keeps one action per child element, and the text that names an
// action in failure messages is its element again: read back, it has the same attributes.
// Input: the document, optionally followed by "\n\x01\n" and a detector command's output.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "common/XmlActions.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "packages/Package.h"

namespace {

// The element's name and attributes, printed.
std::string head_of(const TiXmlElement& element) {
    std::string head = element.ValueStr();
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        head += " " + a->NameTStr() + "=" + a->ValueStr();
    return head;
}

void check_source(const BaseAction& action, const TiXmlElement& element) {
    TiXmlDocument again;
    again.Parse(action.source.c_str());
    if (again.Error() || !again.RootElement())
        fuzz_support::fail("an action's text does not read back", "", action.source);
    // Text nodes may come back with their blanks condensed by the XML library; the element's own
    // name and attributes come back as they were.
    if (head_of(*again.RootElement()) != head_of(element))
        fuzz_support::fail("an action's text reads back as another", head_of(element), head_of(*again.RootElement()));
}

void check_sequence(const ActionsSequence& sequence, const TiXmlElement& element) {
    check_source(sequence, element);
    std::size_t children = 0;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        ++children;
    if (sequence.actions.size() != children) __builtin_trap();
    const TiXmlElement* child = element.FirstChildElement();
    for (const Action* action : sequence.actions) {
        if (const auto* inner = dynamic_cast<const ActionsSequence*>(action)) {
            check_sequence(*inner, *child);
        } else if (const auto* execute = dynamic_cast<const Action_Execute*>(action)) {
            check_source(*execute, *child);
        } else {
            __builtin_trap();
        }
        child = child->NextSiblingElement();
    }
}

void walk(TiXmlElement* element, Package& package, const std::string& output) {
    for (; element; element = element->NextSiblingElement()) {
        const std::string& name = element->ValueStr();
        if (name == "actions" || name == "execute") {
            try {
                std::unique_ptr<Action> action(Action::create(tinybind::Element(element), &package));
                if (!action) __builtin_trap();
                if (const auto* sequence = dynamic_cast<const ActionsSequence*>(action.get())) {
                    check_sequence(*sequence, *element);
                } else {
                    check_source(dynamic_cast<const BaseAction&>(*action), *element);
                }
            } catch (const error&) {
            } catch (const tinybind::err&) {
            }
        } else if (name == "detection") {
            for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                try {
                    std::shared_ptr<Detecting::Detector> detector = Detecting::createDetector(tinybind::Element(child));
                    const auto* reader = dynamic_cast<const Detecting::ExecXmlOutputDetector*>(detector.get());
                    if (!reader) __builtin_trap();
                    bool found = true;
                    const std::string value = reader->readOutput(output, found);
                    if (found == value.empty()) __builtin_trap();
                } catch (const error&) {
                } catch (const tinybind::err&) {
                }
            }
        }
        walk(element->FirstChildElement(), package, output);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string input = fuzz_support::text_of(data, size);
    const std::string::size_type cut = input.find("\n\x01\n");
    const std::string text = input.substr(0, cut);
    const std::string output = cut == std::string::npos ? std::string() : input.substr(cut + 3);

    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) return 0;
    Package package("ext", nullptr);
    package.setProperty("NAME", "ext");
    walk(document.RootElement(), package, output);
    return 0;
}
