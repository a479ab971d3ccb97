// The cell grid with its one rule for the lines, the cut along them, the
// dealing out to cells and the borders the cells share.
#include "game/terrain/terrain_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "game/terrain/terrain_reduce.h"
#include "game/terrain/terrain_tolerances.h"

namespace {

// The line (0 .. count) through v, or -1.
int LineThrough(float v, float origin, float size, int count, float tolerance) {
    float f = size > 0.0f ? (v - origin) / size : 0.0f;
    if (!std::isfinite(f))
        return -1;
    int nearest = (int)std::lround(std::min(std::max(f, 0.0f), (float)count));
    return std::fabs(v - ((float)nearest * size + origin)) <= tolerance ? nearest : -1;
}

// The span (0 .. count - 1) v falls in, held to the grid: past as many of
// the lines, placed as LineX places them, as it lies on or beyond. A point a
// little off a line (a centroid of a sliver beside it) falls on its side of
// the line even far from the origin, where floats are too coarse to say so.
int SpanOf(double v, float origin, float size, int count) {
    if (!(size > 0.0f))
        return 0;
    double f = (v - origin) / size;
    if (!std::isfinite(f))
        return 0;
    int k = (int)std::min(std::max(std::floor(f), 0.0), (double)(count - 1));
    auto line = [&](int j) { return (double)((float)j * size + origin); };
    while (k + 1 < count && line(k + 1) <= v)
        k++;
    while (k > 0 && line(k) > v)
        k--;
    return k;
}

float& Along(Vector3& p, int axis) { return axis == 0 ? p.x : p.y; }

// A point on an inner line by the rule is moved onto it.
void Snap(const CellGrid& grid, Vector3& p) {
    int k = grid.OnInnerLineX(p.x);
    if (k >= 0)
        p.x = grid.LineX(k);
    k = grid.OnInnerLineY(p.y);
    if (k >= 0)
        p.y = grid.LineY(k);
}

bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A corner of a piece of a source triangle: its vertex, its place seen from
// above and the source triangle's edges it lies on (bit k: the edge from
// corner k to corner k + 1).
struct PieceCorner {
    uint32_t vertex;
    float x, y;
    unsigned edges;
};

// Clips source triangles to the cells they reach. Each new corner is made
// once and shared: where a source edge crosses a line (by both triangles of
// the edge), and where two lines cross inside a triangle (by its pieces
// around the crossing). A piece, a convex polygon, is fanned from its first
// corner. An edge's crossing moved onto the other line lands where two lines
// cross, where the triangle's own corner there may already be: the corners a
// triangle's pieces put at one such point are one vertex (SameVertex).
class Cutter {
public:
    Cutter(const CellGrid& grid, std::vector<TerrainVertex>& vertices) : grid(grid), vertices(vertices) {}

