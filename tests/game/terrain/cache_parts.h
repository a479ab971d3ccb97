// A segment cache's file and its parts: the mesh records found by reading
// them, so a test can swap, add or forge records and join the parts again.
#ifndef TESTS_GAME_TERRAIN_CACHE_PARTS_H
#define TESTS_GAME_TERRAIN_CACHE_PARTS_H

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files.h"
#include "render/mesh.h"

// Reads the whole file; if the file cannot be opened, the vector comes back empty.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The attribute grid ends every cache.
const size_t GridBytes = 1000000;

// Splits a cache into an 80-byte head, a 16-bit count n stored low byte first, three levels of n
// mesh records, 16 bytes of rectangle per segment, and the rest. Join writes the parts back in the
// same order.
struct CacheParts {
    std::vector<uint8_t> head;                     // bounds and matrix
    std::vector<std::vector<uint8_t>> records[3];
    std::vector<uint8_t> rects;                    // one rectangle per level-0 segment
    std::vector<uint8_t> rest;                     // vertex arrays and grid

    explicit CacheParts(const std::vector<uint8_t>& bytes) : head(bytes.begin(), bytes.begin() + 80) {
        // Each record's length is whatever Deserialize consumed, so records can only be found by
        // parsing them in sequence from byte 82.
        size_t n = bytes[80] | bytes[81] << 8, at = 82;
        for (auto& level : records) {
            for (size_t i = 0; i < n; i++) {
                CMesh mesh;
                size_t used = mesh.Deserialize(bytes.data() + at, bytes.size() - at, false);
                level.emplace_back(bytes.begin() + at, bytes.begin() + at + used);
                at += used;
            }
        }
        rects.assign(bytes.begin() + at, bytes.begin() + at + 16 * n);
        rest.assign(bytes.begin() + at + 16 * n, bytes.end());
    }
    // Overwrites the head's first 16 bytes with four floats, in the order min x, max x, min y, max
    // y.
    void SetBounds(float minX, float maxX, float minY, float maxY) {
        float b[4] = {minX, maxX, minY, maxY};
        memcpy(head.data(), b, sizeof b);
    }
    // Appends the same record to all three levels and adds a zeroed rectangle, so the count stays
    // the same on every level.
    void AddSegment(const std::vector<uint8_t>& record) {
        for (auto& level : records)
            level.push_back(record);
        rects.insert(rects.end(), 16, 0);
    }
    std::vector<uint8_t> Join() const {
        std::vector<uint8_t> out = head;
        size_t n = records[0].size();
        // The count is taken from level 0 and written as 16 bits, low byte first.
        out.push_back((uint8_t)n);
        out.push_back((uint8_t)(n >> 8));
        for (const auto& level : records) {
            for (const auto& record : level)
                out.insert(out.end(), record.begin(), record.end());
        }
        out.insert(out.end(), rects.begin(), rects.end());
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
};

// Creates the directories on the path first, then writes the bytes.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    CreateDirectoryPath(path);
    std::ofstream out(NativePath(path), std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

#endif
