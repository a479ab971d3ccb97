// The closest-pair collapse keeps, for every live vertex, its best partner:
// the pair key is (squared distance, earlier vertex, later vertex) in list
// order, so the smallest of those keys is the pair the plain all-pairs search
// takes (among the pairs of one group not refused). Vertices sit in a grid
// over the ground plane, so a partner is found by searching rings of cells
// outward (within its group's cells) until no nearer cell is left; a merge
// rescans only the vertices whose partner left and offers the new vertex to
// the vertices of its group near enough to want it. The smallest key is kept
// in a set.
//
// Whether a pair keeps the surface proper is asked only of the pair on top:
// a refused pair is noted on both its vertices, which then pass over each
// other, and the next pair is taken. A refusal depends only on the two
// vertices' triangles, so it stands until a merge changes the triangles of
// either; then it is dropped and the pair may be taken again. So every merge
// is the closest pair the mesh as it stands allows, which is what the plain
// search does, and a pair refused for a neighbour merged away later is not
// lost.
#include "game/terrain/terrain_reduce.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "game/terrain/terrain_tolerances.h"

namespace {

// List order: survivors keep their order and merged vertices are appended,
// so a vertex's stamp (creation number) orders the list.
struct PairKey {
    float distance;
    int low, high;   // stamps

    bool operator<(const PairKey& o) const {
        if (distance != o.distance)
            return distance < o.distance;
        if (low != o.low)
            return low < o.low;
        return high < o.high;
    }
};

const int NoPartner = -1;
const int Gone = -1;   // the corners of a triangle a merge took away

// Squared ground distances a little over the bound still get searched, so
// float rounding of the distances can never hide a pair.
bool BeyondReach(double gap, double cell, float distance) {
    double lower = gap > 0 ? gap * cell : 0.0;
    return lower * lower > (double)distance * CollapseReachFactor + CollapseReachLeast;
}

// Twice the triangle's area as a vector along its normal, in double.
void TriangleNormal(const Vector3 c[3], double n[3]) {
    double ax = (double)c[1].x - c[0].x, ay = (double)c[1].y - c[0].y, az = (double)c[1].z - c[0].z;
    double bx = (double)c[2].x - c[0].x, by = (double)c[2].y - c[0].y, bz = (double)c[2].z - c[0].z;
    n[0] = ay * bz - az * by;
    n[1] = az * bx - ax * bz;
    n[2] = ax * by - ay * bx;
}

// The triangle moved from before to after faces the same way, and every
// corner stays more than MergeLeastHeight from the line through the other
// two: (twice the area)^2 > (least height x longest side)^2.
bool KeepsFacing(const Vector3 before[3], const Vector3 after[3]) {
    double n0[3], n1[3];
    TriangleNormal(before, n0);
    TriangleNormal(after, n1);
    if (!(n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] > 0.0))
        return false;
    double longest = 0.0;
    for (int k = 0; k < 3; k++) {
        const Vector3 &p = after[k], &q = after[(k + 1) % 3];
        double dx = (double)q.x - p.x, dy = (double)q.y - p.y, dz = (double)q.z - p.z;
        longest = std::max(longest, dx * dx + dy * dy + dz * dz);
    }
    return n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2] >
           MergeLeastHeight * MergeLeastHeight * longest;
}

