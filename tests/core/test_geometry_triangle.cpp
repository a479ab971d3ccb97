/*
 * Tests the triangle routines of the core geometry module: ray, segment and point tests against a
 * single triangle, normalised edge weights, clipping by a plane, overlap with an axis-aligned box
 * and with another triangle, and turning a loose loop of points into triangles. Tri builds each
 * triangle with its normal filled in by TriangleComputeNormal, and Area measures pieces from the
 * cross product of two edges. Most cases use the shared triangle Right. Within a test, an out
 * vector is reused across calls, so later checks also show that each call clears what the last one
 * left.
 */
#include <cmath>

#include "core/geometry.h"
#include "tests/core/maths_expect.h"

namespace {

// The normal slot starts empty; the triangle returned by TriangleComputeNormal is what callers
// get, so the normal is always set.
Triangle Tri(Vector3 a, Vector3 b, Vector3 c) {
    Triangle t{{a, b, c}, {}};
    return TriangleComputeNormal(t);
}

// Half the length of the cross product of two edges. For Right the edges are (2,0,0) and (0,2,0),
// the cross product is (0,0,4), and the area is 2.
float Area(const Triangle& t) {
    Vector3 e1, e2, c;
    Vector3Cross(c, Vector3Subtract(e1, t.corner[1], t.corner[0]), Vector3Subtract(e2, t.corner[2], t.corner[0]));
    return 0.5f * Vector3Length(c);
}

// A right triangle in the z = 0 plane with legs of 2 along x and y, so its hypotenuse is the line
// x + y = 2.
const Triangle Right = Tri(Vector3{0, 0, 0}, Vector3{2, 0, 0}, Vector3{0, 2, 0});

} // namespace

TEST(GeometryTriangle, RayIntersectTriangleBothFacesAndEdges) {
    const Vector3& a = Right.corner[0];
    const Vector3& b = Right.corner[1];
    const Vector3& c = Right.corner[2];
    float d = -1;
    Vector3 p;
    // Straight down from z = 1 onto (0.5, 0.5): the distance is 1, and the hit point lies in the
    // plane.
    ASSERT_TRUE(RayIntersectTriangle(a, b, c, &d, &p, Ray{{0.5f, 0.5f, 1}, {0, 0, -1}}));
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_VEC3(p, 0.5f, 0.5f, 0);
    // Coming up from below also hits, so the back face is not culled.
    EXPECT_TRUE(RayIntersectTriangle(a, b, c, nullptr, nullptr, Ray{{0.5f, 0.5f, -1}, {0, 0, 1}}));
    // (1, 0) lies on edge a-b, and a point on an edge counts as a hit.
    EXPECT_TRUE(RayIntersectTriangle(a, b, c, nullptr, nullptr, Ray{{1, 0, 1}, {0, 0, -1}})); // edge
    // The plane lies behind this ray's origin, so there is no hit.
    EXPECT_FALSE(RayIntersectTriangle(a, b, c, nullptr, nullptr, Ray{{0.5f, 0.5f, 1}, {0, 0, 1}}));
    EXPECT_TRUE(RayHitsTriangle(Ray{{0.5f, 0.5f, 1}, {0, 0, 1}}, a, b, c));  // no distance test
    EXPECT_FALSE(RayHitsTriangle(Ray{{0.5f, 0.5f, 1}, {1, 0, 0}}, a, b, c)); // parallel
    EXPECT_TRUE(SegmentIntersectTriangle(Vector3{0.5f, 0.5f, 1}, Vector3{0.5f, 0.5f, -1}, a, b, c, &p, &d));
    // This segment stops at z = 0.1, short of the plane.
    EXPECT_FALSE(SegmentIntersectTriangle(Vector3{0.5f, 0.5f, 1}, Vector3{0.5f, 0.5f, 0.1f}, a, b, c, &p, &d));
}

