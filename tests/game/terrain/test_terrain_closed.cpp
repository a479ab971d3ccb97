// The land is closed on terrains other than the shipped valley: seen from
// places inside them at several heights and all round, with every segment at
// the level its distance calls for (the level switches among them), no
// direction below the land's top edge sees past its front faces. And no cell
// draws more triangles at a coarser level than at the finer one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "land_views.h"
#include "terrain_test_util.h"

namespace {

struct LandCase {
    const char* name;
    int quadsX, quadsY;
    float x0, y0, x1, y1;
    std::function<float(float, float)> height;
};

const float Pi = 3.14159265f;

// A plain slope, steep ridges, gentle hills, a plain sine field, a single
// quad and a grid whose vertices miss the cell lines.
const LandCase Lands[] = {
    {"slope", 24, 24, 0, 0, 300, 300, [](float x, float y) { return 0.5f * x + 0.25f * y; }},
    {"ridges", 24, 24, 0, 0, 300, 300,
     [](float x, float y) { return 60.0f * std::sin(x * 0.05f) * std::cos(y * 0.04f) + 1.5f * y; }},
    {"hills", 32, 32, 0, 0, 1000, 1000,
     [](float x, float y) { return 10.0f * std::sin(x * 2 * Pi / 200) * std::sin(y * 2 * Pi / 200); }},
    {"sines", 40, 40, 0, 0, 400, 400,
     [](float x, float y) { return 30.0f * std::sin(x * Pi / 200) * std::sin(y * Pi / 200); }},
    {"quad", 1, 1, 0, 0, 300, 300, [](float x, float y) { return x > 0 && y > 0 ? 80.0f : 0.0f; }},
    {"off the lines", 37, 29, -450, -350, 450, 350,
     [](float x, float y) { return 40.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f) + 0.05f * x; }},
};

void Build(CTerrain& terrain, const LandCase& land) {
    std::vector<TerrainVertex> v;
    std::vector<uint16_t> i;
    MakeHeightfield(land.quadsX, land.quadsY, land.x0, land.y0, land.x1, land.y1, land.height,
                    [](float x, float) { return x; }, v, i);
    terrain.BuildFromVertices(v, i, CTexture(), land.name);
}

int Triangles(const CMesh& mesh) {
    return mesh.GetChunkCount() ? mesh.GetRecord()->chunks[0].indexBuffer.GetIndexCount() / 3 : 0;
}

// The eye `height` above the ground at a fraction of the way across.
Vector3 EyeOver(CTerrain& terrain, float fx, float fy, float height) {
    float x = terrain.GetMinX() + fx * (terrain.GetMaxX() - terrain.GetMinX());
    float y = terrain.GetMinY() + fy * (terrain.GetMaxY() - terrain.GetMinY());
    Vector3 ground, normal;
    Ray down{{x, y, 10000.0f}, {0.0f, 0.0f, -1.0f}};
    EXPECT_TRUE(terrain.RayQuery(down, ground, normal));
    return Vector3{x, y, ground.z + height};
}

}  // namespace

TEST_F(TerrainTest, LandIsClosedFromEveryPlaceAndLevelMix) {
    // Inside, at a corner, near two edges and on an inner cell line.
    const float places[][2] = {{0.5f, 0.5f}, {0.08f, 0.08f}, {0.92f, 0.3f}, {0.3f, 0.92f}, {0.375f, 0.6f}};
    for (const LandCase& land : Lands) {
        CTerrain terrain;
        Build(terrain, land);
        ASSERT_FALSE(terrain.GetSegments().empty()) << land.name;
        std::vector<Vector3> eyes;
        for (const auto& place : places) {
            for (float height : {2.0f, 15.0f, 80.0f, 200.0f, 450.0f})
                eyes.push_back(EyeOver(terrain, place[0], place[1], height));
        }
        LandSweep sweep = SweepLand(terrain, eyes, 48);
        EXPECT_EQ(sweep.open, 0) << land.name << ": " << sweep.open << " of " << sweep.fans
                                 << " fans see past the land, up to " << sweep.widest << " radians";
        // The views take in cells at levels 0 and 1, and at 1 and 2, side by side.
        EXPECT_TRUE(sweep.switches.count({0, 1}) && sweep.switches.count({1, 2})) << land.name;
    }
}

