/*
 * Builds action objects from a package's XML and runs them, and finds a property of an installed
 * package by running commands that print XML. Action::create picks a class by element name and
 * parses it; a sequence calls create again for its children, so the whole tree exists before run
 * walks it. Parsing throws on bad input, while a sequence turns an exception from a running child
 * into the result -1, except for an interruption, which passes through. Program and command line
 * are expanded at run time, the display name while parsing. Detectors are tried in document order
 * until one finds a value.
 */
#include "common/XmlActions.h"

#include <tinyxml.h>

#include <boost/format.hpp>
#include <exception>
#include <sstream>

#include "common/ActionPackage.h"
#include "common/Bootstrapper.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"

namespace {

const char* const kNoElement = "no element pointer";

// Expands the package's property references in an author's text, each value spliced in as a
// shell word; references to properties the package lacks stay as written.
void splice_properties(const ActionPackage& package, const std::string& text, ShellSplicer& command) {
    // pos marks the first character not yet handed to the command. With DIR=/opt, "-d [DIR]/x" is
    // handed over as the text "-d ", the value "/opt" and, after the loop, the text "/x".
    const std::map<std::string, std::string>& properties = package.getProperties();
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', pos);
        if (open == std::string::npos) break;
        const std::string::size_type close = text.find(']', open);
        // A bracket that is never closed is no reference; the call after the loop passes it on
        // with the rest of the text.
        if (close == std::string::npos) break;
        const std::string key = text.substr(open + 1, close - open - 1);
        auto it = properties.find(key);
        if (it == properties.end()) {
            Log::Line(3) << "debug: Package::evaluateString: undefined property " + key + " in expression " + text;
            // The piece keeps its brackets, so a shell pattern such as [a-z] reaches the command
            // as written unless a property has that very name.
            command.text(text.substr(pos, close + 1 - pos));
        } else {
            command.text(text.substr(pos, open - pos));
            command.value(it->second);
        }
        pos = close + 1;
    }
    // pos may equal the text's size here, after a reference at the very end; substr then gives an
    // empty string and does not throw.
    command.text(text.substr(pos));
}

// Rethrows the stored exception to sort it by type. The class error has no std::exception base, so
// it needs a handler of its own. Callers let an interruption pass before they come here.
std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const error& e) {
        return e.getText();
    } catch (const tinybind::err& e) {
        return e.text;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unexpected error";
    }
}

}  // namespace

Action::~Action() = default;

Action* Action::create(const tinybind::Element& element, ActionPackage* package) {
    if (!element.element) throw tinybind::err(0, kNoElement);
    const std::string& name = element.element->ValueStr();
    // Held here until parse has succeeded, so an exception from parse frees the half-read action
    // and, for a sequence, the children it already has.
    std::unique_ptr<Action> action;
    if (name == "actions") {
        action = std::make_unique<ActionsSequence>();
    } else if (name == "execute") {
        action = std::make_unique<Action_Execute>();
    } else {
        // An unknown name is left to the caller to judge; ActionsSequence::parse makes it an
        // error.
        return nullptr;
    }
    action->parse(element, package);
    return action.release();
}

int BaseAction::parse(const tinybind::Element& element, ActionPackage* p) {
    if (!element.element) throw tinybind::err(0, kNoElement);
    TiXmlPrinter printer;
    // With no indent and no line break of the printer's own, the element stays compact enough to
    // be quoted inside a log message.
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.element->Accept(&printer);
    source = printer.Str();
    // Just the exact text "false" makes an action non-critical; "False" or "0" leave it critical.
    critical = tinybind::get_optional_attribute(element, "critical") != "false";
    package = p;
    // A null package raises the internal error of checked_pointer here, at parse time. The plain
    // pointer is kept for run, so the package must outlive its actions.
    displayname = checked_pointer<ActionPackage>(package)->evaluateString(
        tinybind::get_optional_attribute(element, "displayname"));
    return 0;
}

// The sequence owns its children through plain pointers, which is why the class cannot be copied.
ActionsSequence::~ActionsSequence() {
    for (Action* action : actions) delete action;
}

int ActionsSequence::parse(const tinybind::Element& element, ActionPackage* p) {
    // Comes first because it fills source, package and the critical flag, which run and the
    // failure messages rely on.
    BaseAction::parse(element, p);
    sequence = tinybind::get_attribute(element, "sequence");
    for (tinybind::child_iterator it(element, ""); it; ++it) {
        // A nested 'actions' element comes back through this same method, so sequences may stand
        // inside sequences.
        std::unique_ptr<Action> child(Action::create(tinybind::Element(*it), p));
        if (!child) {
            error e(3, 1, 1, 3);
            e << (boost::format("Unable to parse 'action' element %s ") % (*it)->ValueStr()).str();
            throw e;
        }
        actions.push_back(child.release());
    }
    return 0;
}

// A failed child that is not critical is reported and passed over, so a result of 0 does not mean
// that every child succeeded.
int ActionsSequence::run() {
    for (Action* child : actions) {
        // The list holds plain Action pointers, which have neither a name nor a critical flag. A
        // child that is no BaseAction is treated as critical.
        const auto* described = dynamic_cast<const BaseAction*>(child);
        if (described && !described->displayname.empty()) Log::Line(0) << described->displayname;
        int result;
        try {
            result = child->run();
        } catch (const interruption&) {
            // Must stand before the catch-all: otherwise a cancel would become an ordinary -1, and
            // after a non-critical child the sequence would run on.
            throw;
        } catch (...) {
            const std::string name = !described                        ? std::string("action")
                                     : !described->displayname.empty() ? described->displayname
                                                                       : described->source;
            Log::Line(1) << "Error occured while performing action '" << name
                         << "': " << failure_text(std::current_exception());
            // From here an exception is handled like a returned status: it is reported as
            // -1(0xffffffff) and stops the sequence if the child is critical.
            result = -1;
        }
        if (result == 0) continue;
        const std::string childSource = described ? described->source : std::string();
        ReportError::makeMessage(2) << (boost::format("Action '%s' failed with error %d(0x%08x)") % childSource %
                                        result % static_cast<unsigned int>(result))
                                           .str()
                                    << "\n";
        if (!described || described->critical) return result;
    }
    return 0;
}

