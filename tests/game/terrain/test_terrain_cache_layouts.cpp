// Loads that meet a segment cache they cannot use: one of an earlier
// layout, refused and rebuilt, and one that cannot be written, reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include "cache_parts.h"
#include "core/error.h"
#include "terrain_test_util.h"
#include "tests/render/test_mesh_util.h"

namespace {

// A cache record with its ground changed and its collision data to match.
std::vector<uint8_t> Reworked(const std::vector<uint8_t>& record,
                              const std::function<void(std::vector<TerrainVertex>&, std::vector<uint16_t>&)>& change) {
    CMesh mesh;
    EXPECT_EQ(mesh.Deserialize(record.data(), record.size(), true), record.size());
    MeshRecord* m = mesh.GetRecord();
    MeshChunk& chunk = m->chunks[0];
    std::vector<uint8_t> bytes = VertexBytes(chunk.vertexBuffer);
    std::vector<TerrainVertex> v(bytes.size() / sizeof(TerrainVertex));
    memcpy(v.data(), bytes.data(), bytes.size());
    std::vector<uint16_t> indices = IndexValues(chunk.indexBuffer);
    change(v, indices);
    EXPECT_TRUE(CreateVertexBuffer(chunk.vertexBuffer, sizeof(TerrainVertex), (int)v.size(),
                                   MakeTerrainVertexFormat(), false, false));
    EXPECT_TRUE(CreateIndexBuffer(chunk.indexBuffer, (int)indices.size(), false, false));
    {
        CVertexBufferLock lock(chunk.vertexBuffer);
        memcpy(lock.data, v.data(), v.size() * sizeof(TerrainVertex));
    }
    {
        CIndexBufferLock lock(chunk.indexBuffer);
        void* data = nullptr;
        lock.GetData(data);
        memcpy(data, indices.data(), indices.size() * 2);
    }
    m->collisionPositions.clear();
    for (const TerrainVertex& p : v)
        m->collisionPositions.push_back(p.position);
    m->collisionIndices = indices;
    std::vector<uint8_t> out;
    EXPECT_TRUE(mesh.Serialize(out));
    return out;
}

}  // namespace

// Caches of earlier builds hold coarse cells whose rims a skirt pushed 1.5
// out and 1 down (walls or none), or walls hung from the cell borders; and a
// cache may break the borders at its coarsest level only. Each is refused as
// the terrain loads, reported, rebuilt and written anew; the next load reads
// it without a word.
TEST_F(ShippedTerrain, CachesOfEarlierLayoutsAreRefusedAndRebuilt) {
    const std::string mesh = "data\\models\\land\\valley.mbm", path = CTerrain::SegmentCachePath(mesh);
    const std::vector<uint8_t> good = FileBytes(path);
    CacheParts parts(good);
    ASSERT_EQ(parts.Join(), good);
    const std::vector<TerrainRect>& rects = terrain->GetRects();
    auto skirt = [](const TerrainRect& r) {
        return [r](std::vector<TerrainVertex>& v, std::vector<uint16_t>&) {
            for (TerrainVertex& p : v) {
                bool moved = false;
                for (auto side : {std::make_pair(&p.position.x, std::make_pair(r.minX, r.maxX)),
                                  std::make_pair(&p.position.y, std::make_pair(r.minY, r.maxY))}) {
                    float& c = *side.first;
                    if (c < side.second.first + 0.5f || c > side.second.second - 0.5f) {
                        c += c < side.second.first + 0.5f ? -1.5f : 1.5f;
                        moved = true;
                    }
                }
                p.position.z -= moved ? 1.0f : 0.0f;
            }
        };
    };
    // A wall two units deep under each edge along the cell's first side.
    auto wall = [](const TerrainRect& r) {
        return [r](std::vector<TerrainVertex>& v, std::vector<uint16_t>& indices) {
            size_t triangles = indices.size();
            for (size_t t = 0; t < triangles; t += 3) {
                for (int k = 0; k < 3; k++) {
                    uint16_t a = indices[t + k], b = indices[t + (k + 1) % 3];
                    if (v[a].position.x != r.maxX || v[b].position.x != r.maxX)
                        continue;
                    uint16_t foot = (uint16_t)v.size();
                    v.push_back(v[a]);
                    v.push_back(v[b]);
                    v[foot].position.z -= 2.0f;
                    v[foot + 1].position.z -= 2.0f;
                    indices.insert(indices.end(), {b, a, foot, b, foot, (uint16_t)(foot + 1)});
                }
            }
        };
    };
    // Skirts, walls, and skirts on the coarsest level alone.
    for (int layout = 0; layout < 3; layout++) {
        CacheParts old = parts;
        for (int level = layout < 2 ? 1 : 2; level < 3; level++) {
            for (size_t k = 0; k < rects.size(); k++) {
                if (layout != 1)
                    old.records[level][k] = Reworked(parts.records[level][k], skirt(rects[k]));
                else if (k % 8 < 7)   // the last column's side is the outline
                    old.records[level][k] = Reworked(parts.records[level][k], wall(rects[k]));
            }
        }
        WriteBytes(path, old.Join());
        int reports = ErrorReportCount();
        CTerrain rebuilt;
        ASSERT_TRUE(rebuilt.Load(mesh));
        EXPECT_EQ(ErrorReportCount(), reports + 1) << layout;
        EXPECT_NE(LastErrorReport().find(" refused (its coarse cells do not keep the cell borders), "
                                         "terrain rebuilt"),
                  std::string::npos)
            << LastErrorReport();
        EXPECT_EQ(FileBytes(path), good) << layout;
        CTerrain again;
        ASSERT_TRUE(again.Load(mesh));
        EXPECT_EQ(ErrorReportCount(), reports + 1) << layout;
    }
}

// With a plain file where "gen" should be a folder the cache cannot be
// written: each load builds the terrain, uses it, and says so, naming the
// file.
TEST_F(ShippedTerrain, ACacheThatCannotBeWrittenIsReported) {
    std::filesystem::remove_all("gen");
    std::ofstream{"gen"};
    for (int load = 0; load < 2; load++) {
        int reports = ErrorReportCount();
        CTerrain terrain;
        ASSERT_TRUE(terrain.Load("data\\models\\land\\valley.mbm"));
        EXPECT_EQ(terrain.GetSegments().size(), 64u);
        EXPECT_EQ(ErrorReportCount(), reports + 1);
        EXPECT_EQ(LastErrorReport(), "Error: CTerrain::WriteSegmentCache()-cannot write gen\\terrain\\valley_8x8.tSegs");
    }
    std::remove("gen");
}