// The finder sees what the land would show: a coarse cell standing above its
// neighbours opens a step, a wall down its side facing out closes it, the
// same wall facing into the cell (culled from outside) does not.
TEST_F(TerrainTest, LandViewsSeeAStepAndAWallFacingTheWrongWay) {
    CTerrain terrain;
    Build(terrain, Lands[0]);
    // From the middle, 30 up, all at level 1.
    Vector3 eye = EyeOver(terrain, 0.55f, 0.5f, 30.0f);
    std::vector<int> levels(terrain.GetSegments().size(), 1);
    std::vector<DrawnTriangle> land = DrawnLand(terrain, levels);
    double ahead = Pi / 2;   // toward +y
    ASSERT_EQ(FanGap(land, eye, ahead), 0.0);
    // Raise the cell whose near side is the line y = 225 (rows of 37.5).
    size_t raised = 0;
    for (size_t k = 0; k < terrain.GetSegments().size(); k++) {
        const TerrainRect& r = *terrain.GetSegments()[k].rect;
        if (r.minY == 225.0f && r.minX <= eye.x && r.maxX > eye.x)
            raised = k;
    }
    ASSERT_GT(raised, 0u);
    std::vector<DrawnTriangle> cell = CellTriangles(*terrain.GetSegments()[raised].level[1]);
    std::vector<DrawnTriangle> stepped;
    for (size_t k = 0; k < levels.size(); k++) {
        if (k == raised)
            continue;
        std::vector<DrawnTriangle> other = CellTriangles(*terrain.GetSegments()[k].level[1]);
        stepped.insert(stepped.end(), other.begin(), other.end());
    }
    std::vector<DrawnTriangle> wall, inward;
    for (DrawnTriangle& t : cell) {
        for (int k = 0; k < 3; k++) {
            const Vector3 a = t.corner[k], b = t.corner[(k + 1) % 3];
            // The cell's near side, walked as its triangle winds: the wall
            // hangs from the raised edge down to the ground it left.
            if (a.y == 225.0f && b.y == 225.0f) {
                Vector3 up = a, upB = b;
                up.z += 2.0f;
                upB.z += 2.0f;
                wall.push_back(DrawnTriangle{{upB, up, a}});
                wall.push_back(DrawnTriangle{{upB, a, b}});
                inward.push_back(DrawnTriangle{{up, upB, a}});
                inward.push_back(DrawnTriangle{{a, upB, b}});
            }
        }
        for (Vector3& p : t.corner)
            p.z += 2.0f;
    }
    ASSERT_FALSE(wall.empty());
    stepped.insert(stepped.end(), cell.begin(), cell.end());
    EXPECT_GT(FanGap(stepped, eye, ahead), 0.0);
    std::vector<DrawnTriangle> closed = stepped, wrong = stepped;
    closed.insert(closed.end(), wall.begin(), wall.end());
    wrong.insert(wrong.end(), inward.begin(), inward.end());
    EXPECT_EQ(FanGap(closed, eye, ahead), 0.0);
    EXPECT_GT(FanGap(wrong, eye, ahead), 0.0);
}

TEST_F(TerrainTest, NoCellDrawsMoreAtACoarserLevel) {
    for (const LandCase& land : Lands) {
        CTerrain terrain;
        Build(terrain, land);
        int total[3] = {};
        for (const TerrainSegment& s : terrain.GetSegments()) {
            for (int level = 0; level < 3; level++) {
                total[level] += Triangles(*s.level[level]);
                if (level > 0) {
                    EXPECT_LE(Triangles(*s.level[level]), Triangles(*s.level[level - 1]))
                        << land.name << " level " << level;
                }
            }
        }
        // Ground with vertices inside the cells gets lighter at each level.
        if (land.quadsX > 1) {
            EXPECT_LT(total[1], total[0]) << land.name;
            EXPECT_LT(total[2], total[1]) << land.name;
        }
    }
}
