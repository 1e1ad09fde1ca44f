/*
 * Keeps the last shown page of two wizard steps in one process-wide object, which the writer and
 * the reader reach under the same mutex.
 */
#include "webui/pages/WizardBack.h"

#include <mutex>

namespace pages {

namespace {

struct Steps {
    std::mutex lock;
    std::string releaseChoice = "iup.html";
    std::string componentTree = "select_components.html";
};

// Page handlers run on the server's worker threads.
Steps& steps() {
    static Steps s;
    return s;
}

}  // namespace

void remember_back_step(BackStep step, const std::string& page) {
    Steps& s = steps();
    const std::lock_guard<std::mutex> guard(s.lock);
    (step == BackStep::release_choice ? s.releaseChoice : s.componentTree) = page;
}

std::string back_step_page(BackStep step) {
    Steps& s = steps();
    const std::lock_guard<std::mutex> guard(s.lock);
    // The returned copy is made while the guard still holds the lock.
    return step == BackStep::release_choice ? s.releaseChoice : s.componentTree;
}

}  // namespace pages
