/*
 * Ties restoring the package tools' configuration to the holder's lifetime; the held pointer is
 * never null, so the methods call through it unchecked.
 */
#include "installer/auto_configurator.h"

#include "common/Log.h"
#include "common/error.h"

auto_configurator::auto_configurator(SystemSpecificConfigurator* configurator, bool restore)
    : configurator(configurator ? configurator : new DummyConfigurator), restore(restore) {}

namespace {

// Called from a destructor's handlers, where an exception escaping from the logging would end the
// program.
void log_restore_failure(const std::string& text) {
    try {
        Log::Line(0) << "Warning: the package tools' configuration of this run was not restored: " << text;
    } catch (...) {
    }
}

}  // namespace

auto_configurator::~auto_configurator() {
    if (restore) {
        // A destructor cannot pass the failure on, but the sources it leaves behind must be known.
        try {
            configurator->restoreSystem();
        } catch (const error& e) {
            log_restore_failure(e.getText());
        } catch (const std::exception& e) {
            log_restore_failure(e.what());
        } catch (...) {
            log_restore_failure("unknown failure");
        }
    }
    delete configurator;
}

void auto_configurator::reset(SystemSpecificConfigurator* p) {
    // Without this check the same object would be deleted and then held again.
    if (p == configurator) return;
    if (restore) configurator->restoreSystem();
    // Created before the delete, so a failed allocation leaves the old configurator in place.
    SystemSpecificConfigurator* next = p ? p : new DummyConfigurator;
    delete configurator;
    configurator = next;
}
