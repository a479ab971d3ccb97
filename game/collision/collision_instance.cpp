// Collision instances: an object's copy of a shared model, brought into
// world space lazily.
#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "game/collision/collision_cache.h"
#include "game/collision/collision_model.h"
#include "render/mesh.h"

namespace {

// SetTransform counts a new matrix as unmoved when every one of its 16 elements is within this of
// the current one, so cached world-space boxes and geometry are kept.
const float TransformTolerance = 0.00001f;

// Applies only the upper 3x3 part (elements 0-2, 4-6, 8-10) and leaves out translation, so it
// suits directions such as box axes and normals.
Vector3 Rotate(const Matrix4& m, const Vector3& v) {
    const float* e = m.m;
    return Vector3{e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
                   e[8] * v.x + e[9] * v.y + e[10] * v.z};
}

// Points each node of the instance's tree at the model's node at the same
// place.
void PairSources(CCollisionNode* node, const CCollisionNode* modelNode) {
    // Clearing both done flags makes every node recompute its box and geometry from its new source
    // on first use. The loop stops at the shorter child list, so only children at matching places
    // are paired.
    node->source = modelNode;
    node->boxDone = 0;
    node->geometryDone = 0;
    for (size_t i = 0; i < node->children.size() && i < modelNode->children.size(); i++)
        PairSources(node->children[i], modelNode->children[i]);
}

} // namespace

CCollisionInstance::CCollisionInstance()
    : root(nullptr), model(nullptr), attached(false), state(0) {
    Matrix4Identity(worldMatrix);
}

// Delegating to the default constructor first gives Assign a detached, null instance, so its Reset
// releases nothing.
CCollisionInstance::CCollisionInstance(const CCollisionInstance& other) : CCollisionInstance() {
    Assign(other);
}

CCollisionInstance& CCollisionInstance::operator=(const CCollisionInstance& other) {
    Assign(other);
    return *this;
}

CCollisionInstance::~CCollisionInstance() {
    Reset();
}

// Meshes with fewer than 32 bytes of collision positions get no collision. The model comes from a
// shared entry under the cache path if one exists, else from the cache file, else from a fresh
// build. A failed build returns false with the instance already reset and detached.
bool CCollisionInstance::Attach(const CMesh& mesh, const std::string& prefix, bool noTree) {
    const MeshRecord* record = mesh.GetRecord();
    if (!record || record->collisionPositions.size() * sizeof(Vector3) < 32)
        return false;
    Reset();
    // Without a cache path (names that would leave the cache folder) the
    // model is built, kept unnamed and shared with no one.
    std::string path = CollisionModelPath(prefix, record->name);
    if (path.empty())
        ReportError("Error", "CCollisionInstance::Attach()-no cache file for the names \"" +
                                 prefix + "\", \"" + record->name + "\"");
    else if (AttachByName(path)) {
        state = 3;
        return true;
    }
    CCollisionModel loaded;
    // Without a path the file is never opened and the case goes the way of a missing file,
    // straight to a build.
    CollisionCacheRead read =
        path.empty() ? CollisionCacheMissing : ReadCollisionModelFile(path, loaded);
    if (read != CollisionCacheGood) {
        if (read == CollisionCacheBad)
            ReportError("Error", "CCollisionInstance::Attach()-rebuilding bad collision cache " + path);
        if (!BuildCollisionModel(record->collisionPositions, record->collisionIndices, noTree,
                                 loaded))
            return false;
        // A failed write is reported by the writer; the built model serves
        // this run all the same.
        if (!path.empty())
            WriteCollisionModelFile(path, loaded);
    }
    AdoptNewModel(loaded, path);
    state = 3;
    return true;
}

// The tree is taken over and cleared from built, so built no longer holds it, and the geometry is
// moved rather than copied. The instance is then registered under path, and its nodes are paired
// with the entry's tree.
void CCollisionInstance::AdoptNewModel(CCollisionModel& built, const std::string& path) {
    sphere = built.sphere;
    root = built.root;
    built.root = nullptr;
    geometry = std::move(built.geometry);
    CCollisionModel* entry = CCollisionModel::Add(*this, path);
    if (root && entry->root)
        PairSources(root, entry->root);
    attached = true;
    Matrix4Identity(worldMatrix);
}

bool CCollisionInstance::AttachByName(const std::string& path) {
    CCollisionModel* entry = CCollisionModel::Find(path);
    if (!entry)
        return false;
    // Counted before letting go of our own model, which may be this entry.
    entry->refCount++;
    // Returns false with the instance untouched when no entry exists under the path.
    Reset();
    ShareModel(entry);
    return true;
}

