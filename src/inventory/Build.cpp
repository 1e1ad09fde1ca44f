#include "inventory/Build.h"

Build::~Build() {
    for (Bootstrapper::Action* action : actions) delete action;
}
