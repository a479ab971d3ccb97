// A look at the codebooks of an Ogg Vorbis file before libvorbisfile
// decodes it. libvorbis (1.3.7) takes a setup header whose codebook has no
// dimensions, then divides by them when it decodes a packet's residues, or,
// for a book of lookup type 1, searches for ever when it makes the decoder:
// such a file would end or hang the program when it plays. No encoder
// writes one.
#ifndef SOUND_VORBIS_BOOKS_H
#define SOUND_VORBIS_BOOKS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum SetupBooks {
    SETUP_BOOKS_SOUND,     // every book read, each with dimensions
    SETUP_BOOKS_REFUSED,   // a book of no dimensions (or, for a file, too many streams at once)
    SETUP_BOOKS_UNREAD     // not read to the last book: left to libvorbis, which refuses it
};

// The books of a setup header, the third packet of a Vorbis stream, read
// as libvorbis reads them.
SetupBooks JudgeSetupBooks(const uint8_t* packet, size_t bytes);

// The same over every Vorbis stream of the file, chained ones too, read
// from its first byte to its end (the file is left anywhere): refused for a
// dimensionless book in any or for more than 16 streams awaiting their setup
// header at once, else unread when any stream is, else sound.
SetupBooks JudgeVorbisFileBooks(FILE* file);

#endif
