// Every tolerance of the terrain's build, cache check and queries, each with
// the reason for its size. Lengths are in world units unless said otherwise.
#ifndef GAME_TERRAIN_TERRAIN_TOLERANCES_H
#define GAME_TERRAIN_TERRAIN_TOLERANCES_H

// A vertex this near a cell line, as a fraction of the cell's longer side,
// lies on it (CellGrid's one rule, asked by the cut, the weld, the reduction
// and the cache check) and is moved onto it before the cut. Meshes that put
// vertices on the lines put them there to within float rounding, far less
// than this, and no ground detail is this small. On small cells the weld's
// own limit (0.0012) is the larger: the weld keeps vertices on a line apart.
const float CellLineFraction = 1e-4f;
// The least distance that counts as off a line: more than two corners may lie
// apart and still coincide (DegenerateCornerDistance), so merging vertices
// inside a cell never leaves a triangle along its border degenerate (which
// would drop a border edge the neighbour still has).
const float CellLineLeast = 2e-5f;

// Two corners within this in every coordinate coincide: the triangle has no
// area and is dropped.
const float DegenerateCornerDistance = 0.00001f;

// A cache's bounds must be its level-0 vertices' extents, and its level-0
// segments lie within them, to this fraction of the extent (of at least one
// unit): room for the rounding of bounds written as float32, not for ground.
const float CacheBoundsFraction = 0.001f;

// A vertical ray skips the triangles whose rectangle seen from above, widened
// by this and by the per-unit share of the ray's |x| + |y|, misses it: many
// times what the ray-triangle test's rounding reaches that far out.
const float RayRectangleSlack = 0.001f;
const float RayRectanglePerUnit = 0.00001f;

// The instance columns widen a segment sphere's square by this and by the
// per-unit share of the sphere's coordinates and radius, far past what the
// rounding of the ray-sphere test can reach.
const float ColumnSlack = 1.0f;
const float ColumnPerUnit = 0.001f;

// The attribute grid's buckets widen each triangle's rectangle by this
// fraction of the terrain's larger extent (of at least one unit), so a ray on
// a triangle's edge still finds it.
const float GridBucketFraction = 0.0001f;

// A merge leaves every triangle it moves with each corner more than this
// from the line through the other two. Two corners within
// DegenerateCornerDistance in every coordinate are less than 1.8 of it
// apart, so no merge makes a triangle the degenerate pass would drop (its
// edges would be left open), and the facing of what is kept is well beyond
// rounding.
const double MergeLeastHeight = 2e-5;

// The vertex collapse searches rings of cells until the nearest a further
// ring could hold is beyond the best pair by this factor (and this much
// absolute): the float rounding of distances can never hide a closer pair.
const double CollapseReachFactor = 1.0001;
const double CollapseReachLeast = 1e-12;

#endif
