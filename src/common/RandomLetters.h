// Secrets and ids made of lower-case letters, each letter equally likely.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Fills the bytes from a cryptographic generator; throws error when it cannot.
using RandomFill = std::function<void(unsigned char* bytes, std::size_t count)>;

// count letters drawn from the bytes that fill gives.
std::string random_letters(std::size_t count, const RandomFill& fill);
// count letters from OpenSSL's generator; throws error when it fails.
std::string random_letters(std::size_t count);
