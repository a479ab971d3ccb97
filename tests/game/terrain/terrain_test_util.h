// Small terrains made in memory, and the renderer the terrain needs.
#ifndef TESTS_GAME_TERRAIN_TERRAIN_TEST_UTIL_H
#define TESTS_GAME_TERRAIN_TERRAIN_TEST_UTIL_H

#include <gtest/gtest.h>

#include <memory>

#include "game/terrain/terrain.h"
#include "heightfield.h"
#include "render/backend.h"
#include "render/null/null_backend.h"

// A small generator of the tests' own, the same on every host.
inline uint32_t NextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

inline void BuildFlat(CTerrain& terrain, float half, float attribute, int cells = 4) {
    std::vector<TerrainVertex> v;
    std::vector<uint16_t> i;
    MakeHeightfield(cells, cells, -half, -half, half, half, [](float, float) { return 0.0f; },
                    [=](float, float) { return attribute; }, v, i);
    terrain.BuildFromVertices(v, i, CTexture(), "flat");
}

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSetup setup;
        ASSERT_TRUE(InitRenderer(&setup, nullptr));
        NullResetCounters();   // draws counted from zero whatever ran before
    }
    void TearDown() override { ShutdownRenderer(); }
};

// The shipped valley, loaded for each test (its cache written in the test
// process's own folder).
class ShippedTerrain : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        terrain.reset(new CTerrain);
        ASSERT_TRUE(terrain->Load("data\\models\\land\\valley.mbm"));
        ASSERT_FALSE(terrain->GetSegments().empty()) << "the generated terrain is missing";
    }
    void TearDown() override {
        terrain.reset();
        TerrainTest::TearDown();
    }
    std::unique_ptr<CTerrain> terrain;
};

#endif
