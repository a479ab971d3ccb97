#include "sound/vorbis_books.h"

#include <ogg/ogg.h>

#include <cstring>
#include <map>

namespace {

// libogg's bit reader, the one libvorbis reads the header with: past the
// end a read gives -1 and leaves the reader beyond the end.
bool Read(oggpack_buffer& in, int bits, uint32_t& out) {
    long v = oggpack_read(&in, bits);   // bits <= 24 here, so a field is never negative
    out = uint32_t(v);
    return v >= 0;
}

bool Skip(oggpack_buffer& in, uint64_t bits) {
    oggpack_adv(&in, int(bits));   // a book's values come to less than 2^28 bits
    return oggpack_bytes(&in) <= in.storage;
}

int BitsOf(uint32_t v) {
    int n = 0;
    for (; v; v >>= 1) {
        n++;
    }
    return n;
}

// The largest v with v to the power dims not above entries (dims >= 1).
uint64_t Lookup1Values(uint32_t entries, uint32_t dims) {
    auto fits = [&](uint64_t v) {
        uint64_t product = 1;
        for (uint32_t i = 0; i < dims; i++) {
            if (product > entries / v) {
                return false;
            }
            product *= v;
        }
        return true;
    };
    if (entries < 1) {
        return 0;
    }
    uint64_t low = 1, high = entries;   // 1 always fits
    while (low < high) {
        uint64_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

enum BookVerdict { BOOK_READ, BOOK_NO_DIMENSIONS, BOOK_UNREADABLE };

// One codebook, read as libvorbis reads it so the next one is found where
// libvorbis finds it.
BookVerdict ReadBook(oggpack_buffer& in) {
    uint32_t sync, dims, entries, ordered;
    if (!Read(in, 24, sync) || sync != 0x564342 || !Read(in, 16, dims) || !Read(in, 24, entries) ||
        BitsOf(dims) + BitsOf(entries) > 24 || !Read(in, 1, ordered)) {
        return BOOK_UNREADABLE;
    }
    if (dims == 0) {
        return BOOK_NO_DIMENSIONS;
    }
    uint32_t v;
    if (!ordered) {
        uint32_t sparse;
        if (!Read(in, 1, sparse)) {
            return BOOK_UNREADABLE;
        }
        for (uint32_t i = 0; i < entries; i++) {
            if (sparse && !Read(in, 1, v)) {
                return BOOK_UNREADABLE;
            }
            if ((!sparse || v) && !Read(in, 5, v)) {
                return BOOK_UNREADABLE;
            }
        }
    } else {
        uint32_t length;
        if (!Read(in, 5, length)) {
            return BOOK_UNREADABLE;
        }
        length++;
        for (uint32_t i = 0; i < entries; length++) {
            uint32_t count;
            if (!Read(in, BitsOf(entries - i), count) || length > 32 || count > entries - i ||
                (count > 0 && uint64_t(count - 1) >> (length - 1) > 1)) {
                return BOOK_UNREADABLE;
            }
            i += count;
        }
    }
    uint32_t lookup, quantBits;
    if (!Read(in, 4, lookup) || lookup > 2) {
        return BOOK_UNREADABLE;
    }
    if (lookup == 0) {
        return BOOK_READ;
    }
    if (!Skip(in, 64) || !Read(in, 4, quantBits) || !Skip(in, 1)) {
        return BOOK_UNREADABLE;
    }
    uint64_t values = lookup == 1 ? Lookup1Values(entries, dims) : uint64_t(entries) * dims;
    return Skip(in, values * (quantBits + 1)) ? BOOK_READ : BOOK_UNREADABLE;
}

bool IsVorbisHeader(const ogg_packet& packet, uint8_t type) {
    return packet.bytes >= 7 && packet.packet[0] == type && memcmp(packet.packet + 1, "vorbis", 6) == 0;
}

// The streams whose setup header is still to come, by serial number. A
// sound file has one at a time; each holds some 28 KB of libogg buffers, so
// a file of nothing but first pages would take hundreds of times its size.
const size_t MaxPendingStreams = 16;

struct PendingStreams {
    struct Stream {
        ogg_stream_state state;
        int packets = 0;
    };
    std::map<int, Stream> streams;
    int setupsRead = 0;

    ~PendingStreams() {
        for (auto& s : streams) {
            ogg_stream_clear(&s.second.state);
        }
    }
    void Drop(int serial) {
        auto it = streams.find(serial);
        if (it != streams.end()) {
            ogg_stream_clear(&it->second.state);
            streams.erase(it);
        }
    }

    // Each setup header's verdict goes into the file's.
    void TakePage(ogg_page& page, SetupBooks& verdict) {
        int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            Drop(serial);
            if (streams.size() >= MaxPendingStreams) {
                verdict = SETUP_BOOKS_REFUSED;
                return;
            }
            ogg_stream_init(&streams[serial].state, serial);
        }
        auto it = streams.find(serial);
        if (it == streams.end()) {
            return;
        }
        Stream& stream = it->second;
        ogg_stream_pagein(&stream.state, &page);
        ogg_packet packet;
        for (int got; (got = ogg_stream_packetout(&stream.state, &packet)) != 0;) {
            stream.packets++;
            // A gap among the headers, or a stream of another codec: not
            // a stream libvorbis decodes.
            if (got < 0 || (stream.packets == 1 && !IsVorbisHeader(packet, 1))) {
                Drop(serial);
                return;
            }
            if (stream.packets == 3) {
                SetupBooks books = JudgeSetupBooks(packet.packet, size_t(packet.bytes));
                setupsRead++;
                if (books != SETUP_BOOKS_SOUND && verdict != SETUP_BOOKS_REFUSED) {
                    verdict = books;
                }
                Drop(serial);
                return;
            }
        }
    }
};

}  // namespace

SetupBooks JudgeSetupBooks(const uint8_t* packet, size_t bytes) {
    ogg_packet header = {};
    header.packet = const_cast<uint8_t*>(packet);
    header.bytes = long(bytes);
    uint32_t books;
    if (!IsVorbisHeader(header, 5)) {
        return SETUP_BOOKS_UNREAD;
    }
    oggpack_buffer in;
    oggpack_readinit(&in, header.packet + 7, int(bytes - 7));
    if (!Read(in, 8, books)) {
        return SETUP_BOOKS_UNREAD;
    }
    for (uint32_t i = 0; i <= books; i++) {
        BookVerdict verdict = ReadBook(in);
        if (verdict != BOOK_READ) {
            return verdict == BOOK_NO_DIMENSIONS ? SETUP_BOOKS_REFUSED : SETUP_BOOKS_UNREAD;
        }
    }
    return SETUP_BOOKS_SOUND;
}

SetupBooks JudgeVorbisFileBooks(FILE* file) {
    if (fseek(file, 0, SEEK_SET) != 0) {
        return SETUP_BOOKS_UNREAD;
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    PendingStreams pending;
    SetupBooks verdict = SETUP_BOOKS_SOUND;
    while (verdict != SETUP_BOOKS_REFUSED) {
        const long chunk = 65536;
        char* buffer = ogg_sync_buffer(&sync, chunk);
        size_t got = buffer ? fread(buffer, 1, size_t(chunk), file) : 0;
        if (got == 0) {
            break;
        }
        ogg_sync_wrote(&sync, long(got));
        ogg_page page;
        for (int r; verdict != SETUP_BOOKS_REFUSED && (r = ogg_sync_pageout(&sync, &page)) != 0;) {
            if (r > 0) {
                pending.TakePage(page, verdict);
            }
        }
    }
    ogg_sync_clear(&sync);
    return verdict == SETUP_BOOKS_SOUND && pending.setupsRead == 0 ? SETUP_BOOKS_UNREAD : verdict;
}