class Collapser {
public:
    Collapser(const std::vector<TerrainVertex>& source, const std::vector<uint32_t>& indices,
              const std::vector<int>* groups)
        : vertices(source) {
        size_t n = source.size();
        // Groups numbered from 0 in order of first use; -1 may not move.
        group.resize(n);
        std::unordered_map<int, int> number;
        for (size_t i = 0; i < n; i++) {
            int g = groups && i < groups->size() ? (*groups)[i] : 0;
            group[i] = g < 0 ? -1 : number.emplace(g, (int)number.size()).first->second;
        }
        groupState.resize(number.size());
        alive.assign(n, 1);
        partner.assign(n, NoPartner);
        partnerKey.resize(n);
        partneredBy.resize(n);
        refused.resize(n);
        cellOf.assign(n, -1);
        trianglesOf.resize(n);
        // Only triangles of three distinct corners in the list are ground
        // the rule keeps proper; the rest have no side to turn over.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a >= n || b >= n || c >= n || a == b || b == c || a == c)
                continue;
            for (uint32_t corner : {a, b, c})
                trianglesOf[corner].push_back((int)triangles.size());
            triangles.push_back({(int)a, (int)b, (int)c});
        }
        mark.assign(n, 0);
        MakeGrid();
        for (int u = 0; u < (int)n; u++)
            Insert(u);
        for (int u = 0; u < (int)n; u++)
            FindPartner(u);
    }

    // One merge; false when no pair may merge.
    bool Merge(std::vector<int>& replacedBy) {
        while (!ranked.empty()) {
            int u = ranked.begin()->second;
            if (Allowed(u, partner[u]))
                break;
            Refuse(u, partner[u]);
        }
        if (ranked.empty())
            return false;
        int a = ranked.begin()->second, b = partner[a];
        int n = (int)vertices.size();
        vertices.push_back(CollapseMerged(vertices[a], vertices[b]));
        group.push_back(group[a]);
        alive.push_back(1);
        partner.push_back(NoPartner);
        partnerKey.push_back(PairKey());
        partneredBy.emplace_back();
        refused.emplace_back();
        cellOf.push_back(-1);
        trianglesOf.emplace_back();
        mark.push_back(0);
        replacedBy[a] = replacedBy[b] = n;
        replacedBy.push_back(n);
        std::vector<int> touched = HandOver(a, b, n);
        std::vector<int> orphans;
        for (int gone : {a, b}) {
            Remove(gone);
            for (int u : partneredBy[gone]) {
                if (alive[u])
                    orphans.push_back(u);
            }
        }
        // Every vertex that could prefer the new one is of its group and
        // lies within the farthest partner distance in the group of it.
        const GroupState& mates = groupState[group[n]];
        float reach = mates.unpartnered > 0 ? INFINITY
                      : mates.distances.empty() ? -1.0f
                                                : *mates.distances.rbegin();
        Insert(n);
        if (reach >= 0.0f)
            VisitNear(n, reach, [&](int w) { Offer(w, n); });
        for (int u : orphans) {
            if (alive[u] && (partner[u] == a || partner[u] == b))
                FindPartner(u);
        }
        FindPartner(n);
        // The triangles of these changed: what was refused them may now be
        // allowed.
        for (int w : touched)
            Reconsider(w);
        return true;
    }

    std::vector<TerrainVertex> vertices;   // by stamp
    std::vector<uint8_t> alive;

