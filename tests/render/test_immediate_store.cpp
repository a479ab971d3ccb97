// The OpenGL immediate mode kept in memory: every vertex must carry the
// values glBegin/glEnd would have given it.
#include <gtest/gtest.h>

#include <vector>

#include "core/error.h"
#include "render/backend.h"
#include "render/immediate_batch.h"
#include "render/immediate_store.h"

static void ExpectFloats(const float* got, std::vector<float> want) {
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(got[i], want[i]) << "component " << i;
}

TEST(ImmediateStore, CurrentAttributesCarryAsOpenGLs) {
    CImmediateStore store;
    std::vector<StoredVertex> v;
    int type = -1;

    // A new context's attributes: white, normal +z, texture coordinate (0, 0, 0, 1).
    store.Begin(PRIM_TRIANGLE_FAN);
    store.Add(1, 2, 3, 1);
    store.SetColourBytes(0x80FF4000u);       // bytes become byte / 255
    store.SetTexCoord(0.5f, 0.25f, 2.0f, 1.0f);
    store.Add(4, 5, 0, 1);
    ASSERT_TRUE(store.End(type, v));
    EXPECT_EQ(type, PRIM_TRIANGLE_FAN);
    ASSERT_EQ(v.size(), 2u);
    ExpectFloats(v[0].colour, {1, 1, 1, 1});
    ExpectFloats(v[0].normal, {0, 0, 1});
    ExpectFloats(v[0].texCoord, {0, 0, 0, 1});
    ExpectFloats(v[0].position, {1, 2, 3, 1});
    ExpectFloats(v[1].colour, {0.0f, 64.0f / 255.0f, 1.0f, 128.0f / 255.0f});
    ExpectFloats(v[1].texCoord, {0.5f, 0.25f, 2.0f, 1.0f});

    // Attributes set after the last vertex and outside a primitive carry
    // into the next one; a vertex outside a primitive is dropped.
    store.SetNormal(0, 1, 0);
    store.SetColour(0.1f, 0.2f, 0.3f, 0.4f);
    store.Add(9, 9, 9, 1);
    EXPECT_FALSE(store.End(type, v));
    store.Begin(PRIM_POINTS);
    store.Add(7, 8, 9, 2);
    store.End(type, v);
    ASSERT_EQ(v.size(), 1u);
    ExpectFloats(v[0].normal, {0, 1, 0});
    ExpectFloats(v[0].colour, {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectFloats(v[0].texCoord, {0.5f, 0.25f, 2.0f, 1.0f});
    ExpectFloats(v[0].position, {7, 8, 9, 2});

    // A new context starts over; a primitive left open is dropped.
    store.Begin(PRIM_LINES);
    store.Reset();
    EXPECT_FALSE(store.IsBegun());
    ExpectFloats(store.Current().colour, {1, 1, 1, 1});
    ExpectFloats(store.Current().normal, {0, 0, 1});
    ExpectFloats(store.Current().texCoord, {0, 0, 0, 1});
}

// A primitive left open (no EndPrimitive) is dropped by the next Begin and at
// the frame's end, and reported once a run, in both back-ends' stores: they
// used to ignore every later Begin and take every later vertex, growing
// frame after frame.
TEST(ImmediateStore, PrimitivesLeftOpenAreDroppedAndReportedOnce) {
    int reports = ErrorReportCount();
    CImmediateStore store;
    CImmediateBatch batch;
    std::vector<StoredVertex> stored;
    std::vector<ImmediateVertex> batched;
    int type = -1, count = -1;
    for (int frame = 0; frame < 3; frame++) {
        store.Begin(PRIM_TRIANGLE_FAN);
        batch.Begin(PRIM_TRIANGLE_FAN);
        for (int i = 0; i < 100; i++) {
            store.Add(float(i), 0, 0, 1);
            batch.Add(float(i), 0, 0);
        }
        store.Begin(PRIM_LINES);
        EXPECT_TRUE(batch.Begin(PRIM_LINES));
        for (int i = 0; i < 2; i++) {
            store.Add(7, 8, 9, 1);
            batch.Add(7, 8, 9);
        }
        ASSERT_TRUE(store.End(type, stored));
        EXPECT_EQ(type, PRIM_LINES);
        EXPECT_EQ(stored.size(), 2u);
        ASSERT_TRUE(batch.End(type, count, batched));
        EXPECT_EQ(type, PRIM_LINES);
        EXPECT_EQ(batched.size(), 2u);
        EXPECT_EQ(count, 1);

        // Left open at the frame's end.
        store.Begin(PRIM_POINTS);
        batch.Begin(PRIM_POINTS);
        store.Add(1, 1, 1, 1);
        batch.Add(1, 1, 1);
        EXPECT_TRUE(store.DropOpen());
        EXPECT_TRUE(batch.DropOpen());
        EXPECT_FALSE(store.DropOpen() || batch.DropOpen());
        EXPECT_FALSE(store.End(type, stored) || batch.End(type, count, batched));
    }
    EXPECT_EQ(ErrorReportCount(), reports + 1);
    EXPECT_EQ(LastErrorReport(),
              "Error: BeginPrimitive()-a primitive was left open (no EndPrimitive), its vertices dropped");
}
