// CTerrain: loading, drawing and ray queries.
#include "game/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/files.h"
#include "core/strings.h"
#include "game/terrain/terrain_tolerances.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/visibility.h"
#include "render/world_render.h"

// Each terrain vertex holds a position, a normal and one float texture coordinate, in that order.
VertexLayout MakeTerrainVertexFormat() {
    return VertexLayout{{VET_FLOAT3, VU_POSITION}, {VET_FLOAT3, VU_NORMAL}, {VET_FLOAT1, VU_TEXCOORD}};
}

// The bounds are inclusive: 270 gives level 0, 270.5 gives level 1 and 551 gives level 2; an
// infinite distance also gives level 2.
int TerrainLevelForDistance(float distance) {
    if (distance <= 270.0f)
        return 0;
    if (distance <= 550.0f)
        return 1;
    return 2;
}

CTerrain::CTerrain() {
    Matrix4Identity(matrix);
    landFull.Load("data\\shaders\\land_full", "data\\shaders\\land_full");
    landBad.Load("data\\shaders\\land_bad", "");
    // Draw checks this flag as well as IsLoaded before it binds the full program, and falls back
    // to land_bad otherwise.
    landFullUsable = landFull.IsLoaded();
    grassProgram.Load("data\\shaders\\grass_full", "");
    if (LoadTexture(grassTexture, "data\\misc\\grass\\grass0.png", false, 1, true))
        SetTextureWrap(grassTexture, false, false, true);
    // The cursor must point into the list it walks, so it starts at the empty list's end; Clear
    // resets it the same way.
    fadeCursor = fadeList.end();
}

CTerrain::~CTerrain() {
    Clear();
}

void CTerrain::Clear() {
    // Segments hold pointers into the instances, level meshes and rectangles, and the ray columns
    // hold instance indices, so both are emptied with them.
    segments.clear();
    rayColumns.Clear();
    for (CCollisionInstance& instance : instances)
        instance.Reset();
    instances.clear();
    for (int level = 0; level < 3; level++) {
        levelMeshes[level].clear();
        levelRecords[level].clear();
    }
    recordsFitCache = true;
    rects.clear();
    for (std::vector<TerrainVertex>& vertices : levelVertices)
        vertices.clear();
    grid.clear();
    minX = maxX = minY = maxY = extentX = extentY = 0.0f;
    Matrix4Identity(matrix);
    blades.clear();
    listed.clear();
    fadeList.clear();
    fadeCursor = fadeList.end();
    scanCursor = 0;
}

std::string CTerrain::SegmentCachePath(const std::string& meshName) {
    // A mesh whose base name is hills gives gen\terrain\hills_8x8.tSegs; a name that does not make
    // a plain file name gives an empty path, which Load takes as no cache.
    std::string file = GetFileBaseName(meshName) + "_" + std::to_string(8) + "x" +
                       std::to_string(8) + ".tSegs";
    return IsPlainFileName(file) ? "gen\\terrain\\" + file : std::string();
}

bool CTerrain::Load(const std::string& name) {
    Clear();
    // A name that would put the cache outside its folder is built every time.
    std::string path = SegmentCachePath(name);
    if (path.empty() || !ReadSegmentCache(path)) {
        // A failed cache read may have filled part of the tables, so they are emptied before
        // building.
        Clear();
        if (!Build(name, GetFileBaseName(name))) {
            Clear();
            return false;
        }
        // A cache that cannot be written is reported (every start would
        // rebuild). An empty terrain is not cached: its mesh may turn up later.
        if (!levelMeshes[0].empty() && !path.empty()) {
            if (SegmentTexturesFitCache()) {
                WriteSegmentCache(path);
            } else {
                ReportError("Error", "CTerrain::Load()-" + name + " is not cached (its texture would "
                                     "come back as another kind, or its mesh has parts left out), "
                                     "terrain rebuilt at each load");
                // The old cache file is removed, so a later load builds instead of reading it.
                std::remove(NativePath(path).c_str());
            }
        }
    }
    // Both the cache path and the build path end here, where textures, instances, ray columns,
    // segments and grass are set up.
    FinishLoad();
    return true;
}

