// The grid of cells a terrain is cut into, one definition for the build and
// the cache check: the lines between cells, the cell a triangle lies in, and
// the cut of the level-0 mesh along the inner lines. After the cut every
// triangle lies in one cell, and cells side by side share the vertices of
// their common border. The coarser levels keep every vertex on a line, so
// cells of any levels side by side meet edge for edge: the land is closed
// with no skirt or wall.
#ifndef GAME_TERRAIN_TERRAIN_CELLS_H
#define GAME_TERRAIN_TERRAIN_CELLS_H

#include <array>
#include <cstdint>
#include <vector>

#include "game/terrain/terrain.h"

struct CellGrid {
    int columns = 1, rows = 1;
    float minX = 0, minY = 0;
    float width = 0, height = 0;   // of one cell
    float tolerance = 0;           // a coordinate this near a line lies on it

    // The grid over the bounds (columns and rows as CTerrain::GridSizeFor).
    static CellGrid Over(float minX, float maxX, float minY, float maxY);
    float LineX(int k) const { return (float)k * width + minX; }
    float LineY(int k) const { return (float)k * height + minY; }
    // The line (0 .. columns or rows, the bounds included) a coordinate lies
    // on, or -1.
    int OnLineX(float x) const;
    int OnLineY(float y) const;
    // The column or row a coordinate falls in, held to the grid.
    int Column(float x) const;
    int Row(float y) const;
    // The cell (row x columns + column) holding the triangle's centroid.
    int CellOf(const Vector3& a, const Vector3& b, const Vector3& c) const;
    // A cell's rectangle; the outer cells reach 1 past the bounds.
    TerrainRect Rect(int column, int row) const;
};

// Cuts a mesh along the grid's inner lines. A vertex within the tolerance of
// a line is first moved onto it; then every triangle crossing a line is split
// there, the new vertex of a crossed edge (normal and attribute interpolated
// along it) shared by the triangles on both sides; triangles left without
// area are dropped. False, the mesh unchanged, when the cut would need more
// than 65,535 vertices.
bool CutAlongCellLines(const CellGrid& grid, std::vector<TerrainVertex>& vertices,
                       std::vector<uint16_t>& indices);

// Groups for the reduction (CollapseStep): a vertex on any line never moves;
// every other vertex merges only within its cell.
std::vector<int> ReductionGroups(const CellGrid& grid, const std::vector<TerrainVertex>& vertices);

// The edges of a cell's triangles that run along one of the grid's inner
// lines, each once (ends as float bits, in order): the border the cell
// shares with its neighbour, which every level of the cell must have alike.
typedef std::array<uint32_t, 6> BorderEdge;
std::vector<BorderEdge> InnerBorderEdges(const CellGrid& grid, const std::vector<Vector3>& positions,
                                         const std::vector<uint16_t>& indices);

#endif
