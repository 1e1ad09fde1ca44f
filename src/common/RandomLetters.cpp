/*
 * Turns blocks of 64 random bytes into letters, dropping the bytes that would favour some letters
 * and drawing further blocks until count is reached; a count of 0 draws nothing.
 */
#include "common/RandomLetters.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "common/error.h"

std::string random_letters(std::size_t count, const RandomFill& fill) {
    std::string letters;
    letters.reserve(count);
    unsigned char bytes[64];
    while (letters.size() < count) {
        fill(bytes, sizeof bytes);
        // 234 = 9 * 26: only bytes below it keep every letter equally likely.
        for (unsigned char b : bytes)
            if (b < 234 && letters.size() < count) letters += static_cast<char>('a' + b % 26);
    }
    // The letters can be computed from these bytes. Unlike a plain memset, this wipe is not
    // optimised away.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return letters;
}

std::string random_letters(std::size_t count) {
    return random_letters(count, [](unsigned char* bytes, std::size_t size) {
        if (RAND_bytes(bytes, static_cast<int>(size)) != 1) {
            error e(4, 1, 1, 2);
            e << "Unable to draw random bytes.";
            throw e;
        }
    });
}