    void Cut(const uint32_t source[3], std::vector<uint32_t>& out) {
        corner = source;
        gridCorners.clear();
        size_t first = out.size();
        float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        bool finite = true;
        for (int k = 0; k < 3; k++) {
            const Vector3& p = vertices[source[k]].position;
            finite = finite && Finite(p);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        int c0 = grid.Column(x0), c1 = grid.Column(x1), r0 = grid.Row(y0), r1 = grid.Row(y1);
        // Ground that reaches a line from below ends there.
        if (c1 > c0 && x1 == grid.LineX(c1))
            c1--;
        if (r1 > r0 && y1 == grid.LineY(r1))
            r1--;
        if (!finite || (c0 == c1 && r0 == r1)) {
            out.insert(out.end(), source, source + 3);
            return;
        }
        for (int r = r0; r <= r1; r++) {
            for (int c = c0; c <= c1; c++) {
                std::vector<PieceCorner> piece;
                for (int k = 0; k < 3; k++) {
                    const Vector3& p = vertices[source[k]].position;
                    piece.push_back(PieceCorner{source[k], p.x, p.y, 1u << k | 1u << (k + 2) % 3});
                }
                // Only the inner lines cut: no ground lies past the bounds.
                if (c > 0)
                    Clip(piece, 0, c, true);
                if (c + 1 < grid.columns)
                    Clip(piece, 0, c + 1, false);
                if (r > 0)
                    Clip(piece, 1, r, true);
                if (r + 1 < grid.rows)
                    Clip(piece, 1, r + 1, false);
                Emit(piece, r * grid.columns + c, out);
            }
        }
        std::map<std::pair<int, int>, uint32_t> met;
        for (size_t i = first; i < out.size(); i++) {
            std::pair<int, int> at;
            if (!AtCrossing(vertices[out[i]].position, at))
                continue;
            auto placed = met.emplace(at, out[i]);
            if (!placed.second)
                Join(placed.first->second, out[i]);
        }
    }

    // The vertex standing for v: the first made of those joined with it.
    uint32_t SameVertex(uint32_t v) {
        auto it = joined.find(v);
        if (it == joined.end() || it->second == v)
            return v;
        uint32_t root = SameVertex(it->second);
        it->second = root;
        return root;
    }
    bool AnyJoined() const { return !joined.empty(); }

private:
    float Line(int axis, int line) const { return axis == 0 ? grid.LineX(line) : grid.LineY(line); }

    // Keeps the part of the piece on one side of a line, the line included.
    void Clip(std::vector<PieceCorner>& piece, int axis, int line, bool above) {
        float at = Line(axis, line);
        auto inside = [&](const PieceCorner& p) {
            float v = axis == 0 ? p.x : p.y;
            return above ? v >= at : v <= at;
        };
        std::vector<PieceCorner> kept;
        for (size_t i = 0; i < piece.size(); i++) {
            const PieceCorner& p = piece[i];
            const PieceCorner& q = piece[(i + 1) % piece.size()];
            bool pIn = inside(p), qIn = inside(q);
            if (pIn)
                kept.push_back(p);
            // A corner on the line is its own crossing.
            const PieceCorner& in = pIn ? p : q;
            if (pIn != qIn && (axis == 0 ? in.x : in.y) != at)
                kept.push_back(Crossing(p, q, axis, line));
        }
        piece.swap(kept);
    }

    // A piece's side either runs along a source edge or, cut before, along
    // an upright line (the x lines cut first).
    PieceCorner Crossing(const PieceCorner& p, const PieceCorner& q, int axis, int line) {
        unsigned shared = p.edges & q.edges;
        uint32_t v;
        unsigned edges = 0;
        int upright = grid.OnLineX(p.x);
        if (shared) {
            int e = shared & 1 ? 0 : shared & 2 ? 1 : 2;
            v = EdgeCrossing(corner[e], corner[(e + 1) % 3], axis, line);
            edges = 1u << e;
        } else if (axis == 1 && upright >= 0 && upright == grid.OnLineX(q.x)) {
            v = GridCorner(upright, line);
        } else {
            v = Between(p.vertex, q.vertex, axis, Line(axis, line));
        }
        const Vector3& position = vertices[v].position;
        return PieceCorner{v, position.x, position.y, edges};
    }

    // Where the edge a-b crosses a line, made once for both its triangles.
    // It is found from the end first by position, so that an edge of other
    // vertices at the same places (a seam of attributes) meets the line at
    // exactly the same point.
    uint32_t EdgeCrossing(uint32_t a, uint32_t b, int axis, int line) {
        auto key = std::make_tuple(std::min(a, b), std::max(a, b), axis, line);
        auto found = crossings.find(key);
        if (found != crossings.end())
            return found->second;
        const Vector3 &p = vertices[a].position, &q = vertices[b].position;
        if (std::make_tuple(q.x, q.y, q.z) < std::make_tuple(p.x, p.y, p.z))
            std::swap(a, b);
        uint32_t v = Between(a, b, axis, Line(axis, line));
        crossings[key] = v;
        return v;
    }

    // The point of the segment a-b on a line, its normal and attribute
    // interpolated along the segment.
    uint32_t Between(uint32_t a, uint32_t b, int axis, float at) {
        const TerrainVertex p = vertices[a], q = vertices[b];
        Vector3 from = p.position, to = q.position;
        float t = (Along(from, axis) - at) / (Along(from, axis) - Along(to, axis));
        TerrainVertex c;
        c.position = Vector3{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y),
                             from.z + t * (to.z - from.z)};
        Along(c.position, axis) = at;
        Snap(grid, c.position);
        c.normal = Vector3{p.normal.x + t * (q.normal.x - p.normal.x),
                           p.normal.y + t * (q.normal.y - p.normal.y),
                           p.normal.z + t * (q.normal.z - p.normal.z)};
        c.extra = p.extra + t * (q.extra - p.extra);
        return Add(c, p.normal);
    }

