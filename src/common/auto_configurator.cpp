/*
 * Owns a configurator, never a null one, and when asked to restore calls its restoreSystem before
 * deleting it.
 */
#include "common/auto_configurator.h"

auto_configurator::auto_configurator(SystemSpecificConfigurator* configurator, bool restore)
    : configurator(configurator ? configurator : new DummyConfigurator), restore(restore) {}

auto_configurator::~auto_configurator() {
    if (restore) {
        try {
            configurator->restoreSystem();
        } catch (...) {
        }
    }
    delete configurator;
}

void auto_configurator::reset(SystemSpecificConfigurator* p) {
    if (p == configurator) return;
    // An exception here reaches the caller and leaves the old configurator held; the destructor
    // swallows it instead.
    if (restore) configurator->restoreSystem();
    SystemSpecificConfigurator* next = p ? p : new DummyConfigurator;
    delete configurator;
    configurator = next;
}
