// The grid of cells a terrain is cut into, one definition for the build and
// the cache check: the lines between cells, the one rule for what lies on
// them, the cell a triangle lies in, the cut of the level-0 mesh along the
// inner lines and the dealing of a level out to the cells. After the cut
// every triangle lies in one cell, and cells side by side share the vertices
// of their common border. The weld and the coarser levels keep every vertex
// on a line as it is, so cells of any levels side by side meet edge for
// edge: the land is closed with no skirt or wall.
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
    // The one rule for what lies on a line: the line (0 .. columns or rows,
    // the bounds included) within the tolerance of a coordinate, or -1. The
    // cut moves a point so near an inner line onto it; from then on every
    // vertex lies exactly on an inner line or farther than the tolerance
    // from it, and the weld, the reduction and the cache check ask this
    // same rule.
    int OnLineX(float x) const;
    int OnLineY(float y) const;
    bool OnLine(const Vector3& p) const { return OnLineX(p.x) >= 0 || OnLineY(p.y) >= 0; }
    // The inner line (1 .. columns - 1 or rows - 1) through a point, or -1.
    int OnInnerLineX(float x) const;
    int OnInnerLineY(float y) const;
    // The column or row a coordinate falls in, held to the grid.
    int Column(float x) const;
    int Row(float y) const;
    // The cell (row x columns + column) holding a point, or the triangle's
    // centroid.
    int CellAt(double x, double y) const;
    int CellOf(const Vector3& a, const Vector3& b, const Vector3& c) const;
    // A cell's rectangle; the outer cells reach 1 past the bounds.
    TerrainRect Rect(int column, int row) const;
};

// Cuts a mesh along the grid's inner lines. A vertex on a line by the rule
// above is first moved onto it; then every triangle crossing a line is split
// there, the new vertex of a crossed edge (normal and attribute interpolated
// along it) shared by the triangles on both sides; triangles left without
// area are dropped.
void CutAlongCellLines(const CellGrid& grid, std::vector<TerrainVertex>& vertices,
                       std::vector<uint32_t>& indices);

// One cell's share of a level: its vertices welded, three indices a triangle.
struct CellGround {
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
};

// Deals a level, already cut along the lines, out to the cells, row by row:
// each triangle to the cell holding its centroid. Each cell's vertices are
// welded (WeldVertices) with every vertex on a line fixed, so a border vertex
// is the same in both cells that share it.
std::vector<CellGround> DealToCells(const CellGrid& grid, const std::vector<TerrainVertex>& vertices,
                                    const std::vector<uint32_t>& indices);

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
