// The closest-pair collapse as first written: every merge searches all
// ordered pairs in list order, and asks the whole index list whether the
// pair keeps the surface proper. Kept to check the fast form and to measure
// it.
#ifndef TESTS_GAME_TERRAIN_COLLAPSE_REFERENCE_H
#define TESTS_GAME_TERRAIN_COLLAPSE_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <set>

#include "game/terrain/terrain_reduce.h"
#include "game/terrain/terrain_tolerances.h"

// The pair's squared distance and the vertex that replaces it, written out
// here rather than taken from the code under test (same operations in the
// same order, so the floats agree bit for bit).
inline float ReferenceDistance(const TerrainVertex& a, const TerrainVertex& b) {
    float dx = a.position.x - b.position.x;
    float dy = a.position.y - b.position.y;
    float dz = a.position.z - b.position.z;
    return dx * dx + dy * dy + dz * dz;
}

inline TerrainVertex ReferenceMerged(const TerrainVertex& a, const TerrainVertex& b) {
    TerrainVertex m;
    m.position.x = (a.position.x + b.position.x) * 0.5f;
    m.position.y = (a.position.y + b.position.y) * 0.5f;
    m.position.z = (a.position.z + b.position.z) * 0.5f;
    float nx = (a.normal.x + b.normal.x) * 0.5f;
    float ny = (a.normal.y + b.normal.y) * 0.5f;
    float nz = (a.normal.z + b.normal.z) * 0.5f;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    m.normal = length > 0.0f ? Vector3{nx / length, ny / length, nz / length} : a.normal;
    m.extra = (a.extra + b.extra) * 0.5f;
    return m;
}

// Twice the triangle's area along its normal, in double.
inline void ReferenceNormal(const Vector3 c[3], double n[3]) {
    double ax = (double)c[1].x - c[0].x, ay = (double)c[1].y - c[0].y, az = (double)c[1].z - c[0].z;
    double bx = (double)c[2].x - c[0].x, by = (double)c[2].y - c[0].y, bz = (double)c[2].z - c[0].z;
    n[0] = ay * bz - az * by;
    n[1] = az * bx - ax * bz;
    n[2] = ax * by - ay * bx;
}

// Over the triangles of three distinct corners in the list: the vertices
// next to both p and q are the third corners of the triangles holding both,
// and every triangle holding one of them faces the same way with it moved to
// the merged vertex, each corner more than MergeLeastHeight from the line
// through the other two.
inline bool ReferenceMergeAllowed(const std::vector<TerrainVertex>& v,
                                  const std::vector<uint32_t>& indices, uint32_t p, uint32_t q) {
    Vector3 at = ReferenceMerged(v[std::min(p, q)], v[std::max(p, q)]).position;
    std::set<uint32_t> nextToP, nextToQ, thirds;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t c[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (c[0] >= v.size() || c[1] >= v.size() || c[2] >= v.size() || c[0] == c[1] ||
            c[1] == c[2] || c[0] == c[2])
            continue;
        bool holdsP = c[0] == p || c[1] == p || c[2] == p;
        bool holdsQ = c[0] == q || c[1] == q || c[2] == q;
        for (uint32_t corner : c) {
            if (holdsP && corner != p)
                nextToP.insert(corner);
            if (holdsQ && corner != q)
                nextToQ.insert(corner);
            if (holdsP && holdsQ && corner != p && corner != q)
                thirds.insert(corner);
        }
        if (holdsP == holdsQ)
            continue;
        Vector3 before[3], after[3];
        for (int k = 0; k < 3; k++) {
            before[k] = v[c[k]].position;
            after[k] = c[k] == (holdsP ? p : q) ? at : before[k];
        }
        double n0[3], n1[3];
        ReferenceNormal(before, n0);
        ReferenceNormal(after, n1);
        if (!(n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] > 0.0))
            return false;
        double longest = 0.0;
        for (int k = 0; k < 3; k++) {
            const Vector3 &from = after[k], &to = after[(k + 1) % 3];
            double dx = (double)to.x - from.x, dy = (double)to.y - from.y;
            double dz = (double)to.z - from.z;
            longest = std::max(longest, dx * dx + dy * dy + dz * dz);
        }
        if (!(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2] >
              MergeLeastHeight * MergeLeastHeight * longest))
            return false;
    }
    std::set<uint32_t> common;
    for (uint32_t x : nextToP) {
        if (nextToQ.count(x))
            common.insert(x);
    }
    return common == thirds;
}

// With groups: pairs only within one group of at least 0; the merged vertex
// joins it. Each merge takes the closest pair the mesh as it stands allows.
inline bool ReferenceCollapseStep(std::vector<TerrainVertex>& v, std::vector<uint32_t>& indices,
                                  float ratio, std::vector<int> groups = std::vector<int>()) {
    int count = (int)v.size();
    if (count < 25)
        return false;
    bool grouped = !groups.empty();
    groups.resize(v.size(), 0);
    int movable = 0;
    for (int g : groups)
        movable += g >= 0;
    int merges = (int)(ratio * (float)movable);
    bool merged = false;
    for (int m = 0; m < merges; m++) {
        float best = CollapseFarthest;
        int a = -1, b = -1;
        for (int p = 0; p < (int)v.size(); p++) {
            for (int q = 0; q < (int)v.size(); q++) {
                if (p == q || (grouped && (groups[p] < 0 || groups[p] != groups[q])))
                    continue;
                float d = ReferenceDistance(v[p], v[q]);
                if (d < best && ReferenceMergeAllowed(v, indices, p, q)) {
                    best = d;
                    a = p;
                    b = q;
                }
            }
        }
        if (a < 0)
            break;
        uint32_t made = (uint32_t)v.size();
        v.push_back(ReferenceMerged(v[a], v[b]));
        groups.push_back(groups[a]);
        for (uint32_t& i : indices) {
            if (i == (uint32_t)a || i == (uint32_t)b)
                i = made;
        }
        for (int gone : {a, a < b ? b - 1 : b}) {
            v.erase(v.begin() + gone);
            groups.erase(groups.begin() + gone);
            for (uint32_t& i : indices) {
                if (i > (uint32_t)gone)
                    i--;
            }
        }
        merged = true;
    }
    return merged;
}

#endif
