// The shipped terrain: building it from its mesh against loading it from its
// segment cache (with the triangles each level draws), the fast vertex
// collapse against the all-pairs search on the shipped level-0 vertices, and
// the reduction of a land of 63,504 vertices cut along its cell lines. Run
// from the installation folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/files.h"
#include "game/terrain/terrain.h"
#include "game/terrain/terrain_cells.h"
#include "game/terrain/terrain_reduce.h"
#include "render/backend.h"
#include "tests/game/terrain/collapse_reference.h"
#include "tests/game/terrain/heightfield.h"
#include "tests/game/terrain/level_triangles.h"

namespace {

const char* const ValleyMesh = "data\\models\\land\\valley.mbm";

// Sets up the renderer once, with a default RenderSetup and no window. A failed set-up leaves
// ready false, so the next call tries again.
bool Renderer() {
    static bool ready = false;
    if (!ready) {
        RenderSetup setup;
        ready = InitRenderer(&setup, nullptr);
    }
    return ready;
}

// Deletes the valley's segment cache so that the next Load must build the terrain from the mesh.
// The result of std::remove is not checked, so a missing file is fine.
void RemoveCache() {
    std::remove(NativePath(CTerrain::SegmentCachePath(ValleyMesh)).c_str());
}

void BM_TerrainBuildFromMesh(benchmark::State& state) {
    if (!Renderer())
        return state.SkipWithError("no renderer");
    for (auto _ : state) {
        // Removing the cache and constructing the terrain stay outside the timing; only Load is
        // measured.
        state.PauseTiming();
        RemoveCache();
        std::unique_ptr<CTerrain> terrain(new CTerrain);
        state.ResumeTiming();
        if (!terrain->Load(ValleyMesh) || terrain->GetSegments().empty())
            return state.SkipWithError("valley.mbm did not load");
        // Counting the triangles of levels 0 to 2 and destroying the terrain are untimed too. The
        // counters keep the values from the last iteration.
        state.PauseTiming();
        for (int level = 0; level < 3; level++)
            state.counters["level" + std::to_string(level) + "_triangles"] = LevelTriangles(*terrain, level);
        terrain.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TerrainBuildFromMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TerrainLoadFromCache(benchmark::State& state) {
    if (!Renderer())
        return state.SkipWithError("no renderer");
    {
        // One untimed load comes first, so that every timed load reads the segment cache rather
        // than building from the mesh.
        CTerrain first;
        first.Load(ValleyMesh);
    }
    for (auto _ : state) {
        CTerrain terrain;
        if (!terrain.Load(ValleyMesh) || terrain.GetSegments().empty())
            return state.SkipWithError("valley.mbm did not load");
    }
}
BENCHMARK(BM_TerrainLoadFromCache)->Unit(benchmark::kMillisecond);

const std::vector<TerrainVertex>& ShippedVertices() {
    // The level-0 vertices are loaded once and kept in a static. An empty vector means the
    // renderer or the load failed, and the next call tries again.
    static std::vector<TerrainVertex> vertices;
    if (vertices.empty() && Renderer()) {
        CTerrain terrain;
        terrain.Load(ValleyMesh);
        vertices = terrain.GetLevelVertices(0);
    }
    return vertices;
}

template <bool Fast>
void BM_TerrainCollapse(benchmark::State& state) {
    if (ShippedVertices().empty())
        return state.SkipWithError("valley.mbm did not load");
    for (auto _ : state) {
        // Each iteration works on its own copy of the vertices. The copy is timed the same way in
        // both variants, so it adds the same cost to each.
        std::vector<TerrainVertex> v = ShippedVertices();
        std::vector<uint32_t> indices;
        // Both steps get the same 0.7 threshold, so the fast collapse and the all-pairs reference
        // do the same job.
        bool merged = Fast ? CollapseStep(v, indices, 0.7f) : ReferenceCollapseStep(v, indices, 0.7f);
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK_TEMPLATE(BM_TerrainCollapse, true)->Unit(benchmark::kMillisecond);
// Fixed at a single iteration, because the all-pairs reference is the slow variant.
BENCHMARK_TEMPLATE(BM_TerrainCollapse, false)->Unit(benchmark::kMillisecond)->Iterations(1);

// Level 1 of the rolling land, cut along its cell lines.
void BM_TerrainReduceLargeLand(benchmark::State& state) {
    std::vector<TerrainVertex> v;
    std::vector<uint16_t> quads;
    MakeRollingLand(v, quads);
    // The 16-bit quad indices are widened to 32 bits for the cutting and reduction calls.
    std::vector<uint32_t> indices(quads.begin(), quads.end());
    // The cell grid spans 0 to 251 on each axis.
    CellGrid grid = CellGrid::Over(0, 251, 0, 251);
    CutAlongCellLines(grid, v, indices);
    // The cut mesh and the reduction groups are built once, untimed; each iteration reduces them
    // into fresh output vectors.
    std::vector<int> groups = ReductionGroups(grid, v);
    for (auto _ : state) {
        std::vector<TerrainVertex> outV;
        std::vector<uint32_t> outIndices;
        ReduceMesh(v, indices, outV, outIndices, &groups);
        // Three indices make each triangle, and the counter keeps the last iteration's result.
        state.counters["triangles"] = (double)(outIndices.size() / 3);
    }
}
BENCHMARK(BM_TerrainReduceLargeLand)->Unit(benchmark::kMillisecond);

}  // namespace
