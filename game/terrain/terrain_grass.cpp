// The attribute grid and the grass: blades are scattered where the ground
// attribute lies between 0.25 and 0.5; every frame a bounded number of them
// is faded in near the camera and out far from it.
#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "game/terrain/terrain.h"
#include "game/terrain/terrain_tolerances.h"
#include "render/backend.h"
#include "render/camera.h"

namespace {

// Triangles sorted into square buckets over the bounds by their ground
// rectangle (a little widened), so each vertical ray tests only the
// triangles that can reach it, still in list order.
class TriangleBuckets {
public:
    // Each triangle whose three indices are all in range is added to every bucket its ground
    // rectangle overlaps, widened by the margin. A triangle can therefore sit in many lists.
    // Within each list, triangles keep their order in indices.
    TriangleBuckets(const std::vector<TerrainVertex>& vertices,
                    const std::vector<uint16_t>& indices, float minX, float minY, float extentX,
                    float extentY)
        : minX(minX), minY(minY), lists(Count * Count) {
        // A zero or negative extent gives buckets of width 1, so Column and Row never divide by
        // zero.
        width = extentX > 0.0f ? extentX / Count : 1.0f;
        height = extentY > 0.0f ? extentY / Count : 1.0f;
        // The margin is GridBucketFraction of the larger extent, but at least GridBucketFraction
        // of 1.
        float margin = GridBucketFraction * std::max(1.0f, std::max(extentX, extentY));
        // Trailing indices that do not make up a full triangle are ignored.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            bool valid = true;
            for (int k = 0; k < 3; k++) {
                if (indices[t + k] >= vertices.size()) {
                    valid = false;
                    break;
                }
                const Vector3& p = vertices[indices[t + k]].position;
                x0 = k == 0 ? p.x : std::min(x0, p.x);
                x1 = k == 0 ? p.x : std::max(x1, p.x);
                y0 = k == 0 ? p.y : std::min(y0, p.y);
                y1 = k == 0 ? p.y : std::max(y1, p.y);
            }
            if (!valid)
                continue;   // skipped by the ray test too
            // Clamping puts a widened rectangle that runs past the bounds into the edge buckets.
            // For example, with minX 0 and width 2, x from 10 to 13 with no margin covers columns
            // 5 and 6.
            int c0 = Column(x0 - margin), c1 = Column(x1 + margin);
            int r0 = Row(y0 - margin), r1 = Row(y1 + margin);
            for (int r = r0; r <= r1; r++) {
                for (int c = c0; c <= c1; c++)
                    lists[r * Count + c].insert(lists[r * Count + c].end(), indices.begin() + t,
                                                indices.begin() + t + 3);
            }
        }
    }

    // A point outside the bounds gets its nearest edge bucket, never an empty result.
    const std::vector<uint16_t>& At(float x, float y) const {
        return lists[Row(y) * Count + Column(x)];
    }

private:
    // Gives 64 × 64 = 4096 lists.
    static const int Count = 64;

    // Monotone in x, so a point inside a rectangle falls in one of its buckets.
    int Column(float x) const { return Clamp((x - minX) / width); }
    int Row(float y) const { return Clamp((y - minY) / height); }
    static int Clamp(float f) {
        // A negated test, so NaN and negative offsets both go to bucket 0.
        if (!(f > 0.0f))
            return 0;
        // The value is clamped before the cast, so a huge float never overflows the int
        // conversion.
        if (f >= (float)(Count - 1))
            return Count - 1;
        return (int)f;
    }

    float minX, minY, width, height;
    std::vector<std::vector<uint16_t>> lists;
};

}  // namespace

void CTerrain::FillGrid(const std::vector<TerrainVertex>& vertices,
                        const std::vector<uint16_t>& indices) {
    // Every cell starts at 0. A cell whose ray hits nothing stays 0, which is below the grass
    // range.
    grid.assign((size_t)TerrainGridSize * TerrainGridSize, 0.0f);
    TriangleBuckets buckets(vertices, indices, minX, minY, extentX, extentY);
    Ray ray;
    ray.direction = Vector3{0.0f, 0.0f, -1.0f};
    const float step = 1.0f / (float)TerrainGridSize;
    for (int j = 0; j < TerrainGridSize; j++) {
        for (int i = 0; i < TerrainGridSize; i++) {
            // The ray is cast from the low corner of each cell, 1000 units up. For example, with a
            // grid of 4 over an extent of 8 from 0, the origins are 0, 2, 4 and 6, so the far edge
            // is never sampled.
            ray.origin = Vector3{(float)i * extentX * step + minX,
                                 (float)j * extentY * step + minY, 1000.0f};
            const std::vector<uint16_t>& list = buckets.At(ray.origin.x, ray.origin.y);
            TerrainVertex hit;
            // Only the triangles in the bucket under the ray are tested. An empty bucket leaves
            // the cell at 0.
            if (!list.empty() &&
                RayIntersectIndexedTriangles(&hit, vertices.data(), (int)vertices.size(),
                                             list.data(), (int)list.size(), ray))
                grid[(size_t)j * TerrainGridSize + i] = hit.extra;
        }
    }
}