void CCollisionInstance::ShareModel(CCollisionModel* entry) {
    sphere = entry->sphere;
    // Each instance gets its own tree copy and geometry copy because transforms write world-space
    // values into them. The entry's data stays as the untransformed source. The caller must
    // already have counted the reference.
    root = entry->root ? entry->root->CopyTree() : nullptr;
    geometry = entry->geometry;
    model = entry;
    attached = true;
    Matrix4Identity(worldMatrix);
}

// Self-assignment does nothing, and copying a detached or model-less instance just resets this
// one. The reference is counted before Reset for the same reason as in AttachByName. The world
// matrix is copied, but the flags are cleared so every node recomputes before use.
void CCollisionInstance::Assign(const CCollisionInstance& other) {
    if (this == &other)
        return;
    if (!other.attached || !other.model) {
        Reset();
        return;
    }
    CCollisionModel* entry = other.model;
    entry->refCount++;
    Reset();
    sphere = other.sphere;
    root = other.root ? other.root->CopyTree() : nullptr;
    geometry = other.geometry;
    worldMatrix = other.worldMatrix;
    model = entry;
    attached = true;
    ResetFlags();
    state = 2;
}

void CCollisionInstance::Reset() {
    // Only an attached instance holds a reference to release.
    if (attached)
        CCollisionModel::Release(model);
    model = nullptr;
    attached = false;
    state = 0;
    geometry = CollisionGeometry();
    sphere = Sphere();
    delete root;
    root = nullptr;
    Matrix4Identity(worldMatrix);
}

void CCollisionInstance::SetTransform(const Matrix4& matrix) {
    bool moved = false;
    for (int i = 0; i < 16 && !moved; i++)
        moved = std::fabs(matrix.m[i] - worldMatrix.m[i]) > TransformTolerance;
    // A detached instance keeps its old matrix. Only the sphere centre moves, from the model's
    // centre; the radius is kept as is.
    if (!moved || !attached)
        return;
    ResetFlags();
    worldMatrix = matrix;
    Matrix4TransformPoint(sphere.centre, matrix, model->sphere.centre);
}

void CCollisionInstance::ResetFlags() {
    if (root)
        root->ResetFlags();
}

// Runs lazily, once per move. Half extents are copied unchanged, so the matrix is taken as
// rotation and translation only.
void CCollisionInstance::UpdateNodeBox(CCollisionNode* node) {
    if (node->boxDone || !node->source)
        return;
    const OrientedBox& from = node->source->box;
    Matrix4TransformPoint(node->box.centre, worldMatrix, from.centre);
    for (int i = 0; i < 3; i++) {
        node->box.axis[i] = Rotate(worldMatrix, from.axis[i]);
        node->box.halfExtent[i] = from.halfExtent[i];
    }
    node->boxDone = 1;
}

// Every node's geometry is then in world space until the next move.
static void MarkGeometryDone(CCollisionNode* node) {
    node->geometryDone = 1;
    for (CCollisionNode* child : node->children)
        MarkGeometryDone(child);
}

// Transforms every vertex and normal in one pass, each loop bounded by the shorter of the model's
// and the instance's arrays. It then marks the whole tree done so UpdateNodeGeometry skips every
// node until the next move.
void CCollisionInstance::TransformAllGeometry() {
    if (!attached || !model)
        return;
    const CollisionGeometry& from = model->geometry;
    size_t vertices = std::min(from.vertices.size(), geometry.vertices.size());
    for (size_t i = 0; i < vertices; i++)
        Matrix4TransformPoint(geometry.vertices[i], worldMatrix, from.vertices[i]);
    size_t normals = std::min(from.normals.size(), geometry.normals.size());
    for (size_t t = 0; t < normals; t++)
        geometry.normals[t] = Rotate(worldMatrix, from.normals[t]);
    if (root)
        MarkGeometryDone(root);
}

// Transforms only the vertices this node indexes and the normals of its triangles. A vertex shared
// with another node may be transformed twice, with the same result each time.
void CCollisionInstance::UpdateNodeGeometry(CCollisionNode* node) {
    if (node->geometryDone || !model)
        return;
    // Always from the model's vertices, never from our own transformed ones.
    const CollisionGeometry& from = model->geometry;
    for (int32_t i : node->indices) {
        if (i >= 0 && (size_t)i < from.vertices.size() && (size_t)i < geometry.vertices.size())
            Matrix4TransformPoint(geometry.vertices[i], worldMatrix, from.vertices[i]);
    }
    for (int32_t offset : node->triangles) {
        // Offsets point into the index list, three per triangle, so offset 9 gives normal 3;
        // negative or out-of-range offsets are skipped.
        size_t t = (size_t)offset / 3;
        if (offset >= 0 && t < from.normals.size() && t < geometry.normals.size())
            geometry.normals[t] = Rotate(worldMatrix, from.normals[t]);
    }
    node->geometryDone = 1;
}
