// Mends the checksum of every whole page of Ogg bytes: the page layer drops
// a page whose checksum fails, so bytes changed by a fuzzer or a test would
// never reach the stream reader. Shared by the Ogg fuzz target and the sound
// tests that damage files on purpose.
#ifndef FUZZ_OGG_CHECKSUMS_H
#define FUZZ_OGG_CHECKSUMS_H

#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A page: "OggS", 22 bytes of header fields (the checksum at 22), the
// segment count at 26, that many lacing values, then a body of their sum.
// libogg computes the checksum as its reader checks it. A page cut short by
// the end of the bytes is left as it is.
inline void MendOggChecksums(std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (memcmp(&bytes[at], "OggS", 4) != 0) {
            at++;
            continue;
        }
        size_t header = 27 + size_t(bytes[at + 26]), body = 0;
        for (size_t i = 27; i < header && at + i < bytes.size(); i++) {
            body += bytes[at + i];
        }
        if (at + header + body > bytes.size()) {
            at++;
            continue;
        }
        ogg_page page = {bytes.data() + at, long(header), bytes.data() + at + header, long(body)};
        ogg_page_checksum_set(&page);
        at += header + body;
    }
}

#endif
