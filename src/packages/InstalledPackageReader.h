// What an installed-package reader (the rpm and dpkg database sources) answers besides its
// package list: the installed version of one package, asked of the package tool directly. The
// repository hands that question to the first registered source that is such a reader.
#pragma once

#include <string>

class InstalledPackageReader {
public:
    virtual ~InstalledPackageReader() = default;
    // The installed version of the package, or the empty text when it is not installed.
    virtual std::string getPkgVersionFromSystemDirectly(const std::string& name) = 0;
};