TEST(GeometryTriangle, PointTestsAndEdgeWeights) {
    EXPECT_TRUE(PointInTriangle(Right, Vector3{0.5f, 0.5f, 0}));
    EXPECT_FALSE(PointInTriangle(Right, Vector3{1.5f, 1.5f, 0}));
    // PointInTriangle rejects a point on an edge, unlike the ray test above.
    EXPECT_FALSE(PointInTriangle(Right, Vector3{1, 0, 0})); // on an edge
    // Both ends lie on the same side of the plane, which gives 0. Crossing the plane inside the
    // triangle gives 1, even when one end sits exactly on a corner. A segment lying in the plane
    // itself gives 2.
    EXPECT_EQ(SegmentClassifyTriangle(Vector3{0, 0, 1}, Vector3{0, 0, 2}, Right), 0);
    EXPECT_EQ(SegmentClassifyTriangle(Vector3{0, 0, 1}, Vector3{0, 0, -2}, Right), 1);
    EXPECT_EQ(SegmentClassifyTriangle(Vector3{0, 0, 0}, Vector3{0, 0, -2}, Right), 1);
    EXPECT_EQ(SegmentClassifyTriangle(Vector3{5, 0, 0}, Vector3{0, 7, 0}, Right), 2);

    // Distances to the opposite edges, normalised: not barycentric.
    float w[3];
    // At (1,0,0) the distances to the edges opposite corners 0, 1 and 2 (x + y = 2, x = 0 and y =
    // 0) are 0.7071, 1 and 0. Dividing by their sum of 1.7071 gives 0.4142, 0.5858 and 0.
    TriangleEdgeWeights(Right, w, Vector3{1, 0, 0});
    EXPECT_NEAR(w[0], 0.41421356f, MathsTolerance);
    EXPECT_NEAR(w[1], 0.58578644f, MathsTolerance);
    EXPECT_NEAR(w[2], 0.0f, MathsTolerance);
    // At corner 2 the two edges through it are at distance 0 and the opposite edge at distance 2,
    // so w[2] is 1.
    TriangleEdgeWeights(Right, w, Vector3{0, 2, 0});
    EXPECT_NEAR(w[2], 1.0f, MathsTolerance);
    // Collinear corners: even on this degenerate input the weights must come out finite.
    Triangle flat = Tri(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{2, 0, 0});
    TriangleEdgeWeights(flat, w, Vector3{0, 0, 0});
    EXPECT_TRUE(std::isfinite(w[0]) && std::isfinite(w[1]) && std::isfinite(w[2]));
}

TEST(GeometryTriangle, ClipByPlaneKeepsThePositiveSide) {
    Triangle pieces[2];
    // z + 1 > 0 holds at every corner, so the whole triangle is kept as one piece.
    EXPECT_EQ(ClipTriangleByPlane(Vector4{0, 0, 1, 1}, Right, pieces), 1); // all kept
    EXPECT_EQ(ClipTriangleByPlane(Vector4{0, 0, 1, 0}, Right, pieces), 0); // n.p + d > 0 only
    // x <= 1 keeps corners 0 and 2: two pieces of area 1.5 in all.
    ASSERT_EQ(ClipTriangleByPlane(Vector4{-1, 0, 0, 1}, Right, pieces), 2);
    EXPECT_NEAR(Area(pieces[0]) + Area(pieces[1]), 1.5f, MathsTolerance);
    for (const Triangle& t : pieces) {
        EXPECT_LE(std::fmax(t.corner[0].x, std::fmax(t.corner[1].x, t.corner[2].x)), 1.0f + MathsTolerance);
    }
    // x - 1 > 0 keeps only the corner (2,0,0), leaving the single corner triangle of area 0.5.
    ASSERT_EQ(ClipTriangleByPlane(Vector4{1, 0, 0, -1}, Right, pieces), 1);
    EXPECT_NEAR(Area(pieces[0]), 0.5f, MathsTolerance);
}

TEST(GeometryTriangle, ClipGetsACrossingForAnEdgeWithinTheParallelTolerance) {
    // The kept corner lies 5e-6 inside x >= 0 and the dropped ones 5e-6
    // outside: the edges straddle the plane by less than the tolerance.
    Triangle t = Tri(Vector3{5e-6f, 0, 0}, Vector3{-5e-6f, 1, 0}, Vector3{-5e-6f, 0, 1});
    Triangle pieces[2];
    ASSERT_EQ(ClipTriangleByPlane(Vector4{1, 0, 0, 0}, t, pieces), 1);
    // The kept corner comes first, followed by the crossings on its edges to corners 1 and 2. Each
    // crossing falls halfway along its edge because both ends are 5e-6 from the plane.
    EXPECT_VEC3(pieces[0].corner[0], 5e-6f, 0, 0);
    EXPECT_VEC3(pieces[0].corner[1], 0, 0.5f, 0);
    EXPECT_VEC3(pieces[0].corner[2], 0, 0, 0.5f);

    std::vector<Triangle> out;
    // Clipping by the box face at x = 0 gives the same piece: a right triangle with legs of 0.5,
    // so its area is 0.5 × 0.5 × 0.5 = 0.125.
    ASSERT_TRUE(TriangleIntersectAxisAlignedBox(&out, AxisAlignedBox{{0, -5, -5}, {5, 5, 5}}, t));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(Area(out[0]), 0.125f, MathsTolerance);
}