int Action_Execute::parse(const tinybind::Element& element, ActionPackage* p) {
    BaseAction::parse(element, p);
    // Kept with their references unexpanded; run expands them from the properties the package has
    // at that moment.
    program = tinybind::get_attribute(element, "program");
    commandLine = tinybind::get_attribute(element, "command-line");
    workingDir = tinybind::get_optional_attribute(element, "working-dir");
    context = tinybind::get_optional_attribute(element, "context");
    arch = tinybind::get_optional_attribute(element, "arch");
    return 0;
}

int Action_Execute::run() {
    const ActionPackage& owner = *checked_pointer<ActionPackage>(package);
    // The program stands in double quotes of our own; property values go in as quoted words, so
    // a value can never change what the command does.
    ShellSplicer command;
    command.text("\"");
    splice_properties(owner, program, command);
    // Taken before the closing quote is added and without the opening one, so the failure message
    // can name the program alone.
    const std::string expandedProgram = command.str().substr(1);
    command.text("\" ");
    // Marks where the arguments begin. For the program /bin/echo the command so far is 12
    // characters long: two quotes, nine of the path and a space.
    const std::string::size_type lineStart = command.str().size();
    splice_properties(owner, commandLine, command);
    const std::string expandedLine = command.str().substr(lineStart);
    // The directory goes to the child process as a separate argument and not as shell text, so it
    // is expanded without shell quoting.
    const std::string directory = owner.evaluateString(workingDir);

    std::ostringstream description;
    description << "program='" << program << "', command-line='" << expandedLine << "', working-dir='" << directory
                << "', context='" << context << "', arch='" << arch << "'";
    Stopwatch stopwatch;
    stopwatch.start();
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    int status;
    {
        // The inner block ends the child object's life before the output streams are read and the
        // stopwatch is stopped.
        ChildProcess child(command.str(), &input, &output, &errors, directory);
        status = child.run(false);
    }
    std::string text = output.str();
    if (!errors.str().empty()) text += "\nSTDERR:" + errors.str();
    const double seconds = stopwatch.stop();
    Log::Line(2) << "Package action: Execute, package: " << owner.actionPackageName() << ", exec time: " << seconds
                 << " sec. desc: " << description.str() << ", output='" << text << "'";
    // The status is reported undecoded: a program that exits with 1 gives the wait status 256,
    // printed as 256(0x00000100).
    if (status != 0) {
        ReportError::makeMessage(0) << (boost::format("%s %s failed with error %d(0x%08x). Output: %s") %
                                        expandedProgram % expandedLine % status % static_cast<unsigned int>(status) %
                                        text)
                                           .str()
                                    << "\n";
    }
    return status;
}

namespace Detecting {

Detector::~Detector() = default;

ExecXmlOutputDetector::ExecXmlOutputDetector(const std::string& command, const std::string& attribute)
    : commandLine(command), valueAttr(attribute) {}

std::string ExecXmlOutputDetector::detect(bool& found) {
    // Declared outside the try block so that the handler can still quote what the command printed
    // before the failure.
    std::ostringstream output;
    try {
        check_exit_status(commandLine, false, true, &output, nullptr);
        std::string value = readOutput(output.str(), found);
        if (found) return value;
    } catch (const interruption&) {
        // A cancel ends the run; it is no failure of the detection.
        throw;
    } catch (...) {
        Log::Line(3) << "Execution of " << commandLine << " failed: " << failure_text(std::current_exception())
                     << ". Output: " << output.str();
    }
    // When the command fails before readOutput runs, found still has the caller's value, so it is
    // cleared here.
    found = false;
    return std::string();
}

std::string ExecXmlOutputDetector::readOutput(const std::string& output, bool& found) const {
    found = false;
    TiXmlDocument document;
    tinybind::parse_text(document, output);
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        error e(0, 0, 0, 0);
        e << "no XML root node in output";
        throw e;
    }
    const std::string* value = root->Attribute(valueAttr);
    // A missing attribute and an empty one both count as "not found", without an error. The value
    // belongs to the local document, so it is returned as a copy.
    if (!value || value->empty()) return std::string();
    found = true;
    return *value;
}

// Throws on an unknown type. That happens outside the detector's own error handling, so it ends
// the whole detection instead of moving on to the next detector.
std::shared_ptr<Detector> createDetector(const tinybind::Element& element) {
    if (!element.element) throw tinybind::err(0, kNoElement);
    const std::string& name = element.element->ValueStr();
    if (name != "read-exec-xml-output") {
        error e(3, 1, 1, 3);
        e << (boost::format("Unknown detection type '%s' has been occured") % name).str();
        throw e;
    }
    const std::string command = tinybind::get_attribute(element, "command-line");
    const std::string attribute = tinybind::get_attribute(element, "value-attr");
    return std::make_shared<ExecXmlOutputDetector>(command, attribute);
}

std::string detect(const tinybind::Element& detection, bool& found) {
    found = false;
    for (tinybind::child_iterator it(detection, ""); it; ++it) {
        // Detectors are made one at a time, so an unknown type that follows a successful detector
        // goes unnoticed.
        std::shared_ptr<Detector> detector = createDetector(tinybind::Element(*it));
        std::string value = detector->detect(found);
        if (found) return value;
    }
    return std::string();
}

}  // namespace Detecting
