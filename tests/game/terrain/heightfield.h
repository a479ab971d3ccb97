// A heightfield made in memory, for the terrain tests and benchmarks.
#ifndef TESTS_GAME_TERRAIN_HEIGHTFIELD_H
#define TESTS_GAME_TERRAIN_HEIGHTFIELD_H

#include <cmath>
#include <functional>
#include <vector>

#include "game/terrain/terrain.h"

// A heightfield of (nx + 1) x (ny + 1) vertices over [x0, x1] x [y0, y1];
// height and attribute are functions of x and y, normals point up.
inline void MakeHeightfield(int nx, int ny, float x0, float y0, float x1, float y1,
                            const std::function<float(float, float)>& height,
                            const std::function<float(float, float)>& attribute,
                            std::vector<TerrainVertex>& vertices, std::vector<uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    for (int j = 0; j <= ny; j++) {
        for (int i = 0; i <= nx; i++) {
            TerrainVertex v;
            v.position.x = x0 + (x1 - x0) * i / nx;
            v.position.y = y0 + (y1 - y0) * j / ny;
            v.position.z = height(v.position.x, v.position.y);
            v.normal = Vector3{0, 0, 1};
            v.extra = attribute(v.position.x, v.position.y);
            vertices.push_back(v);
        }
    }
    for (int j = 0; j < ny; j++) {
        for (int i = 0; i < nx; i++) {
            uint16_t a = (uint16_t)(j * (nx + 1) + i), b = (uint16_t)(a + 1);
            uint16_t c = (uint16_t)(b + nx + 1), d = (uint16_t)(a + nx + 1);
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
}

// 251 x 251 quads of 1 of rolling ground, 63,504 vertices. Its cells are
// 31.375 wide: no line meets a vertex, so every edge a line crosses adds one,
// and the cut needs more than 65,535.
inline void MakeRollingLand(std::vector<TerrainVertex>& vertices, std::vector<uint16_t>& indices) {
    MakeHeightfield(251, 251, 0, 0, 251, 251,
                    [](float x, float y) { return 5.0f * std::sin(x * 0.11f) * std::cos(y * 0.09f); },
                    [](float x, float) { return x / 251.0f; }, vertices, indices);
}

#endif