private:
    // Per group: its live gridded vertices' partner distances, how many of
    // them have no partner, and the grid cells it spans.
    struct GroupState {
        std::multiset<float> distances;
        int unpartnered = 0;
        int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    };

    // The triangles of a and b pass to n; one that held both goes. Returns
    // the other corners of all of them.
    std::vector<int> HandOver(int a, int b, int n) {
        std::vector<int> touched;
        for (int gone : {a, b}) {
            for (int t : trianglesOf[gone]) {
                std::array<int, 3>& c = triangles[t];
                if (c[0] == Gone)   // held both, met in a's list
                    continue;
                bool both = Holds(c, a) && Holds(c, b);
                for (int& corner : c) {
                    if (corner == a || corner == b) {
                        corner = n;
                        continue;
                    }
                    touched.push_back(corner);
                    if (both) {
                        std::vector<int>& list = trianglesOf[corner];
                        list.erase(std::find(list.begin(), list.end(), t));
                    }
                }
                if (both)
                    c = {Gone, Gone, Gone};
                else
                    trianglesOf[n].push_back(t);
            }
            trianglesOf[gone].clear();
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        return touched;
    }

    static bool Holds(const std::array<int, 3>& c, int v) {
        return c[0] == v || c[1] == v || c[2] == v;
    }

    // Whether merging u and w keeps the surface proper (see the header).
    bool Allowed(int u, int w) {
        Vector3 at = CollapseMerged(vertices[std::min(u, w)], vertices[std::max(u, w)]).position;
        return KeepFacing(u, w, at) && KeepFacing(w, u, at) && LinkHolds(u, w);
    }

    // Every triangle of moved without other still faces its way with moved
    // at at.
    bool KeepFacing(int moved, int other, const Vector3& at) const {
        for (int t : trianglesOf[moved]) {
            const std::array<int, 3>& c = triangles[t];
            if (Holds(c, other))
                continue;
            Vector3 before[3], after[3];
            for (int k = 0; k < 3; k++) {
                before[k] = vertices[c[k]].position;
                after[k] = c[k] == moved ? at : before[k];
            }
            if (!KeepsFacing(before, after))
                return false;
        }
        return true;
    }

    // The vertices next to both are the third corners of the triangles
    // holding both (which are always next to both): as many of them. Marks
    // count each vertex once.
    bool LinkHolds(int u, int w) {
        if (token > INT_MAX - 3) {
            std::fill(mark.begin(), mark.end(), 0);
            token = 0;
        }
        int nextToU = ++token, common = ++token, counted = ++token;
        for (int t : trianglesOf[u]) {
            for (int corner : triangles[t])
                mark[corner] = nextToU;
        }
        int commons = 0, thirds = 0;
        for (int t : trianglesOf[w]) {
            for (int corner : triangles[t]) {
                if (corner != u && corner != w && mark[corner] == nextToU) {
                    mark[corner] = common;
                    commons++;
                }
            }
        }
        for (int t : trianglesOf[u]) {
            const std::array<int, 3>& c = triangles[t];
            if (!Holds(c, w))
                continue;
            for (int corner : c) {
                if (corner != u && corner != w && mark[corner] == common) {
                    mark[corner] = counted;
                    thirds++;
                }
            }
        }
        return commons == thirds;
    }

    bool IsRefused(int u, int w) const {
        return std::find(refused[u].begin(), refused[u].end(), w) != refused[u].end();
    }

    // Both pass over each other until the triangles of either change.
    void Refuse(int u, int w) {
        refused[u].push_back(w);
        refused[w].push_back(u);
        if (partner[u] == w)
            FindPartner(u);
        if (partner[w] == u)
            FindPartner(w);
    }

    // Drops the refusals of w: each pair may be the closest again.
    void Reconsider(int w) {
        if (refused[w].empty())
            return;
        std::vector<int> others;
        others.swap(refused[w]);
        for (int u : others) {
            std::vector<int>& list = refused[u];
            list.erase(std::find(list.begin(), list.end(), w));
            Offer(u, w);
        }
        FindPartner(w);
    }

    void MakeGrid() {
        float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        int finite = 0;
        for (const TerrainVertex& v : vertices) {
            if (!Finite(v))
                continue;
            finite++;
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        if (finite == 0) {
            x0 = x1 = y0 = y1 = 0;
        }
        originX = x0;
        originY = y0;
        double area = ((double)x1 - x0) * ((double)y1 - y0);
        double side = std::max((double)x1 - x0, (double)y1 - y0);
        cell = area > 0 ? std::sqrt(area / std::max(finite, 1)) : side / std::max(finite, 1);
        if (!(cell > 0) || !std::isfinite(cell))
            cell = 1.0;
        columns = 1 + CellIndex(((double)x1 - x0) / cell, 4096);
        rows = 1 + CellIndex(((double)y1 - y0) / cell, 4096);
        cells.assign((size_t)columns * rows, {});
    }

    static bool Finite(const TerrainVertex& v) {
        return std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
               std::isfinite(v.position.z);
    }

    // floor(f) held to 0..count-1 before it becomes an int.
    static int CellIndex(double f, int count) {
        return (int)std::clamp(std::floor(f), 0.0, (double)(count - 1));
    }
    int Column(float x) const { return CellIndex(((double)x - originX) / cell, columns); }
    int Row(float y) const { return CellIndex(((double)y - originY) / cell, rows); }

    void Insert(int u) {
        // No distance to it is a number, or it may not move: never a partner.
        if (!Finite(vertices[u]) || group[u] < 0)
            return;
        int x = Column(vertices[u].position.x), y = Row(vertices[u].position.y);
        cellOf[u] = y * columns + x;
        cells[cellOf[u]].push_back(u);
        GroupState& mates = groupState[group[u]];
        mates.unpartnered++;
        mates.x0 = std::min(mates.x0, x);
        mates.x1 = std::max(mates.x1, x);
        mates.y0 = std::min(mates.y0, y);
        mates.y1 = std::max(mates.y1, y);
    }

    void Remove(int u) {
        alive[u] = 0;
        for (int w : refused[u]) {
            std::vector<int>& list = refused[w];
            list.erase(std::find(list.begin(), list.end(), u));
        }
        refused[u].clear();
        if (cellOf[u] < 0)
            return;
        SetPartner(u, NoPartner, PairKey());
        groupState[group[u]].unpartnered--;
        std::vector<int>& list = cells[cellOf[u]];
        list.erase(std::find(list.begin(), list.end(), u));
        cellOf[u] = -1;
    }

    // For a gridded vertex: keeps the ranking, the reverse lists, and its
    // group's partner distances and vertices without a partner in step.
    void SetPartner(int u, int w, const PairKey& key) {
        GroupState& mates = groupState[group[u]];
        if (partner[u] != NoPartner) {
            ranked.erase({partnerKey[u], u});
            mates.distances.erase(mates.distances.find(partnerKey[u].distance));
            std::vector<int>& by = partneredBy[partner[u]];
            by.erase(std::find(by.begin(), by.end(), u));
        } else {
            mates.unpartnered--;
        }
        partner[u] = w;
        partnerKey[u] = key;
        if (w != NoPartner) {
            ranked.insert({key, u});
            mates.distances.insert(key.distance);
            partneredBy[w].push_back(u);
        } else {
            mates.unpartnered++;
        }
    }

    static PairKey Key(const TerrainVertex& p, int sp, const TerrainVertex& q, int sq) {
        PairKey k;
        k.distance = CollapseDistance(p, q);
        k.low = std::min(sp, sq);
        k.high = std::max(sp, sq);
        return k;
    }

    void Offer(int u, int w) {
        if (u == w || cellOf[u] < 0 || group[u] != group[w] || IsRefused(u, w))
            return;
        PairKey k = Key(vertices[u], u, vertices[w], w);
        if (!(k.distance < CollapseFarthest))
            return;
        if (partner[u] == NoPartner || k < partnerKey[u])
            SetPartner(u, w, k);
    }

    // Calls visit for every live vertex in rings of cells around u, within
    // its group's cells, until the ring's nearest possible point is beyond
    // reach (a squared distance).
    template <typename Visit>
    void VisitNear(int u, float reach, Visit visit) const {
        const GroupState& mates = groupState[group[u]];
        int cx = cellOf[u] % columns, cy = cellOf[u] / columns;
        int last = std::max({cx - mates.x0, mates.x1 - cx, cy - mates.y0, mates.y1 - cy});
        for (int r = 0; r <= last && !BeyondReach(r - 1, cell, reach); r++)
            ForRing(cx, cy, r, mates, visit);
    }

    void FindPartner(int u) {
        if (cellOf[u] < 0)
            return;
        int best = NoPartner;
        PairKey bestKey;
        const GroupState& mates = groupState[group[u]];
        int cx = cellOf[u] % columns, cy = cellOf[u] / columns;
        int last = std::max({cx - mates.x0, mates.x1 - cx, cy - mates.y0, mates.y1 - cy});
        for (int r = 0; r <= last; r++) {
            if (best != NoPartner && BeyondReach(r - 1, cell, bestKey.distance))
                break;
            ForRing(cx, cy, r, mates, [&](int w) {
                if (w == u || group[w] != group[u])
                    return;
                PairKey k = Key(vertices[u], u, vertices[w], w);
                if (k.distance < CollapseFarthest && (best == NoPartner || k < bestKey) &&
                    !IsRefused(u, w)) {
                    best = w;
                    bestKey = k;
                }
            });
        }
        // Most searches after a merge find the partner they had.
        bool same = best == partner[u] &&
                    (best == NoPartner || !(bestKey < partnerKey[u] || partnerKey[u] < bestKey));
        if (!same)
            SetPartner(u, best, bestKey);
    }

    // Every vertex in the cells at Chebyshev distance r from (cx, cy) that
    // lie within the group's cells.
    template <typename Visit>
    void ForRing(int cx, int cy, int r, const GroupState& within, Visit visit) const {
        for (int y = std::max(cy - r, within.y0); y <= std::min(cy + r, within.y1); y++) {
            bool edge = y == cy - r || y == cy + r;
            int step = edge || r == 0 ? 1 : 2 * r;
            for (int x = cx - r; x <= cx + r; x += step) {
                if (x >= within.x0 && x <= within.x1) {
                    for (int w : cells[(size_t)y * columns + x])
                        visit(w);
                }
            }
        }
    }

    std::vector<int> group;   // by stamp; pairs merge within one group
    std::vector<int> partner;
    std::vector<PairKey> partnerKey;
    std::vector<std::vector<int>> partneredBy;
    std::vector<std::vector<int>> refused;   // by stamp: the pairs passed over
    std::set<std::pair<PairKey, int>> ranked;
    std::vector<GroupState> groupState;   // per group

    // Triangles by number, corners by stamp; those of each stamp.
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::vector<int>> trianglesOf;
    std::vector<int> mark;   // by stamp, for LinkHolds
    int token = 0;

    std::vector<int> cellOf;   // -1: not in the grid
    std::vector<std::vector<int>> cells;
    float originX = 0, originY = 0;
    double cell = 1.0;
    int columns = 1, rows = 1;
};

}  // namespace

