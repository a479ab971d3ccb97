// Land as a modelling tool exports it: fields of several sizes and cell
// counts, at the origin and far from it, their inner vertices off the grid by
// a number format's rounding or more. Each builds without a report, reads
// back from its own cache without one, is closed at every level (cells side
// by side hold the same border, and no ground is folded over itself) and
// keeps all its ground. Ground too large for one mesh, or for 16-bit indices
// once cut, is kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "core/error.h"
#include "core/files.h"
#include "game/terrain/terrain_cells.h"
#include "land_views.h"
#include "level_triangles.h"
#include "terrain_test_util.h"

namespace {

struct Field {
    const char* name;
    const char* id;   // the test's name
    float width, depth;
    int quadsX, quadsY;
};

void PrintTo(const Field& f, std::ostream* out) { *out << f.name; }

// Cells of 3 to 50 units, 8 x 8, 8 x 4 and 3 x 8 of them; the grid's lines
// fall on vertex lines except in the last field. The narrow field's last
// line, three cells of float width from its first, is not its edge exactly.
const Field Fields[] = {
    {"small", "Small", 24, 24, 16, 16},        {"field", "Field", 60, 60, 40, 40},
    {"long", "Long", 130, 65, 64, 32},          {"narrow", "Narrow", 30.1f, 90, 24, 48},
    {"wide", "Wide", 400, 400, 48, 48},         {"off the lines", "OffTheLines", 90, 70, 29, 23},
};

// Off the grid by nothing, by less than two corners may lie apart and still
// coincide, near a small cell's line tolerance, between that and the weld
// distance, at the weld distance and past it.
const float Noises[] = {0.0f, 6e-6f, 1e-4f, 5e-4f, 0.0012f, 0.002f};

// A heightfield whose inner vertices are moved by up to the noise in x and
// y (often by all of it); the outline stays on the bounds.
void MakeField(const Field& f, float x0, float y0, float noise, uint32_t seed,
               std::vector<TerrainVertex>& v, std::vector<uint16_t>& indices) {
    MakeHeightfield(f.quadsX, f.quadsY, x0, y0, x0 + f.width, y0 + f.depth,
                    [=](float x, float y) {
                        return 3.0f * std::sin((x - x0) * 0.05f) * std::cos((y - y0) * 0.07f) +
                               0.02f * (x - x0);
                    },
                    [=](float x, float) { return (x - x0) / f.width; }, v, indices);
    const float steps[] = {-1.0f, -0.5f, 0.5f, 1.0f, -1.0f, 1.0f};
    for (size_t k = 0; k < v.size(); k++) {
        int i = (int)(k % (f.quadsX + 1)), j = (int)(k / (f.quadsX + 1));
        if (i > 0 && i < f.quadsX)
            v[k].position.x += noise * steps[NextRandom(seed) % 6];
        if (j > 0 && j < f.quadsY)
            v[k].position.y += noise * steps[NextRandom(seed) % 6];
    }
}

using Outline = std::function<bool(const Vector3&, const Vector3&)>;

// One level of the land as drawn, all segments together, closed but for the
// outline and covering the ground once: seen from above its triangles cover
// the area (signed), none faces down, an edge of the outline is used by one
// triangle and every other edge by exactly two (ground folded over itself
// uses some four times, and turns some triangles over). Edges are compared by
// exact positions; triangles with two corners at one place have no area and
// are left out.
void ExpectLevelClosedAndWhole(const CTerrain& terrain, int level, const std::string& name,
                               double area, const Outline& onOutline) {
    double covered = 0.0;
    int facingDown = 0, openEdges = 0;
    std::string firstOpen;
    // Each use of an edge: its ends' bits, smaller end first, and whether it
    // lies on the outline.
    std::vector<std::pair<std::array<uint32_t, 6>, bool>> uses;
    auto bits = [](const Vector3& p) {
        std::array<uint32_t, 3> b;
        memcpy(b.data(), &p, sizeof b);
        return b;
    };
    for (const TerrainSegment& s : terrain.GetSegments()) {
        for (const DrawnTriangle& t : CellTriangles(*s.level[level])) {
            std::array<uint32_t, 3> corner[3] = {bits(t.corner[0]), bits(t.corner[1]), bits(t.corner[2])};
            if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
                continue;
            const Vector3 &a = t.corner[0], &b = t.corner[1], &c = t.corner[2];
            double twice = ((double)b.x - a.x) * ((double)c.y - a.y) -
                           ((double)c.x - a.x) * ((double)b.y - a.y);
            covered += 0.5 * twice;
            facingDown += twice < 0.0;
            for (int k = 0; k < 3; k++) {
                std::array<uint32_t, 3> p = corner[k], q = corner[(k + 1) % 3];
                if (q < p)
                    std::swap(p, q);
                const Vector3 &from = t.corner[k], &to = t.corner[(k + 1) % 3];
                uses.push_back({{p[0], p[1], p[2], q[0], q[1], q[2]}, onOutline(from, to)});
            }
        }
    }
    std::sort(uses.begin(), uses.end());
    for (size_t i = 0, end; i < uses.size(); i = end) {
        for (end = i; end < uses.size() && uses[end].first == uses[i].first;)
            end++;
        int count = (int)(end - i);
        if (count == (uses[i].second ? 1 : 2))
            continue;
        if (openEdges++ == 0) {
            float ends[6];
            memcpy(ends, uses[i].first.data(), sizeof ends);
            firstOpen = "(" + std::to_string(ends[0]) + ", " + std::to_string(ends[1]) + ") - (" +
                        std::to_string(ends[3]) + ", " + std::to_string(ends[4]) + ") used " +
                        std::to_string(count) + " times";
        }
    }
    EXPECT_EQ(openEdges, 0) << name << " level " << level << ": " << firstOpen;
    EXPECT_EQ(facingDown, 0) << name << " level " << level;
    EXPECT_NEAR(covered, area, area * 1e-6) << name << " level " << level;
}

// The outline of the rectangle [x0, x1] x [y0, y1]: both ends on one side.
Outline RectangleOutline(float x0, float x1, float y0, float y1) {
    return [=](const Vector3& p, const Vector3& q) {
        return (p.x == x0 && q.x == x0) || (p.x == x1 && q.x == x1) ||
               (p.y == y0 && q.y == y0) || (p.y == y1 && q.y == y1);
    };
}

// The land's cache, written and read back as the next start reads it.
void ExpectCacheReadsBack(const CTerrain& built, const std::string& name) {
    const std::string path = "gen\\terrain\\" + name + "_8x8.tSegs";
    ASSERT_TRUE(built.WriteSegmentCache(path)) << name;
    int reports = ErrorReportCount();
    CTerrain read;
    EXPECT_TRUE(read.ReadSegmentCache(path)) << name;
    EXPECT_EQ(ErrorReportCount(), reports) << name << ": " << LastErrorReport();
}

// Every level closed but for the outline, covering the whole ground once.
void ExpectClosedAndWhole(const CTerrain& terrain, const std::string& name, double area,
                          const Outline& onOutline) {
    for (int level = 0; level < 3; level++)
        ExpectLevelClosedAndWhole(terrain, level, name, area, onOutline);
}

// The same for ground that fills its bounds.
void ExpectClosedAndWhole(const CTerrain& t, const std::string& name) {
    ExpectClosedAndWhole(t, name, ((double)t.GetMaxX() - t.GetMinX()) * ((double)t.GetMaxY() - t.GetMinY()),
                         RectangleOutline(t.GetMinX(), t.GetMaxX(), t.GetMinY(), t.GetMaxY()));
}

// Builds the land, which says nothing.
void BuildQuietly(CTerrain& terrain, const std::vector<TerrainVertex>& v,
                  const std::vector<uint16_t>& indices, const std::string& name) {
    int reports = ErrorReportCount();
    terrain.BuildFromVertices(v, indices, CTexture(), name);
    EXPECT_EQ(ErrorReportCount(), reports) << name << ": " << LastErrorReport();
}

// The collision cache folder, as start-up makes it.
class LandTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        CreateDirectoryPath("gen\\data\\collision\\");
    }
};

}  // namespace