    // Where two lines cross inside the source triangle, on its plane.
    uint32_t GridCorner(int column, int row) {
        auto found = gridCorners.find({column, row});
        if (found != gridCorners.end())
            return found->second;
        const TerrainVertex* s[3] = {&vertices[corner[0]], &vertices[corner[1]], &vertices[corner[2]]};
        float x = grid.LineX(column), y = grid.LineY(row);
        float ax = s[1]->position.x - s[0]->position.x, ay = s[1]->position.y - s[0]->position.y;
        float bx = s[2]->position.x - s[0]->position.x, by = s[2]->position.y - s[0]->position.y;
        float px = x - s[0]->position.x, py = y - s[0]->position.y;
        float area = ax * by - ay * bx;
        float w[3] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
        if (area != 0.0f) {
            w[1] = (px * by - py * bx) / area;
            w[2] = (ax * py - ay * px) / area;
            w[0] = 1.0f - w[1] - w[2];
        }
        TerrainVertex c;
        c.position = Vector3{x, y, 0.0f};
        c.normal = Vector3{0.0f, 0.0f, 0.0f};
        c.extra = 0.0f;
        for (int k = 0; k < 3; k++) {
            c.position.z += w[k] * s[k]->position.z;
            c.normal.x += w[k] * s[k]->normal.x;
            c.normal.y += w[k] * s[k]->normal.y;
            c.normal.z += w[k] * s[k]->normal.z;
            c.extra += w[k] * s[k]->extra;
        }
        uint32_t v = Add(c, s[0]->normal);
        gridCorners[{column, row}] = v;
        return v;
    }

    // Appends a new vertex, its normal normalised (or the fallback's).
    uint32_t Add(TerrainVertex v, const Vector3& fallback) {
        float length = Vector3Length(v.normal);
        if (length > 0.0f)
            Vector3Scale(v.normal, v.normal, 1.0f / length);
        else
            v.normal = fallback;
        vertices.push_back(v);
        return (uint32_t)(vertices.size() - 1);
    }

    // A piece that lies in its cell, fanned; one that only touches the cell
    // along a line or at a point is no ground of it.
    void Emit(const std::vector<PieceCorner>& piece, int cell, std::vector<uint32_t>& out) {
        std::vector<uint32_t> ring;
        double x = 0.0, y = 0.0;
        for (const PieceCorner& p : piece) {
            if (ring.empty() || (p.vertex != ring.back() && p.vertex != ring.front())) {
                ring.push_back(p.vertex);
                x += p.x;
                y += p.y;
            }
        }
        double n = (double)ring.size();
        if (ring.size() < 3 || grid.CellAt(x / n, y / n) != cell)
            return;
        for (size_t j = 1; j + 1 < ring.size(); j++)
            out.insert(out.end(), {ring[0], ring[j], ring[j + 1]});
    }