TerrainVertex CollapseMerged(const TerrainVertex& a, const TerrainVertex& b) {
    TerrainVertex m;
    m.position.x = (a.position.x + b.position.x) * 0.5f;
    m.position.y = (a.position.y + b.position.y) * 0.5f;
    m.position.z = (a.position.z + b.position.z) * 0.5f;
    Vector3 n;
    n.x = (a.normal.x + b.normal.x) * 0.5f;
    n.y = (a.normal.y + b.normal.y) * 0.5f;
    n.z = (a.normal.z + b.normal.z) * 0.5f;
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f) {
        m.normal.x = n.x / length;
        m.normal.y = n.y / length;
        m.normal.z = n.z / length;
    } else {
        m.normal = a.normal;
    }
    m.extra = (a.extra + b.extra) * 0.5f;
    return m;
}

bool CollapseStep(std::vector<TerrainVertex>& vertices, std::vector<uint32_t>& indices,
                  float ratio, const std::vector<int>* groups) {
    int count = (int)vertices.size();
    if (count < 25)
        return false;
    int movable = count;
    if (groups) {
        for (int i = 0; i < count; i++)
            movable -= i < (int)groups->size() && (*groups)[i] < 0;
    }
    int merges = (int)(ratio * (float)movable);
    Collapser collapser(vertices, indices, groups);
    std::vector<int> replacedBy(vertices.size());
    for (int i = 0; i < count; i++)
        replacedBy[i] = i;
    int done = 0;
    while (done < merges && collapser.Merge(replacedBy))
        done++;
    if (done == 0)
        return false;
    // Live vertices in stamp order are the list; a merged vertex takes the
    // place its merge ended in (a later stamp, so placed first going down).
    std::vector<int> position(collapser.vertices.size(), -1);
    vertices.clear();
    for (size_t s = 0; s < collapser.vertices.size(); s++) {
        if (collapser.alive[s]) {
            position[s] = (int)vertices.size();
            vertices.push_back(collapser.vertices[s]);
        }
    }
    for (size_t s = collapser.vertices.size(); s-- > 0;) {
        if (!collapser.alive[s])
            position[s] = position[replacedBy[s]];
    }
    for (uint32_t& index : indices) {
        if (index < (uint32_t)count)   // an index past the list points at nothing either way
            index = (uint32_t)position[index];
    }
    return true;
}