// The cell of a ground point, truncated toward zero; false outside.
static bool GridCell(float x, float y, float minX, float minY, float extentX, float extentY,
                     int& i, int& j) {
    // With a zero extent the quotient is NaN or infinite, and the range test below then returns
    // false.
    float fi = (x - minX) / extentX * (float)TerrainGridSize;
    float fj = (y - minY) / extentY * (float)TerrainGridSize;
    // The lower bound is -1 and not 0 because the cast truncates toward zero. For example, fi =
    // -0.5 still gives cell 0.
    if (!(fi > -1.0f && fi < (float)TerrainGridSize && fj > -1.0f &&
          fj < (float)TerrainGridSize))
        return false;
    i = (int)fi;
    j = (int)fj;
    return true;
}

float CTerrain::SampleGrid(float x, float y) const {
    int i, j;
    // Gives 0 before FillGrid has run, or for points outside the grid.
    if (grid.empty() || !GridCell(x, y, minX, minY, extentX, extentY, i, j))
        return 0.0f;
    return grid[(size_t)j * TerrainGridSize + i];
}

void CTerrain::PlaceGrass() {
    // fadeList holds pointers into blades, so the two are cleared together, and the cursors are
    // reset because the erase invalidated them.
    blades.clear();
    listed.clear();
    fadeList.clear();
    fadeCursor = fadeList.end();
    scanCursor = 0;
    if (levelMeshes[0].empty() || grid.empty())
        return;
    // This is the number of attempts, not of blades: 0.0225 per square unit, so a 100 × 100 area
    // makes 225 tries. Misses and cells outside the range add nothing.
    float wanted = extentX * extentY * 0.0225f;
    // Also catches a NaN extent. Areas under about 44.4 square units get no grass.
    if (!(wanted >= 1.0f))
        return;
    // Attempts are capped at 4,000,000. The reserve then covers every possible push_back.
    int count = (int)std::min(wanted, 4000000.0f);
    blades.reserve((size_t)count);
    for (int n = 0; n < count; n++) {
        Ray ray;
        ray.origin.x = (float)GameRand() / (float)GameRandMax * extentX + minX;
        ray.origin.y = (float)GameRand() / (float)GameRandMax * extentY + minY;
        ray.origin.z = 1000.0f;
        ray.direction = Vector3{0.0f, 0.0f, -1.0f};
        Vector3 point, normal;
        // A blade is placed only where the downward ray finds the terrain.
        if (!RayQuery(ray, point, normal, 1))
            continue;
        int i, j;
        if (!GridCell(point.x, point.y, minX, minY, extentX, extentY, i, j))
            continue;
        float value = grid[(size_t)j * TerrainGridSize + i];
        // Both ends of the range are inclusive.
        if (value >= 0.25f && value <= 0.5f) {
            GrassBlade blade;
            blade.x = point.x;
            blade.y = point.y;
            blade.z = point.z;
            // The angle lies in [0, 2π] and the height in [1.3, 2.0].
            blade.angle = (float)GameRand() / (float)GameRandMax * 6.2831855f;
            blade.height = (float)GameRand() / (float)GameRandMax * 0.7f + 1.3f;
            blade.fade = 0.0f;
            blades.push_back(blade);
        }
    }
    // listed runs parallel to blades. Every entry is 0 here because the fade list is empty.
    listed.assign(blades.size(), 0);
}

// The fade pass keeps blades at exactly 100 units; the scan asks the
// one-in-ten test there.
bool CTerrain::GrassWanted(const GrassBlade& blade, float camX, float camY, bool scan) const {
    float dx = blade.x - camX, dy = blade.y - camY;
    float s = dx * dx + dy * dy;
    // A negated test, so a NaN distance is also not wanted.
    if (!(s < GrassFar))
        return false;
    if (scan ? s < GrassNear : s <= GrassNear)
        return true;
    // Between near and far, only a fixed subset is kept. It is decided by position, so the same
    // blades pass every frame. For example, x+y+z = 12.305 leaves 0.005 and passes.
    return std::fmod(std::fabs(blade.x + blade.y + blade.z), 0.1f) < 0.01f;
}

