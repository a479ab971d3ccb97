// Terrain mesh reduction: the closest pair of vertices whose merge keeps the
// surface proper is merged over and over, then the triangles made degenerate
// or duplicate are removed.
#ifndef GAME_TERRAIN_TERRAIN_REDUCE_H
#define GAME_TERRAIN_TERRAIN_REDUCE_H

#include <cstdint>
#include <vector>

#include "game/terrain/terrain.h"

// Pairs at least this far apart (squared) are never merged.
const float CollapseFarthest = 1e15f;

// The squared distance pairs are ranked by; every form computes it so.
inline float CollapseDistance(const TerrainVertex& a, const TerrainVertex& b) {
    float dx = a.position.x - b.position.x;
    float dy = a.position.y - b.position.y;
    float dz = a.position.z - b.position.z;
    return dx * dx + dy * dy + dz * dz;
}

// The vertex that replaces a merged pair: midpoint, mean normal
// (normalised; the first normal when the two cancel), mean attribute.
TerrainVertex CollapseMerged(const TerrainVertex& a, const TerrainVertex& b);

// Nothing when the list holds fewer than 25 vertices; otherwise
// (int)(ratio x M) merges of the closest pair (ties to the pair first in list
// order; fewer when no pair may merge), M counting the vertices that may move.
// A pair is taken only when its merge keeps the surface proper (below); the
// next closest is taken instead. The merged vertex goes to the end of the
// list, the pair leaves it, indices follow. True when a pair merged. With
// groups (one per vertex), only two vertices of one group merge, the merged
// vertex joins it and a vertex of a negative group never moves; without,
// every vertex may move. Indices are 32-bit: the whole land, cut along the
// cell lines, may hold more than 65,535 vertices.
//
// A merge of a and b keeps the surface proper when, over the triangles of
// three distinct corners in the list:
// - the vertices next to both are exactly the third corners of the triangles
//   that hold both (else two edges become one used by four triangles: ground
//   folded over itself); two vertices that share no triangle share no
//   neighbour;
// - every triangle that holds one of them keeps facing the way it faced
//   (its normals before and after have a positive dot product) and keeps
//   every corner more than MergeLeastHeight from the line through the other
//   two: nothing turns over or is left without area.
// Each merge asks this of the mesh as it stands, so a pair refused for its
// neighbourhood may be taken once a merge nearby has changed it.
bool CollapseStep(std::vector<TerrainVertex>& vertices, std::vector<uint32_t>& indices,
                  float ratio, const std::vector<int>* groups = nullptr);
// Drops triangles with two corners within DegenerateCornerDistance in every
// coordinate.
void RemoveDegenerateTriangles(const std::vector<TerrainVertex>& vertices,
                               std::vector<uint32_t>& indices);
// Drops every later copy of a triangle in any rotation (same winding).
void RemoveDuplicateTriangles(std::vector<uint32_t>& indices);
// About 70 % of the vertices (that may move) merged away; out may not alias in.
void ReduceMesh(const std::vector<TerrainVertex>& vertices, const std::vector<uint32_t>& indices,
                std::vector<TerrainVertex>& outVertices, std::vector<uint32_t>& outIndices,
                const std::vector<int>* groups = nullptr);

#endif
