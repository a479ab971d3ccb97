// Cutting a terrain into cells, the levels, drawing and ray queries, on
// meshes made in memory and on the shipped valley.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "core/files.h"
#include "game/terrain/terrain_cells.h"
#include "land_views.h"
#include "render/camera.h"
#include "render/mesh.h"
#include "render/null/null_backend.h"
#include "render/visibility.h"
#include "terrain_test_util.h"

namespace {

int TriangleCount(const CMesh& mesh) {
    return mesh.GetChunkCount() ? mesh.GetRecord()->chunks[0].indexBuffer.GetIndexCount() / 3 : 0;
}

}  // namespace

TEST_F(TerrainTest, GridFollowsTheBoundsAspect) {
    // Bounds 100 x 100, 50 x 100, and one too thin for a column by the formula.
    const struct { float width; int columns, rows; } cases[] = {{100, 8, 8}, {50, 4, 8}, {1, 1, 8}};
    for (const auto& c : cases) {
        CTerrain t;
        std::vector<TerrainVertex> v(2);
        v[1].position = Vector3{c.width, 100, 0};
        t.ComputeBounds(v);
        int columns, rows;
        t.GridSize(columns, rows);
        EXPECT_EQ(std::make_pair(columns, rows), std::make_pair(c.columns, c.rows)) << c.width;
    }
}

TEST_F(TerrainTest, CellsCutAlongTheLinesWithInterpolationAndBorderWidening) {
    // One triangle over the whole square; the attribute and the normal's x
    // vary linearly, so every new corner can be checked.
    CTerrain t;
    std::vector<TerrainVertex> v(3);
    float corners[3][2] = {{0, 0}, {80, 0}, {0, 80}};
    for (int k = 0; k < 3; k++) {
        v[k].position = Vector3{corners[k][0], corners[k][1], 5};
        v[k].extra = corners[k][0] / 80.0f;
        v[k].normal = Vector3{k == 1 ? 1.0f : 0.0f, 0, k == 1 ? 0.0f : 1.0f};
    }
    std::vector<uint16_t> indices = {0, 1, 2};
    t.BuildFromVertices(v, indices, CTexture(), "tri");
    CellGrid grid = CellGrid::Over(0, 80, 0, 80);
    std::vector<uint32_t> cutIndices(indices.begin(), indices.end());
    CutAlongCellLines(grid, v, cutIndices);
    // The cells on or below the hypotenuse, row by row: beyond it, none.
    const std::vector<CMesh>& cells = t.GetLevelMeshes(0);
    const std::vector<TerrainRect>& rects = t.GetRects();
    ASSERT_EQ(cells.size(), 36u);
    EXPECT_EQ(rects[0].minX, -1.0f);           // border cells reach 1 past the bounds
    EXPECT_EQ(rects[35].maxY, 81.0f);
    EXPECT_EQ(rects[9].minX, 10.0f);           // inner edges do not
    EXPECT_EQ(cells[9].GetName(), "tri - segment 9, for 8x8");
    EXPECT_EQ(cells[35].GetName(), "tri - segment 56, for 8x8");
    // Below the hypotenuse each cell is a square of two triangles; on it, a
    // cell holds the half below.
    int triangles = 0;
    for (size_t c = 0; c < cells.size(); c++) {
        triangles += TriangleCount(cells[c]);
        for (const DrawnTriangle& d : CellTriangles(cells[c])) {
            for (const Vector3& p : d.corner) {
                const TerrainRect& r = rects[c];
                EXPECT_TRUE(p.x >= r.minX && p.x <= r.maxX && p.y >= r.minY && p.y <= r.maxY) << c;
            }
        }
    }
    EXPECT_EQ(triangles, 28 * 2 + 8);
    for (const TerrainVertex& p : v) {
        EXPECT_NEAR(p.position.z, 5.0f, 1e-4);
        EXPECT_NEAR(p.extra, p.position.x / 80.0f, 1e-4);
        EXPECT_NEAR(Vector3Length(p.normal), 1.0f, 1e-4);
        float wx = p.position.x / 80.0f;   // the corner's weight on vertex 1
        EXPECT_NEAR(p.normal.x * (1.0f - wx), p.normal.z * wx, 1e-4);
        // Every corner lies where two lines cross, or one meets the hypotenuse.
        bool onX = grid.OnLineX(p.position.x) >= 0, onY = grid.OnLineY(p.position.y) >= 0;
        bool onEdge = std::fabs(p.position.x + p.position.y - 80.0f) < 1e-4f;
        EXPECT_TRUE((onX && onY) || ((onX || onY) && onEdge)) << p.position.x << " " << p.position.y;
    }
    // The 45 crossings on or below the hypotenuse are all there is: the
    // hypotenuse meets the lines at crossings only.
    EXPECT_EQ(v.size(), 45u);
}