    // Exactly where an inner x line and an inner y line cross.
    bool AtCrossing(const Vector3& p, std::pair<int, int>& at) const {
        at = {grid.OnInnerLineX(p.x), grid.OnInnerLineY(p.y)};
        return at.first >= 0 && at.second >= 0 && p.x == grid.LineX(at.first) &&
               p.y == grid.LineY(at.second);
    }

    void Join(uint32_t a, uint32_t b) {
        a = SameVertex(a);
        b = SameVertex(b);
        if (a != b)
            joined[std::max(a, b)] = std::min(a, b);
    }

    const CellGrid& grid;
    std::vector<TerrainVertex>& vertices;
    std::map<uint32_t, uint32_t> joined;   // a vertex to one made before it at the same point
    const uint32_t* corner = nullptr;
    std::map<std::tuple<uint32_t, uint32_t, int, int>, uint32_t> crossings;
    std::map<std::pair<int, int>, uint32_t> gridCorners;   // of the triangle being cut
};

}  // namespace

CellGrid CellGrid::Over(float minX, float maxX, float minY, float maxY) {
    CellGrid grid;
    float extentX = maxX - minX, extentY = maxY - minY;
    CTerrain::GridSizeFor(extentX, extentY, grid.columns, grid.rows);
    grid.minX = minX;
    grid.minY = minY;
    grid.width = extentX / (float)grid.columns;
    grid.height = extentY / (float)grid.rows;
    grid.tolerance = std::max(CellLineFraction * std::max(grid.width, grid.height), CellLineLeast);
    return grid;
}

int CellGrid::OnLineX(float x) const { return LineThrough(x, minX, width, columns, tolerance); }
int CellGrid::OnLineY(float y) const { return LineThrough(y, minY, height, rows, tolerance); }

int CellGrid::OnInnerLineX(float x) const {
    int k = OnLineX(x);
    return k > 0 && k < columns ? k : -1;
}

int CellGrid::OnInnerLineY(float y) const {
    int k = OnLineY(y);
    return k > 0 && k < rows ? k : -1;
}
int CellGrid::Column(float x) const { return SpanOf(x, minX, width, columns); }
int CellGrid::Row(float y) const { return SpanOf(y, minY, height, rows); }

int CellGrid::CellAt(double x, double y) const {
    return SpanOf(y, minY, height, rows) * columns + SpanOf(x, minX, width, columns);
}

int CellGrid::CellOf(const Vector3& a, const Vector3& b, const Vector3& c) const {
    return CellAt(((double)a.x + b.x + c.x) / 3.0, ((double)a.y + b.y + c.y) / 3.0);
}

TerrainRect CellGrid::Rect(int column, int row) const {
    TerrainRect rect{LineX(column), LineX(column + 1), LineY(row), LineY(row + 1)};
    // Border cells reach past the bounds so the outline's ground is inside.
    if (column == 0)
        rect.minX -= 1.0f;
    if (row == 0)
        rect.minY -= 1.0f;
    if (column == columns - 1)
        rect.maxX += 1.0f;
    if (row == rows - 1)
        rect.maxY += 1.0f;
    return rect;
}

void CutAlongCellLines(const CellGrid& grid, std::vector<TerrainVertex>& vertices,
                       std::vector<uint32_t>& indices) {
    size_t sourceCount = vertices.size();
    for (TerrainVertex& v : vertices)
        Snap(grid, v.position);
    std::vector<uint32_t> cut;
    cut.reserve(indices.size());
    Cutter cutter(grid, vertices);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t source[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (source[0] < sourceCount && source[1] < sourceCount && source[2] < sourceCount)
            cutter.Cut(source, cut);
    }
    // Vertices joined at a crossing of lines give way to the first of them.
    if (cutter.AnyJoined()) {
        std::vector<uint32_t> place(vertices.size());
        size_t kept = 0;
        for (uint32_t v = 0; v < vertices.size(); v++) {
            if (cutter.SameVertex(v) == v) {
                place[v] = (uint32_t)kept;
                vertices[kept++] = vertices[v];
            }
        }
        for (uint32_t& index : cut)
            index = place[cutter.SameVertex(index)];
        vertices.resize(kept);
    }
    indices.swap(cut);
    RemoveDegenerateTriangles(vertices, indices);
}

