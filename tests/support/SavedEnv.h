// A test that changes an environment variable puts it back however it ends, so that the
// tests after it in the same process see the environment they started with.
#pragma once

#include <cstdlib>
#include <string>

// Keeps an environment variable's value and puts it back at the end of its scope.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name(name) {
        const char* value = std::getenv(name);
        had = value != nullptr;
        if (had) old = value;
    }
    ~SavedEnv() {
        if (had)
            ::setenv(name.c_str(), old.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    std::string name;
    bool had = false;
    std::string old;
};