// Reduction groups on the 8 x 8 grid of a 100 x 100 square: a vertex on any
// line (or within the tolerance of one) never moves; inside, one merges only
// within its cell.
TEST_F(TerrainTest, ReductionGroupsFollowTheCellBorders) {
    CellGrid grid = CellGrid::Over(0, 100, 0, 100);   // cells of 12.5
    auto at = [](float x, float y) {
        TerrainVertex v;
        v.position = Vector3{x, y, 3};
        return v;
    };
    std::vector<TerrainVertex> v = {at(0, 0),  at(25, 50), at(12.5f, 3), at(12.5f + 1e-4f, 9),
                                    at(100, 40), at(3, 3), at(9, 9),    at(15, 3)};
    std::vector<int> groups = ReductionGroups(grid, v);
    for (int i : {0, 1, 2, 3, 4})
        EXPECT_EQ(groups[i], -1) << i;
    EXPECT_EQ(groups[5], 0);
    EXPECT_EQ(groups[6], 0);
    EXPECT_EQ(groups[7], 1);
}

TEST(TerrainLevels, ChosenByDistanceWithTheLimitsInclusive) {
    EXPECT_EQ(TerrainLevelForDistance(270.0f), 0);
    EXPECT_EQ(TerrainLevelForDistance(std::nextafter(270.0f, 1e9f)), 1);
    EXPECT_EQ(TerrainLevelForDistance(550.0f), 1);
    EXPECT_EQ(TerrainLevelForDistance(std::nextafter(550.0f, 1e9f)), 2);
}

TEST_F(TerrainTest, MissingMeshIsEmptyAndAWrongLayoutIsRefused) {
    CTerrain t;
    EXPECT_TRUE(t.Load("data\\models\\land\\nowhere.mbm"));
    EXPECT_TRUE(t.GetSegments().empty());
    Ray down{{0, 0, 1000}, {0, 0, -1}};
    Vector3 p, n;
    EXPECT_FALSE(t.RayQuery(down, p, n));
    t.UpdateGrass(0.1f);
    t.DrawGrass();
    t.Draw();
    EXPECT_EQ(NullRenderCounters().drawCalls, 0);
    // The sky clear needs no terrain: colour and depth, never the stencil.
    NullStartRecording();
    CTerrain::ClearToSky();
    NullStopRecording();
    EXPECT_EQ(NullRecordedEvents(), std::vector<std::string>{"clear ffcc7f00 colour depth"});

    {
        std::ofstream f("pnc.mbm");
        f << "Mesh {\n Name { m }\n Chunk {\n  Vertices { PNC 3\n"
             "   0 0 0 0 0 1 255 255 255 255\n   1 0 0 0 0 1 255 255 255 255\n"
             "   0 1 0 0 0 1 255 255 255 255\n  }\n  Indices { 3\n   0 1 2\n  }\n }\n}\n"
             "Bone {\n Name { r }\n Child { c }\n}\nBone {\n Name { c }\n Mesh { m }\n}\n";
    }
    EXPECT_FALSE(t.Load("pnc.mbm"));
    EXPECT_TRUE(t.GetSegments().empty());
}

TEST_F(ShippedTerrain, LevelsAlignShareTheGroundImageAndDrawByDistance) {
    const CTerrain& t = *terrain;
    EXPECT_EQ(t.GetSegments().size(), 64u);
    size_t n = t.GetSegments().size();
    int triangles[3] = {};
    for (int level = 0; level < 3; level++) {
        ASSERT_EQ(t.GetLevelMeshes(level).size(), n);
        for (const CMesh& mesh : t.GetLevelMeshes(level)) {
            const MeshChunk& chunk = mesh.GetRecord()->chunks[0];
            EXPECT_FALSE(chunk.colourTexture.IsEmpty());
            EXPECT_TRUE(NullTextureRepeats(chunk.colourTexture, 0));
            triangles[level] += TriangleCount(mesh);
        }
    }
    // Level 1 draws fewer triangles than level 0, level 2 at most half as
    // many; neither a larger share of level 0 than 1,768 and 1,338 of 3,200.
    EXPECT_LT(triangles[1], triangles[0]);
    EXPECT_LE(triangles[2], triangles[0] / 2);
    EXPECT_LE(triangles[0], 3200);
    EXPECT_LE(triangles[1] * 3200, 1768 * triangles[0]) << triangles[1] << " of " << triangles[0];
    EXPECT_LE(triangles[2] * 3200, 1338 * triangles[0]) << triangles[2] << " of " << triangles[0];
    // Level 1 merges 70 % of the vertices off the cell borders (16 of the 36
    // in each cell of 5 x 5 squares), level 2 70 % of those left.
    EXPECT_EQ(t.GetLevelVertices(0).size(), 41u * 41u);
    size_t inside = 64 * 16 - (int)(0.7f * 64 * 16);
    EXPECT_EQ(t.GetLevelVertices(1).size(), 1681u - 64 * 16 + inside);
    EXPECT_EQ(t.GetLevelVertices(2).size(), 1681u - 64 * 16 + inside - (int)(0.7f * inside));
    // Both keep every level-0 vertex on a cell border.
    auto has = [&](int level, const TerrainVertex& v) {
        for (const TerrainVertex& w : t.GetLevelVertices(level)) {
            if (memcmp(&w, &v, sizeof v) == 0)
                return true;
        }
        return false;
    };
    int onBorders = 0;
    for (const TerrainVertex& v : t.GetLevelVertices(0)) {
        auto onLine = [](float p, float low) { return std::fmod(p - low, 125.0f) == 0.0f; };
        if (onLine(v.position.x, t.GetMinX()) || onLine(v.position.y, t.GetMinY())) {
            onBorders++;
            EXPECT_TRUE(has(1, v) && has(2, v)) << v.position.x << " " << v.position.y;
        }
    }
    EXPECT_EQ(onBorders, 2 * 9 * 41 - 81);
    std::vector<CCollisionInstance*> instances;
    terrain->CollectCollisionInstances(instances);
    ASSERT_EQ(instances.size(), n);
    EXPECT_EQ(instances[5], t.GetSegments()[5].instance);

    // Seen from 5000 up every segment draws at the far level, and only
    // through visibility lists.
    CVisibilityLists lists;
    CInertialCamera camera(Vector3{0, 0, 1}, Vector3{0, 0, 5000}, Vector3{0, 1, 0});
    CurrentCamera = &camera;
    terrain->Draw();
    EXPECT_EQ(NullRenderCounters().drawCalls, 0);
    terrain->SetVisibilityLists(&lists);
    terrain->Draw();
    EXPECT_EQ(NullRenderCounters().indexedTriangles, triangles[2]);
    EXPECT_EQ(NullRenderCounters().drawErrors, 0);
    CurrentCamera = nullptr;
}