TEST(GeometryTriangle, TriangleAgainstAxisAlignedBox) {
    AxisAlignedBox box{{0, 0, 0}, {1, 1, 1}};
    // out starts out holding Right, and the call must leave it empty.
    std::vector<Triangle> out{Right};
    Triangle inside = Tri(Vector3{0, 0, 0}, Vector3{1, 0, 1}, Vector3{0, 1, 0.5f});
    EXPECT_TRUE(TriangleIntersectAxisAlignedBox(&out, box, inside)); // bounds included
    EXPECT_TRUE(out.empty());

    // Passing through the box with no corner inside: the list form finds the
    // unit square, the quick form does not.
    Triangle big = Tri(Vector3{-10, -10, 0.5f}, Vector3{10, -10, 0.5f}, Vector3{0, 10, 0.5f});
    // big lies at z = 0.5, and the box's corners lie at z = 0 or 1. So no corner of either shape
    // lies inside the other, and the quick form reports a miss.
    EXPECT_FALSE(TriangleIntersectAxisAlignedBox(nullptr, box, big));
    ASSERT_TRUE(TriangleIntersectAxisAlignedBox(&out, box, big));
    float area = 0;
    for (const Triangle& t : out) {
        area += Area(t);
        for (const Vector3& p : t.corner) {
            // Every corner of every piece lies within the unit square, allowing 1e-5 of slack in x
            // and y.
            EXPECT_TRUE(AxisAlignedBoxContainsPoint(AxisAlignedBox{{-1e-5f, -1e-5f, 0}, {1.00001f, 1.00001f, 1}}, p));
        }
    }
    EXPECT_NEAR(area, 1.0f, MathsTolerance);

    // The quick form: a corner in the box, or a box corner in the triangle.
    EXPECT_TRUE(TriangleIntersectAxisAlignedBox(
        nullptr, box, Tri(Vector3{0.5f, 0.5f, 0.5f}, Vector3{5, 0, 0}, Vector3{0, 5, 0})));
    // This triangle lies at z = 1 and covers the box's top corners.
    EXPECT_TRUE(TriangleIntersectAxisAlignedBox(
        nullptr, box, Tri(Vector3{-1, -1, 1}, Vector3{3, -1, 1}, Vector3{-1, 3, 1})));
    Triangle away = Tri(Vector3{5, 5, 5}, Vector3{6, 5, 5}, Vector3{5, 6, 5});
    EXPECT_FALSE(TriangleIntersectAxisAlignedBox(nullptr, box, away));
    // out still holds the pieces of big at this point, and a miss must clear it.
    EXPECT_FALSE(TriangleIntersectAxisAlignedBox(&out, box, away));
    EXPECT_TRUE(out.empty());
}

TEST(GeometryTriangle, TrianglePairs) {
    // crossing lies in the plane x = 0.5 and meets z = 0 along the line x = 0.5, with y from -3 to
    // 0.5. Inside Right that line runs from y = 0 to y = 1.5, so the shared part is y from 0 to
    // 0.5.
    Triangle crossing = Tri(Vector3{0.5f, 0.5f, -1}, Vector3{0.5f, 0.5f, 1}, Vector3{0.5f, -3, 0});
    EXPECT_TRUE(TriangleIntersectTriangle(Right, crossing));
    // The flag starts true, so the check below shows the call clears it.
    bool coplanar = true;
    Vector3 seg[2];
    ASSERT_TRUE(TriangleIntersectTriangleSegment(Right, crossing, &coplanar, seg));
    EXPECT_FALSE(coplanar);
    for (const Vector3& p : seg) {
        EXPECT_NEAR(p.z, 0.0f, MathsTolerance);
        EXPECT_NEAR(p.x, 0.5f, MathsTolerance);
    }
    EXPECT_NEAR(std::fabs(seg[1].y - seg[0].y), 0.5f, MathsTolerance); // y from 0 to 0.5

    Triangle above = Tri(Vector3{0, 0, 1}, Vector3{1, 0, 2}, Vector3{0, 1, 1});
    EXPECT_FALSE(TriangleIntersectTriangle(Right, above));

    Triangle overlap = Tri(Vector3{0.5f, 0.5f, 0}, Vector3{3, 0.5f, 0}, Vector3{0.5f, 3, 0});
    // overlap shares Right's plane, and its corner (0.5, 0.5, 0) lies inside Right, so the
    // coplanar flag is set.
    ASSERT_TRUE(TriangleIntersectTriangleSegment(Right, overlap, &coplanar, seg));
    EXPECT_TRUE(coplanar);
    Triangle nested = Tri(Vector3{0.2f, 0.2f, 0}, Vector3{0.4f, 0.2f, 0}, Vector3{0.2f, 0.4f, 0});
    EXPECT_TRUE(TrianglesIntersectCoplanar(Right.normal, Right, nested)); // no edges cross
    Triangle apart = Tri(Vector3{3, 3, 0}, Vector3{4, 3, 0}, Vector3{3, 4, 0});
    EXPECT_FALSE(TriangleIntersectTriangle(Right, apart));
}

TEST(GeometryTriangle, TriangulatePointLoop) {
    // The corners of a unit square out of order, in a tilted plane.
    std::vector<Vector3> points{{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 1}};
    std::vector<Triangle> out;
    ASSERT_TRUE(TriangulatePointLoop(points, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(Area(out[0]) + Area(out[1]), std::sqrt(2.0f), MathsTolerance);
    // Both triangles must be wound the same way.
    EXPECT_VEC3(out[1].normal, out[0].normal.x, out[0].normal.y, out[0].normal.z);
    out.clear();
    EXPECT_FALSE(TriangulatePointLoop(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}, out));
    // Three collinear points enclose no area and are rejected, like the two points above.
    EXPECT_FALSE(TriangulatePointLoop(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, out));
}