void CTerrain::UpdateGrass(float dt) {
    if (levelMeshes[0].empty())
        return;
    // Negative or NaN frame times count as 0.
    if (!(dt >= 0.0f))
        dt = 0.0f;
    float camX = 0.0f, camY = 0.0f;
    // With no camera, distances are measured from the origin.
    if (CurrentCamera) {
        const Vector3* p = CurrentCamera->GetPosition();
        camX = p->x;
        camY = p->y;
    }

    // Fade pass: each listed blade is visited once every count / n frames
    // and so fades at 1.0 a second. Nothing to do for an empty list.
    size_t count = fadeList.size();
    if (count > 0) {
        // Between 10 visits and the list size. For example, dt 0.016 with 600 listed gives n = 120
        // and step 0.08, so each blade is seen every 5 frames (0.08 s) and gains 1.0 a second.
        size_t n = (size_t)std::min(std::max(dt * 7500.0f, 10.0f), (float)count);
        float step = dt * (float)count / (float)n;
        // The cursor is at end after an erase of the last element or on a fresh list.
        if (fadeCursor == fadeList.end())
            fadeCursor = fadeList.begin();
        // The emptiness check stops the loop once the last blade has been erased.
        for (size_t visit = 0; visit < n && !fadeList.empty(); visit++) {
            GrassBlade* blade = *fadeCursor;
            float dx = blade->x - camX, dy = blade->y - camY;
            if (GrassWanted(*blade, camX, camY, false)) {
                blade->fade = std::min(blade->fade + step, 1.0f);
                ++fadeCursor;
            } else {
                blade->fade -= step;
                // Blades past GrassDrop leave at once, even while still visible. Blades that have
                // faded out also leave.
                if (dx * dx + dy * dy > GrassDrop || blade->fade <= 0.0f) {
                    blade->fade = 0.0f;
                    // The blade's index comes from pointer arithmetic into blades. Clearing listed
                    // lets the scan add the blade again.
                    listed[(size_t)(blade - blades.data())] = 0;
                    // erase returns the next element, so the cursor is not also advanced.
                    fadeCursor = fadeList.erase(fadeCursor);
                } else {
                    ++fadeCursor;
                }
            }
            if (fadeCursor == fadeList.end())
                fadeCursor = fadeList.begin();
        }
    }

    // Scan pass: a bounded slice of all blades, looking for wanted ones.
    size_t m = (size_t)std::min(std::max(dt * 25000.0f, 10.0f), (float)blades.size() + 10.0f);
    if (scanCursor >= blades.size())
        scanCursor = 0;
    // One call never wraps past the end of blades. The next call restarts from 0.
    for (size_t visit = 0; visit < m && scanCursor < blades.size(); visit++, scanCursor++) {
        GrassBlade& blade = blades[scanCursor];
        // The listed flag keeps a blade from entering fadeList twice.
        if (!listed[scanCursor] && GrassWanted(blade, camX, camY, true)) {
            blade.fade = 0.0f;
            listed[scanCursor] = 1;
            fadeList.push_back(&blade);
            // The cursor can only be at end here if the list was empty, so it is pointed at the
            // new blade.
            if (fadeCursor == fadeList.end())
                fadeCursor = std::prev(fadeList.end());
        }
    }
    lastCameraX = camX;
    lastCameraY = camY;
}

void CTerrain::DrawGrass() {
    if (levelMeshes[0].empty())
        return;
    DisableTexturing();
    // Texturing is turned off and grassTexture is still bound to stage 0.
    BindTexture(grassTexture, 0);
    if (ShadersAvailable() && grassProgram.IsLoaded())
        grassProgram.Bind();
    else
        UnbindShaderProgram();
    // Blades are in world coordinates.
    Matrix4 identity;
    SetWorldMatrix(Matrix4Identity(identity));
    SetStandardMatrices();
    // Cull mode and blending are saved and restored at the end.
    CullMode cull = GetCullMode();
    bool blend = GetRenderSwitch(RS_BLEND);
    // With no culling, quads show from both sides.
    SetCullMode(CULL_NONE);
    SetRenderSwitch(RS_BLEND, true);
    SetBlendFunc(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    // The two triangles of a unit quad in (s, t).
    static const float Corner[6][2] = {{1, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {0, 0}};
    // Two passes, the second with angExtra a quarter turn. Each corner gets the blade's ground x
    // and y, so any sideways spread depends on the bound program.
    for (float angExtra : {0.0f, 1.5707964f}) {
        grassProgram.SetFloat("angExtra", &angExtra);
        BeginPrimitive(PRIM_TRIANGLES);
        for (const GrassBlade* blade : fadeList) {
            for (const float* st : Corner) {
                // The fade value becomes the vertex alpha and is blended with source alpha.
                SetVertexColour(1.0f, 1.0f, 1.0f, blade->fade);
                SetVertexTexCoord(st[0], st[1], blade->angle);
                // t = 1 is the foot, t = 0 the top.
                AddVertex(blade->x, blade->y, st[1] > 0.5f ? blade->z : blade->z + blade->height);
            }
        }
        EndPrimitive();
        // Colour is reset to opaque so later drawing is not left translucent.
        SetVertexColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    SetRenderSwitch(RS_BLEND, blend);
    SetCullMode(cull);
    // The program is unbound whichever path bound it.
    UnbindShaderProgram();
}
