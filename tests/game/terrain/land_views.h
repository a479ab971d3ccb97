// The land as a camera sees it: each segment's mesh at the level its distance
// calls for (CTerrain::DrawLevels, as Draw picks it), and the directions of an upright
// fan of rays from the eye that meet no front face of it (culling drops the
// back faces, so those directions show the sky).
#ifndef TESTS_GAME_TERRAIN_LAND_VIEWS_H
#define TESTS_GAME_TERRAIN_LAND_VIEWS_H

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "game/terrain/terrain.h"

struct DrawnTriangle {
    Vector3 corner[3];
};

// A cell mesh's triangles as its buffers draw them.
inline std::vector<DrawnTriangle> CellTriangles(const CMesh& mesh) {
    std::vector<DrawnTriangle> out;
    if (mesh.GetChunkCount() == 0)
        return out;
    MeshChunk chunk = mesh.GetRecord()->chunks[0];
    std::vector<TerrainVertex> vertices(chunk.vertexBuffer.GetVertexCount());
    {
        CVertexBufferLock lock(chunk.vertexBuffer);
        const TerrainVertex* v = (const TerrainVertex*)lock.data;
        vertices.assign(v, v + vertices.size());
    }
    CIndexBufferLock lock(chunk.indexBuffer);
    void* data = nullptr;
    if (!lock.GetData(data))
        return out;
    const uint16_t* index = (const uint16_t*)data;
    for (int i = 0; i + 2 < chunk.indexBuffer.GetIndexCount(); i += 3)
        out.push_back(DrawnTriangle{{vertices[index[i]].position, vertices[index[i + 1]].position,
                                     vertices[index[i + 2]].position}});
    return out;
}

// Each segment's level seen from the eye, as Draw picks it.
inline std::vector<int> LevelsFrom(const CTerrain& terrain, const Vector3& eye) {
    std::vector<int> levels;
    terrain.DrawLevels(eye, levels);
    return levels;
}

inline std::vector<DrawnTriangle> DrawnLand(const CTerrain& terrain, const std::vector<int>& levels) {
    std::vector<DrawnTriangle> land;
    for (size_t k = 0; k < levels.size(); k++) {
        std::vector<DrawnTriangle> cell = CellTriangles(*terrain.GetSegments()[k].level[levels[k]]);
        land.insert(land.end(), cell.begin(), cell.end());
    }
    return land;
}

// The widest range of directions (radians) of the upright fan at the
// heading, from `lowest` up to the land's top edge, that meets no front face:
// 0 where the land is closed. Where a shared edge crosses the fan, both its
// triangles compute the crossing from the same two corners in the same
// order, so closed land leaves no gap at all.
inline double FanGap(const std::vector<DrawnTriangle>& land, const Vector3& eye, double heading,
                     double lowest = -1.45) {
    const double ux = std::cos(heading), uy = std::sin(heading);
    std::vector<std::pair<double, double>> spans;
    for (const DrawnTriangle& t : land) {
        double p[3][3], side[3];
        for (int k = 0; k < 3; k++) {
            p[k][0] = (double)t.corner[k].x - eye.x;
            p[k][1] = (double)t.corner[k].y - eye.y;
            p[k][2] = (double)t.corner[k].z - eye.z;
            side[k] = -p[k][0] * uy + p[k][1] * ux;
        }
        double e1[3], e2[3];
        for (int a = 0; a < 3; a++) {
            e1[a] = p[1][a] - p[0][a];
            e2[a] = p[2][a] - p[0][a];
        }
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        if (n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2] >= 0.0)
            continue;   // faces away: culled
        // The triangle's trace in the fan's plane, as (distance ahead, height).
        std::vector<std::pair<double, double>> trace;
        for (int k = 0; k < 3; k++) {
            const double* a = p[k];
            const double* b = p[(k + 1) % 3];
            double sa = side[k], sb = side[(k + 1) % 3];
            if (sa == 0.0)
                trace.push_back({a[0] * ux + a[1] * uy, a[2]});
            if (sa * sb < 0.0) {
                if (std::lexicographical_compare(b, b + 3, a, a + 3)) {
                    std::swap(a, b);
                    std::swap(sa, sb);
                }
                double f = sa / (sa - sb);
                double q[3] = {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
                trace.push_back({q[0] * ux + q[1] * uy, q[2]});
            }
        }
        if (trace.size() != 2)
            continue;   // misses the plane, touches it or lies in it
        // Only what lies ahead of the eye.
        const double near = 1e-6;
        std::pair<double, double> a = trace[0], b = trace[1];
        if (a.first < near && b.first < near)
            continue;
        if (a.first < near || b.first < near) {
            if (b.first < near)
                std::swap(a, b);
            double f = (near - a.first) / (b.first - a.first);
            a = {near, a.second + f * (b.second - a.second)};
        }
        double t0 = std::atan2(a.second, a.first), t1 = std::atan2(b.second, b.first);
        spans.push_back({std::min(t0, t1), std::max(t0, t1)});
    }
    if (spans.empty())
        return 0.0;
    std::sort(spans.begin(), spans.end());
    double top = lowest, gap = 0.0, reach = lowest;
    for (const auto& s : spans)
        top = std::max(top, s.second);
    for (const auto& s : spans) {
        if (s.first > reach && s.first < top)
            gap = std::max(gap, s.first - reach);
        reach = std::max(reach, s.second);
    }
    return gap;
}

// Two segments side by side: their rectangles share a stretch of a side.
inline bool SideBySide(const TerrainRect& a, const TerrainRect& b) {
    bool overlapX = std::min(a.maxX, b.maxX) > std::max(a.minX, b.minX);
    bool overlapY = std::min(a.maxY, b.maxY) > std::max(a.minY, b.minY);
    return ((a.maxX == b.minX || b.maxX == a.minX) && overlapY) ||
           ((a.maxY == b.minY || b.maxY == a.minY) && overlapX);
}

// The land seen from each eye at evenly spaced headings: the fans that see
// past it, the widest gap, and the levels met side by side (finer first).
struct LandSweep {
    int fans = 0, open = 0;
    double widest = 0.0;
    std::set<std::pair<int, int>> switches;
};

inline LandSweep SweepLand(const CTerrain& terrain, const std::vector<Vector3>& eyes, int headings) {
    LandSweep sweep;
    const std::vector<TerrainSegment>& segments = terrain.GetSegments();
    for (const Vector3& eye : eyes) {
        std::vector<int> levels = LevelsFrom(terrain, eye);
        for (size_t a = 0; a < segments.size(); a++) {
            for (size_t b = 0; b < segments.size(); b++) {
                if (levels[a] < levels[b] && SideBySide(*segments[a].rect, *segments[b].rect))
                    sweep.switches.insert({levels[a], levels[b]});
            }
        }
        std::vector<DrawnTriangle> drawn = DrawnLand(terrain, levels);
        for (int turn = 0; turn < headings; turn++) {
            double gap = FanGap(drawn, eye, turn * 2.0 * M_PI / headings);
            sweep.fans++;
            sweep.open += gap > 0.0;
            sweep.widest = std::max(sweep.widest, gap);
        }
    }
    return sweep;
}

#endif