void RemoveDegenerateTriangles(const std::vector<TerrainVertex>& vertices,
                               std::vector<uint32_t>& indices) {
    auto same = [&](uint32_t i, uint32_t j) {
        if (i >= vertices.size() || j >= vertices.size())
            return i == j;
        const Vector3& p = vertices[i].position;
        const Vector3& q = vertices[j].position;
        return std::fabs(p.x - q.x) <= DegenerateCornerDistance &&
               std::fabs(p.y - q.y) <= DegenerateCornerDistance &&
               std::fabs(p.z - q.z) <= DegenerateCornerDistance;
    };
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (same(a, b) || same(b, c) || same(a, c))
            continue;
        kept.insert(kept.end(), {a, b, c});
    }
    indices.swap(kept);
}

void RemoveDuplicateTriangles(std::vector<uint32_t>& indices) {
    // A triangle in any rotation has one smallest rotation.
    std::set<std::array<uint32_t, 3>> seen;
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        std::array<uint32_t, 3> key = {v[0], v[1], v[2]};
        for (int r = 1; r < 3; r++)
            key = std::min(key, std::array<uint32_t, 3>{v[r], v[(r + 1) % 3], v[(r + 2) % 3]});
        if (seen.insert(key).second)
            kept.insert(kept.end(), {v[0], v[1], v[2]});
    }
    indices.swap(kept);
}

void ReduceMesh(const std::vector<TerrainVertex>& vertices, const std::vector<uint32_t>& indices,
                std::vector<TerrainVertex>& outVertices, std::vector<uint32_t>& outIndices,
                const std::vector<int>* groups) {
    outVertices = vertices;
    outIndices = indices;
    if (CollapseStep(outVertices, outIndices, 0.7f, groups)) {
        RemoveDegenerateTriangles(outVertices, outIndices);
        RemoveDuplicateTriangles(outIndices);
    }
}