void CTerrain::FinishLoad() {
    if (levelMeshes[0].empty())
        return;
    // Every level shares the level-0 texture; without the full program the
    // fixed pipeline needs an image to draw.
    CTexture texture;
    // The texture comes from the first chunk of the first level-0 mesh; a mesh without chunks
    // leaves it empty, and then the fallback image is loaded.
    if (levelMeshes[0][0].GetChunkCount() > 0)
        texture = levelMeshes[0][0].GetRecord()->chunks[0].colourTexture;
    if (!landFull.IsLoaded() || texture.IsEmpty())
        LoadTexture(texture, "data\\models\\land\\prettygrass.jpg", false, 1, true);
    if (!texture.IsEmpty())
        SetTextureWrap(texture, true, true, true);
    // Every level's chunks get the same texture, so a level change in DrawLevels never changes the
    // image.
    for (std::vector<CMesh>& meshes : levelMeshes) {
        for (CMesh& mesh : meshes) {
            for (MeshChunk& chunk : mesh.GetRecord()->chunks)
                chunk.colourTexture = texture;
        }
    }
    // There is one collision instance per level-0 mesh; levels 1 and 2 and rects must hold at
    // least as many entries, since each segment indexes them with the same i.
    size_t count = levelMeshes[0].size();
    instances.resize(count);
    for (size_t i = 0; i < count; i++) {
        instances[i].Reset();
        instances[i].Attach(levelMeshes[0][i], "");
        instances[i].SetTransform(matrix);
    }
    // The columns are built only after every instance has its transform, because Square reads each
    // instance's sphere.
    rayColumns.Build(instances);
    for (size_t i = 0; i < count; i++) {
        TerrainSegment s;
        for (int level = 0; level < 3; level++)
            s.level[level] = &levelMeshes[level][i];
        s.instance = &instances[i];
        // These are pointers into vectors, so the level meshes, instances and rects must not be
        // resized while segments exist; Clear empties them together.
        s.rect = &rects[i];
        // The pieces of a cell follow one another with its rectangle.
        bool sameCell = i > 0 && memcmp(&rects[i], &rects[i - 1], sizeof rects[i]) == 0;
        // Consecutive equal rectangles share a number: rectangles A, A, B, A give cells 0, 0, 1,
        // 2.
        s.cell = i == 0 ? 0 : segments.back().cell + !sameCell;
        segments.push_back(s);
    }
    PlaceGrass();
}

void CTerrain::ClearToSky() { ClearFrame(SkyColour, true, true, false); }

void CTerrain::Draw() {
    if (segments.empty() || !visibility)
        return;
    if (landFull.IsLoaded() && landFullUsable)
        landFull.Bind();
    else
        landBad.Bind();
    SetWorldMatrix(matrix);
    SetStandardMatrices();
    Vector3 eye;
    if (CurrentCamera)
        eye = *CurrentCamera->GetPosition();
    // The levels are recomputed for every draw from the camera position; without a camera the
    // default-constructed eye is used.
    DrawLevels(eye, drawLevels);
    for (size_t i = 0; i < segments.size(); i++) {
        // Segments whose sphere classifies as 1 are skipped; any other result draws the level
        // chosen for that segment.
        if (visibility->ClassifySphere(segments[i].instance->sphere) != 1)
            segments[i].level[drawLevels[i]]->Draw();
    }
    UnbindShaderProgram();
}

void CTerrain::DrawLevels(const Vector3& eye, std::vector<int>& out) const {
    out.resize(segments.size());
    // FinishLoad numbers a cell's pieces consecutively, so a cell is the run of equal numbers
    // starting at first.
    for (size_t first = 0; first < segments.size();) {
        size_t end = first;
        float nearest = INFINITY;
        for (; end < segments.size() && segments[end].cell == segments[first].cell; end++) {
            Vector3 d;
            Vector3Subtract(d, segments[end].instance->sphere.centre, eye);
            nearest = std::min(nearest, Vector3Length(d));
        }
        // The whole cell takes the level of its nearest piece, so its pieces never differ: pieces
        // at 260 and 300 both draw level 0.
        std::fill(out.begin() + first, out.begin() + end, TerrainLevelForDistance(nearest));
        first = end;
    }
}

void CTerrain::CollectCollisionInstances(std::vector<CCollisionInstance*>& out) {
    // This appends to out without clearing it; the pointers stay valid until Clear or another load
    // replaces the instances.
    for (CCollisionInstance& instance : instances)
        out.push_back(&instance);
}

