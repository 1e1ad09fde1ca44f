// The package-cache readers shared by Package::createFromCache and Repository::addFromCache.
#pragma once

#include <cstdio>
#include <functional>

class Package;

namespace package_cache {

// Reads records to the end of the stream, through a buffer of its own (the stream is read ahead
// of the record being parsed), and hands each package to `take` as soon as it is complete. The
// interruption check runs between records. Errors are those of Package::createFromCache.
void read_records(std::FILE* stream, int& lineCounter, const std::function<void(Package*)>& take);

}  // namespace package_cache