std::vector<CellGround> DealToCells(const CellGrid& grid, const std::vector<TerrainVertex>& vertices,
                                    const std::vector<uint32_t>& indices) {
    std::vector<CellGround> cells((size_t)grid.columns * grid.rows);
    std::vector<std::vector<size_t>> triangles(cells.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] < vertices.size() && indices[t + 1] < vertices.size() &&
            indices[t + 2] < vertices.size())
            triangles[(size_t)grid.CellOf(vertices[indices[t]].position,
                                          vertices[indices[t + 1]].position,
                                          vertices[indices[t + 2]].position)]
                .push_back(t);
    }
    // Each cell takes the vertices its triangles use, in the order of first
    // use, fixes those on a line and welds them.
    std::vector<uint32_t> local(vertices.size());
    std::vector<size_t> stamp(vertices.size(), SIZE_MAX);
    for (size_t k = 0; k < cells.size(); k++) {
        if (triangles[k].empty())
            continue;
        std::vector<TerrainVertex> own;
        std::vector<uint8_t> fixed;
        std::vector<uint32_t> ownIndices;
        for (size_t t : triangles[k]) {
            for (int c = 0; c < 3; c++) {
                uint32_t v = indices[t + c];
                if (stamp[v] != k) {
                    stamp[v] = k;
                    local[v] = (uint32_t)own.size();
                    own.push_back(vertices[v]);
                    fixed.push_back(grid.OnLine(vertices[v].position));
                }
                ownIndices.push_back(local[v]);
            }
        }
        WeldVertices((int)own.size(), own.data(), ownIndices.size(), ownIndices.data(),
                     cells[k].vertices, cells[k].indices, &fixed);
    }
    return cells;
}

std::vector<int> ReductionGroups(const CellGrid& grid, const std::vector<TerrainVertex>& vertices) {
    std::vector<int> groups(vertices.size());
    for (size_t i = 0; i < vertices.size(); i++) {
        const Vector3& p = vertices[i].position;
        groups[i] = grid.OnLine(p) ? -1 : grid.Row(p.y) * grid.columns + grid.Column(p.x);
    }
    return groups;
}

std::vector<BorderEdge> InnerBorderEdges(const CellGrid& grid, const std::vector<Vector3>& positions,
                                         const std::vector<uint16_t>& indices) {
    auto inner = [&](const Vector3& p, const Vector3& q) {
        int x = grid.OnInnerLineX(p.x), y = grid.OnInnerLineY(p.y);
        return (x >= 0 && x == grid.OnInnerLineX(q.x)) || (y >= 0 && y == grid.OnInnerLineY(q.y));
    };
    std::vector<BorderEdge> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() ||
            indices[t + 2] >= positions.size())
            continue;
        for (int k = 0; k < 3; k++) {
            const Vector3& p = positions[indices[t + k]];
            const Vector3& q = positions[indices[t + (k + 1) % 3]];
            if (!inner(p, q))
                continue;
            BorderEdge edge;
            const float ends[6] = {p.x, p.y, p.z, q.x, q.y, q.z};
            memcpy(edge.data(), ends, sizeof ends);
            // Either way round is the same edge: the smaller end first.
            if (std::lexicographical_compare(edge.begin() + 3, edge.end(), edge.begin(), edge.begin() + 3))
                std::swap_ranges(edge.begin(), edge.begin() + 3, edge.begin() + 3);
            if (!std::equal(edge.begin(), edge.begin() + 3, edge.begin() + 3))
                edges.push_back(edge);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}