namespace {

struct RayHit {
    float distance;
    Vector3 point;
    Vector3 normal;
};

// A vertical ray can only hit a triangle whose ground rectangle holds its
// point; the rectangle is widened far past the rounding of the triangle test.
bool OutsideFromAbove(const Ray& ray, float slack, const Vector3& a, const Vector3& b,
                      const Vector3& c) {
    float x = ray.origin.x, y = ray.origin.y;
    return x < std::min(a.x, std::min(b.x, c.x)) - slack ||
           x > std::max(a.x, std::max(b.x, c.x)) + slack ||
           y < std::min(a.y, std::min(b.y, c.y)) - slack ||
           y > std::max(a.y, std::max(b.y, c.y)) + slack;
}

// Nearest triangle hit below node; leaves hold the triangles.
void RayTestNode(CCollisionInstance& instance, CCollisionNode* node, const Ray& ray,
                 bool skipBackFaces, RayHit& best, bool& found) {
    // The node's box is updated before it is tested; a ray that misses the box skips the whole
    // subtree.
    instance.UpdateNodeBox(node);
    if (!RayIntersectOrientedBox(ray, node->box))
        return;
    // Inner nodes only recurse; best and found carry the nearest hit across all leaves.
    if (!node->children.empty()) {
        for (CCollisionNode* child : node->children)
            RayTestNode(instance, child, ray, skipBackFaces, best, found);
        return;
    }
    instance.UpdateNodeGeometry(node);
    const CollisionGeometry& g = instance.geometry;
    bool vertical = ray.direction.x == 0.0f && ray.direction.y == 0.0f;
    float slack = RayRectangleSlack + RayRectanglePerUnit * (std::fabs(ray.origin.x) + std::fabs(ray.origin.y));
    // Each entry is an offset into the index array, and its triangle's normal is at offset / 3;
    // offsets or vertex indices out of range are skipped.
    for (int32_t offset : node->triangles) {
        if (offset < 0 || (size_t)offset + 2 >= g.indices.size() ||
            (size_t)offset / 3 >= g.normals.size())
            continue;
        int32_t a = g.indices[offset], b = g.indices[offset + 1], c = g.indices[offset + 2];
        int32_t n = (int32_t)g.vertices.size();
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue;
        if (vertical && OutsideFromAbove(ray, slack, g.vertices[a], g.vertices[b], g.vertices[c]))
            continue;
        const Vector3& normal = g.normals[offset / 3];
        // With skipBackFaces, a triangle is kept only when its normal points against the ray by
        // more than GeometryTolerance.
        if (skipBackFaces && Vector3Dot(normal, ray.direction) > -GeometryTolerance)
            continue;
        float distance;
        Vector3 point;
        // The strict less-than keeps the first triangle found among equal distances.
        if (RayIntersectTriangle(g.vertices[a], g.vertices[b], g.vertices[c], &distance, &point,
                                 ray) &&
            (!found || distance < best.distance)) {
            best = RayHit{distance, point, normal};
            found = true;
        }
    }
}

// The ray can reach the sphere: not when the centre lies behind an origin
// outside it, not when the ray passes farther than the radius.
bool RayReachesSphere(const Ray& ray, const Sphere& sphere) {
    Vector3 toCentre;
    Vector3Subtract(toCentre, sphere.centre, ray.origin);
    // With a unit direction, along is the distance to the centre's projection and lengthSq - along
    // x along is the squared miss distance: origin 0, direction (1,0,0), centre (5,3,0) and radius
    // 4 give 34 - 25 = 9, which is at most 16, so the ray reaches.
    float along = Vector3Dot(toCentre, ray.direction);
    float lengthSq = Vector3Dot(toCentre, toCentre);
    float radiusSq = sphere.radius * sphere.radius;
    if (along < 0.0f && lengthSq > radiusSq)
        return false;
    return lengthSq - along * along <= radiusSq;
}

}  // namespace

bool CTerrain::RayQuery(const Ray& ray, Vector3& outPoint, Vector3& outNormal, int flags) {
    // The nearest hit, the first instance's of equal ones. A vertical ray
    // tests only the instances standing over its point.
    RayHit nearest;
    bool found = false;
    // Each instance runs its own nearest search, and its result then competes with the best hit so
    // far.
    auto test = [&](CCollisionInstance& instance) {
        if (!instance.attached || !instance.root || !RayReachesSphere(ray, instance.sphere))
            return;
        RayHit hit;
        bool reached = false;
        // Bit 1 of flags turns on back-face skipping.
        RayTestNode(instance, instance.root, ray, (flags & 1) != 0, hit, reached);
        if (reached && (!found || hit.distance < nearest.distance)) {
            nearest = hit;
            found = true;
        }
    };
    // Other rays, or a grid that is unbuilt or disabled, test every instance.
    if (ray.direction.x == 0.0f && ray.direction.y == 0.0f && rayColumns.IsBuilt() &&
        rayColumnsEnabled) {
        // Column entries are indices into instances, so instances must not be reordered or resized
        // without rebuilding the columns.
        for (uint16_t i : rayColumns.At(ray.origin.x, ray.origin.y))
            test(instances[i]);
    } else {
        for (CCollisionInstance& instance : instances)
            test(instance);
    }
    // When nothing is hit, outPoint and outNormal are left unchanged.
    if (!found)
        return false;
    outPoint = nearest.point;
    outNormal = nearest.normal;
    return true;
}