TEST_F(ShippedTerrain, RaysFindTheNearestGround) {
    Vector3 p, n;
    Ray down{{12, -30, 1000}, {0, 0, -1}};
    ASSERT_TRUE(terrain->RayQuery(down, p, n, 1));
    EXPECT_NEAR(p.x, 12.0f, 1e-3);
    EXPECT_GT(n.z, 0.8f);
    // From below, back faces are skipped with flag 1 and found without it.
    Vector3 q;
    Ray up{{12, -30, p.z - 50}, {0, 0, 1}};
    EXPECT_FALSE(terrain->RayQuery(up, q, n, 1));
    ASSERT_TRUE(terrain->RayQuery(up, q, n, 0));
    EXPECT_NEAR(q.z, p.z, 1e-3);
    // A slanted ray toward the western ridge stops at its first crossing:
    // every point before it is above the ground.
    Ray slant{{-100, 0, 200}, {-0.8f, 0, -0.6f}};
    ASSERT_TRUE(terrain->RayQuery(slant, p, n));
    Vector3 offset;
    float length = Vector3Length(Vector3Subtract(offset, p, slant.origin));
    for (float d = 0; d < length - 0.5f; d += 2.0f) {
        Ray probe{{slant.origin.x - 0.8f * d, 0, 1000}, {0, 0, -1}};
        ASSERT_TRUE(terrain->RayQuery(probe, q, n, 1));
        EXPECT_GT(slant.origin.z - 0.6f * d, q.z) << d;
    }
    Ray miss{{5000, 0, 1000}, {0, 0, -1}};
    EXPECT_FALSE(terrain->RayQuery(miss, p, n));
}

TEST_F(ShippedTerrain, ABrokenCacheIsRebuiltAndRewritten) {
    std::string path = NativePath(CTerrain::SegmentCachePath("data\\models\\land\\valley.mbm"));
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string good = read();
    ASSERT_GT(good.size(), 1000000u);
    CTerrain fromCache;   // the game's own cache passes every check
    EXPECT_TRUE(fromCache.ReadSegmentCache(CTerrain::SegmentCachePath("valley.mbm")));
    {
        std::ofstream out(path, std::ios::binary);
        out << good.substr(0, good.size() / 2);
    }
    CTerrain again;
    ASSERT_TRUE(again.Load("data\\models\\land\\valley.mbm"));
    EXPECT_EQ(again.GetSegments().size(), terrain->GetSegments().size());
    EXPECT_EQ(read(), good);
}

// The land seen from the battle's start and two other places at several
// heights, each cell at the level its distance calls for, shows nothing
// past its front faces, at the level switches too.
TEST_F(ShippedTerrain, LandIsClosedAtTheLevelSwitches) {
    std::vector<Vector3> eyes;
    for (const Vector3& place : {Vector3{-380, -60, 0}, Vector3{0, 0, 0}, Vector3{260, -330, 0}}) {
        for (float height : {3.0f, 15.0f, 60.0f, 150.0f, 400.0f}) {
            Vector3 ground, normal;
            ASSERT_TRUE(terrain->RayQuery(Ray{{place.x, place.y, 1000}, {0, 0, -1}}, ground, normal));
            eyes.push_back(Vector3{place.x, place.y, ground.z + height});
        }
    }
    LandSweep sweep = SweepLand(*terrain, eyes, 64);
    EXPECT_EQ(sweep.open, 0) << sweep.open << " of " << sweep.fans << " fans see past the land, up to "
                             << sweep.widest << " radians";
    EXPECT_TRUE(sweep.switches.count({0, 1}) && sweep.switches.count({1, 2}));
}
