#include "common/LazyLibrary.h"

#include <dlfcn.h>

void LazyLibrary::open() {
    std::call_once(once, [this] { handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL); });
}

void* LazyLibrary::find(const char* name) {
    // RTLD_NEXT skips this program itself, whose own definition of the name is the forwarder.
    if (void* found = ::dlsym(RTLD_NEXT, name)) return found;
    open();
    return handle ? ::dlsym(handle, name) : nullptr;
}

bool LazyLibrary::available() {
    open();
    return handle != nullptr;
}
