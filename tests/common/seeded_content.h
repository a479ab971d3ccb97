// A file content that shows whether it was read whole: its length and seed
// lead, then letters that follow from the seed. Writers sharing one file
// each write seeds of their own.
#ifndef TESTS_COMMON_SEEDED_CONTENT_H
#define TESTS_COMMON_SEEDED_CONTENT_H

#include <cstdio>
#include <string>

inline std::string SeededContent(size_t size, unsigned seed) {
    std::string bytes = std::to_string(size) + " " + std::to_string(seed) + "\n";
    for (size_t i = bytes.size(); i < size; i++)
        bytes += (char)('a' + (seed + i) % 26);
    return bytes;
}

inline bool IsWholeSeededContent(const std::string& bytes) {
    unsigned long size = 0, seed = 0;
    return sscanf(bytes.c_str(), "%lu %lu", &size, &seed) == 2 && bytes.size() == size &&
           bytes == SeededContent(size, (unsigned)seed);
}

#endif