class ModelledLand : public LandTest, public ::testing::WithParamInterface<Field> {};

TEST_P(ModelledLand, ReadsBackFromItsCacheClosedAndWhole) {
    const Field& f = GetParam();
    uint32_t seed = 1;
    for (const Vector3& origin : {Vector3{0, 0, 0}, Vector3{-2600, 1900, 0}}) {
        for (float noise : Noises) {
            const std::string name = std::string(f.name) + " at " + std::to_string((int)origin.x) +
                                     " off by " + std::to_string(noise);
            std::vector<TerrainVertex> v;
            std::vector<uint16_t> indices;
            MakeField(f, origin.x, origin.y, noise, seed++, v, indices);
            SCOPED_TRACE(name);
            CTerrain terrain;
            BuildQuietly(terrain, v, indices, "land");
            ASSERT_FALSE(terrain.GetSegments().empty()) << name;
            ExpectCacheReadsBack(terrain, "land");
            ExpectClosedAndWhole(terrain, name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ModelledLand, ::testing::ValuesIn(Fields),
                         [](const ::testing::TestParamInfo<Field>& info) { return info.param.id; });

// Two triangles whose shared edge crosses a line, each with a corner on it:
// the cut makes one vertex where the edge crosses, shared by all four pieces.
TEST(TerrainCut, AnEdgeCrossingALineGetsOneVertexForBothTriangles) {
    CellGrid grid = CellGrid::Over(0, 16, 0, 16);   // lines every 2 units
    std::vector<TerrainVertex> v(4);
    const float at[4][2] = {{4, 0.5f}, {3.5f, 1.0f}, {4.5f, 1.2f}, {4, 1.5f}};
    for (int k = 0; k < 4; k++)
        v[k].position = Vector3{at[k][0], at[k][1], 0};
    std::vector<uint32_t> indices = {0, 2, 1, 1, 2, 3};
    CutAlongCellLines(grid, v, indices);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[4].position.x, 4.0f);
    EXPECT_FLOAT_EQ(v[4].position.y, 1.1f);
    EXPECT_EQ(indices.size(), 12u);
    for (size_t t = 0; t < indices.size(); t += 3)
        EXPECT_TRUE(indices[t] == 4 || indices[t + 1] == 4 || indices[t + 2] == 4) << t;
}

// 63,504 vertices whose cut along the lines needs more than 65,535: every
// level is cut into cells and the coarser ones are lighter.
TEST_F(LandTest, LandThatOutgrowsSixteenBitsWhenCutGetsItsCoarseLevels) {
    std::vector<TerrainVertex> v;
    std::vector<uint16_t> indices;
    MakeRollingLand(v, indices);
    ASSERT_EQ(v.size(), 63504u);
    std::vector<TerrainVertex> cut = v;
    std::vector<uint32_t> cutIndices(indices.begin(), indices.end());
    CutAlongCellLines(CellGrid::Over(0, 251, 0, 251), cut, cutIndices);
    ASSERT_GT(cut.size(), 65535u);

    CTerrain terrain;
    BuildQuietly(terrain, v, indices, "big");
    ASSERT_EQ(terrain.GetSegments().size(), 64u);
    EXPECT_EQ(LevelTriangles(terrain, 0), (int)cutIndices.size() / 3);
    EXPECT_LT(LevelTriangles(terrain, 1), LevelTriangles(terrain, 0) * 2 / 3);
    EXPECT_LT(LevelTriangles(terrain, 2), LevelTriangles(terrain, 1) * 2 / 3);
    ExpectClosedAndWhole(terrain, "big");
    ExpectCacheReadsBack(terrain, "big");
}

// 30,258 triangles in one cell are more than one mesh's 16-bit counts hold:
// the cell is split into two meshes at every level, all kept, drawn at one
// level together and read back from the cache.
TEST_F(LandTest, ACellOfMoreTrianglesThanOneMeshHoldsKeepsThemAll) {
    std::vector<TerrainVertex> v;
    std::vector<uint16_t> indices;
    MakeHeightfield(123, 123, 0, 0, 10, 10, [](float x, float y) { return std::sin(x) * std::cos(y); },
                    [](float, float) { return 0.3f; }, v, indices);
    // One small triangle in the far corner makes the cells 10 wide.
    uint16_t far = (uint16_t)v.size();
    for (const Vector3& p : {Vector3{79, 79, 0}, Vector3{80, 79, 0}, Vector3{80, 80, 0}}) {
        v.push_back(v[0]);
        v.back().position = p;
    }
    indices.insert(indices.end(), {far, (uint16_t)(far + 1), (uint16_t)(far + 2)});
    CTerrain terrain;
    BuildQuietly(terrain, v, indices, "heap");
    const std::vector<TerrainSegment>& segments = terrain.GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(LevelTriangles(terrain, 0), 123 * 123 * 2 + 1);
    EXPECT_EQ(segments[0].cell, segments[1].cell);
    EXPECT_NE(segments[1].cell, segments[2].cell);
    EXPECT_EQ(segments[0].level[0]->GetName(), "heap - segment 0, for 8x8, piece 0");
    EXPECT_EQ(segments[1].level[0]->GetName(), "heap - segment 0, for 8x8, piece 1");
    for (int level = 1; level < 3; level++)
        EXPECT_LT(LevelTriangles(terrain, level), LevelTriangles(terrain, level - 1)) << level;
    // The heap's outline, and the far triangle's.
    auto outline = [](const Vector3& p, const Vector3& q) {
        return RectangleOutline(0, 10, 0, 10)(p, q) || (p.x >= 79 && q.x >= 79);
    };
    ExpectClosedAndWhole(terrain, "heap", 100.5, outline);
    // Eyes south of the heap see its pieces (its southern and northern
    // halves) at distances that call for two levels near the switches; the
    // cell is drawn at the finer level whole.
    int split = 0;
    for (int y = -280; y < -250; y++) {
        for (int far = 0; far < 2; far++) {
            Vector3 eye{5, y - 280.0f * far, 3};
            std::vector<int> levels;
            terrain.DrawLevels(eye, levels);
            int own[2];
            for (int k = 0; k < 2; k++) {
                Vector3 d;
                Vector3Subtract(d, segments[k].instance->sphere.centre, eye);
                own[k] = TerrainLevelForDistance(Vector3Length(d));
            }
            split += own[0] != own[1];
            EXPECT_EQ(levels[0], std::min(own[0], own[1])) << eye.y;
            EXPECT_EQ(levels[1], levels[0]) << eye.y;
        }
    }
    EXPECT_GT(split, 1);
    ExpectCacheReadsBack(terrain, "heap");

    // A coarser level left with fewer triangles than the cell has pieces
    // gives a piece without a chunk, whose record reads back.
    CellGround one;
    one.vertices.assign(v.begin(), v.begin() + 3);
    one.indices = {0, 1, 2};
    std::vector<CMesh> meshes;
    std::vector<std::vector<uint8_t>> records;
    ASSERT_TRUE(terrain.BuildSegments(one, 2, "one", CTexture(), meshes, records));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].GetChunkCount() + meshes[1].GetChunkCount(), 1);
    int empty = meshes[0].GetChunkCount() == 0 ? 0 : 1;
    EXPECT_EQ(meshes[empty].GetName(), "one, piece " + std::to_string(empty));
    CMesh read;
    EXPECT_EQ(read.Deserialize(records[empty].data(), records[empty].size(), false),
              records[empty].size());
    EXPECT_EQ(read.GetChunkCount(), 0);
}
