// Welding of 28-byte vertices: near-equal vertices are merged and the index
// list is remapped.
#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

bool VerticesEqual(const PncVertex& a, const PncVertex& b) {
    const float PositionLimit = 0.0012f;
    const float NormalLimit = 0.005f;
    const float ExtraLimit = 0.005f;
    return std::fabs(a.position.x - b.position.x) <= PositionLimit &&
           std::fabs(a.position.y - b.position.y) <= PositionLimit &&
           std::fabs(a.position.z - b.position.z) <= PositionLimit &&
           std::fabs(a.normal.x - b.normal.x) <= NormalLimit &&
           std::fabs(a.normal.y - b.normal.y) <= NormalLimit &&
           std::fabs(a.normal.z - b.normal.z) <= NormalLimit &&
           std::fabs(a.extra - b.extra) < ExtraLimit;
}

namespace {

// Kept vertices sit in cubes of this side: two positions VerticesEqual may
// join lie in the same cube or in neighbouring ones.
const double BucketSide = 0.004;

struct Bucket {
    int64_t x, y, z;
    bool operator==(const Bucket& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct BucketHash {
    size_t operator()(const Bucket& b) const {
        uint64_t h = (uint64_t)b.x * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t)b.y * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= (uint64_t)b.z * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return (size_t)h;
    }
};

// Held far inside int64: coordinates that large are float-spaced far wider
// than the weld limit, so a shared clamped cube loses no pair.
int64_t BucketOf(float v) {
    return (int64_t)std::clamp(std::floor((double)v / BucketSide), -4e18, 4e18);
}

bool FinitePosition(const PncVertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
           std::isfinite(v.position.z);
}

// Each input vertex maps to the last equal output vertex, or is appended.
// Remapping every index equal to i right after vertex i is the same as one
// pass through a table, since each new position is at most i. Only the
// cubes round a vertex can hold a vertex equal to it, so only those are
// searched for the last equal one.
template <class Index>
bool Weld(int vertexCount, const PncVertex* vertices, size_t indexCount, const Index* indices,
          std::vector<PncVertex>& outVertices, std::vector<Index>& outIndices,
          const std::vector<uint8_t>* fixed) {
    outVertices.clear();
    outIndices.clear();
    if (vertexCount < 0)
        vertexCount = 0;
    for (size_t i = 0; i < indexCount; i++) {
        if (indices[i] >= (size_t)vertexCount)
            return false;
    }
    std::vector<Index> remap((size_t)vertexCount);
    std::unordered_map<Bucket, std::vector<uint32_t>, BucketHash> buckets;
    std::unordered_map<std::string_view, uint32_t> fixedKept;   // by the vertex's bytes
    outVertices.reserve((size_t)vertexCount);
    for (int i = 0; i < vertexCount; i++) {
        const PncVertex& v = vertices[i];
        bool isFixed = fixed && (size_t)i < fixed->size() && (*fixed)[(size_t)i];
        int64_t found = -1;
        Bucket home{};
        bool finite = FinitePosition(v);
        if (isFixed) {
            auto it = fixedKept.find(std::string_view((const char*)&v, sizeof v));
            if (it != fixedKept.end())
                found = it->second;
        } else if (finite) {
            // No distance to a position that is not finite is within the limit.
            home = Bucket{BucketOf(v.position.x), BucketOf(v.position.y), BucketOf(v.position.z)};
            for (int64_t dx = -1; dx <= 1; dx++) {
                for (int64_t dy = -1; dy <= 1; dy++) {
                    for (int64_t dz = -1; dz <= 1; dz++) {
                        auto it = buckets.find(Bucket{home.x + dx, home.y + dy, home.z + dz});
                        if (it == buckets.end())
                            continue;
                        for (uint32_t k : it->second) {
                            if ((int64_t)k > found && VerticesEqual(outVertices[k], v))
                                found = k;
                        }
                    }
                }
            }
        }
        if (found >= 0) {
            remap[(size_t)i] = (Index)found;
            continue;
        }
        uint32_t k = (uint32_t)outVertices.size();
        remap[(size_t)i] = (Index)k;
        outVertices.push_back(v);
        if (isFixed)
            fixedKept.emplace(std::string_view((const char*)&vertices[i], sizeof v), k);
        else if (finite)
            buckets[home].push_back(k);
    }
    outIndices.resize(indexCount);
    for (size_t i = 0; i < indexCount; i++)
        outIndices[i] = remap[indices[i]];
    return true;
}

}  // namespace

bool WeldVertices(int vertexCount, const PncVertex* vertices, int indexCount,
                  const uint16_t* indices, std::vector<PncVertex>& outVertices,
                  std::vector<uint16_t>& outIndices) {
    return Weld(vertexCount, vertices, indexCount < 0 ? 0 : (size_t)indexCount, indices,
                outVertices, outIndices, nullptr);
}

bool WeldVertices(int vertexCount, const PncVertex* vertices, size_t indexCount,
                  const uint32_t* indices, std::vector<PncVertex>& outVertices,
                  std::vector<uint32_t>& outIndices, const std::vector<uint8_t>* fixed) {
    return Weld(vertexCount, vertices, indexCount, indices, outVertices, outIndices, fixed);
}
