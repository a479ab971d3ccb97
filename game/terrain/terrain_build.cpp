// Building a terrain from its mesh: conversion, bounds, the cut along the
// cell lines, the reduced levels, the attribute grid and the cells, each
// split into as many meshes as its ground needs.
#include "game/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "render/mesh_cache.h"
#include "game/terrain/terrain_cells.h"
#include "game/terrain/terrain_reduce.h"
#include "render/model.h"
#include "render/node.h"

namespace {

// Position, normal, two texture coordinates: the only layout a terrain
// mesh may have.
VertexLayout SourceLayout() {
    return VertexLayout{{VET_FLOAT3, VU_POSITION}, {VET_FLOAT3, VU_NORMAL}, {VET_FLOAT2, VU_TEXCOORD}};
}

// The mesh record as CMesh::Serialize writes it, from the CPU data; a piece
// left without triangles, a record without a chunk.
bool WriteSegmentRecord(std::vector<uint8_t>& out, const MeshRecord& mesh,
                        const std::string& texture, const std::vector<TerrainVertex>& vertices,
                        const std::vector<uint16_t>& indices) {
    if (!WriteString(out, mesh.name))
        return false;
    WriteU8(out, indices.empty() ? 0 : 1);
    if (indices.empty())
        return true;
    if (!WriteString(out, texture) || !WriteString(out, std::string()))
        return false;
    VertexLayout layout = MakeTerrainVertexFormat();
    WriteU8(out, (unsigned)layout.size() * 8);
    for (const VertexElement& e : layout) {
        WriteI32(out, e.type);
        WriteI32(out, e.usage);
    }
    WriteU16(out, (unsigned)vertices.size());
    WriteU8(out, sizeof(TerrainVertex));
    for (const TerrainVertex& v : vertices) {
        for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                        v.normal.z, v.extra})
            WriteF32(out, f);
    }
    WriteU16(out, (unsigned)indices.size());
    for (uint16_t i : indices)
        WriteU16(out, i);
    WriteU16(out, (unsigned)mesh.collisionPositions.size());
    for (const Vector3& p : mesh.collisionPositions) {
        WriteF32(out, p.x);
        WriteF32(out, p.y);
        WriteF32(out, p.z);
    }
    WriteU16(out, (unsigned)mesh.collisionIndices.size());
    for (uint16_t i : mesh.collisionIndices)
        WriteU16(out, i);
    return true;
}

// A mesh of one chunk over the vertices and indices (write-only buffers),
// its collision geometry welded from the same data, and its cache record.
// Without triangles: a mesh and a record without a chunk.
bool MakeSegmentMesh(CMesh& mesh, std::vector<uint8_t>& record, const std::string& name,
                     const CTexture& texture, const std::vector<TerrainVertex>& vertices,
                     const std::vector<uint16_t>& indices) {
    record.clear();
    if (indices.empty()) {
        mesh.GetRecord()->name = name;
        mesh.GetRecord()->chunks.clear();
        return WriteSegmentRecord(record, *mesh.GetRecord(), std::string(), vertices, indices);
    }
    MeshChunk chunk;
    chunk.colourTexture = texture;
    if (!CreateVertexBuffer(chunk.vertexBuffer, sizeof(TerrainVertex), (int)vertices.size(),
                            MakeTerrainVertexFormat(), false, true) ||
        !CreateIndexBuffer(chunk.indexBuffer, (int)indices.size(), false, true))
        return false;
    {
        CVertexBufferLock lock(chunk.vertexBuffer);
        if (!lock.data)
            return false;
        memcpy(lock.data, vertices.data(), vertices.size() * sizeof(TerrainVertex));
    }
    {
        CIndexBufferLock lock(chunk.indexBuffer);
        void* data = nullptr;
        if (!lock.GetData(data))
            return false;
        memcpy(data, indices.data(), indices.size() * sizeof(uint16_t));
    }
    MeshRecord* m = mesh.GetRecord();
    m->name = name;
    m->chunks.assign(1, chunk);
    std::vector<uint32_t> wide(indices.begin(), indices.end());
    std::vector<uint32_t> weldedIndices;
    WeldPositions((int)wide.size(), vertices.data(), (int)vertices.size(), sizeof(TerrainVertex),
                  wide.data(), m->collisionPositions, weldedIndices);
    m->collisionIndices.assign(weldedIndices.begin(), weldedIndices.end());
    const TextureRecord* t = texture.GetRecord();
    return m->collisionPositions.size() <= 65535 &&
           WriteSegmentRecord(record, *m, t ? t->fileName : std::string(), vertices, indices);
}

}  // namespace

void CTerrain::ComputeBounds(const std::vector<TerrainVertex>& vertices) {
    minX = maxX = minY = maxY = 0.0f;
    for (size_t i = 0; i < vertices.size(); i++) {
        const Vector3& p = vertices[i].position;
        if (i == 0 || p.x < minX)
            minX = p.x;
        if (i == 0 || p.x > maxX)
            maxX = p.x;
        if (i == 0 || p.y < minY)
            minY = p.y;
        if (i == 0 || p.y > maxY)
            maxY = p.y;
    }
    extentX = maxX - minX;
    extentY = maxY - minY;
}

void CTerrain::GridSize(int& columns, int& rows) const {
    GridSizeFor(extentX, extentY, columns, rows);
}

void CTerrain::GridSizeFor(float extentX, float extentY, int& columns, int& rows) {
    float columnFactor = 1.01f, rowFactor = 1.01f;
    if (extentX < extentY)
        columnFactor = extentX / extentY + 0.05f;
    else if (extentX > 0.0f)
        rowFactor = extentY / extentX + 0.05f;
    // Extents that are not numbers (or both infinite) keep the square grid;
    // the factors stay where the conversions below are defined.
    for (float* factor : {&columnFactor, &rowFactor})
        *factor = std::isnan(*factor) ? 1.01f : std::min(std::max(*factor, 0.0f), 1.05f);
    columns = (int)(columnFactor * 8.0f);
    rows = (int)(rowFactor * 8.0f);
    // A very long, thin terrain would otherwise get no column at all.
    if (columns < 1)
        columns = 1;
    if (rows < 1)
        rows = 1;
}

int SegmentPieces(size_t triangles) {
    return (int)std::max<size_t>(1, (triangles + MaxSegmentTriangles - 1) / MaxSegmentTriangles);
}

bool CTerrain::BuildSegments(const CellGround& cell, int pieces, const std::string& name,
                             const CTexture& colourTexture, std::vector<CMesh>& outMeshes,
                             std::vector<std::vector<uint8_t>>& outRecords) const {
    size_t triangles = cell.indices.size() / 3;
    std::vector<uint16_t> local(cell.vertices.size());
    std::vector<int> stamp(cell.vertices.size(), -1);
    for (int p = 0; p < pieces; p++) {
        // Each piece takes the vertices its triangles use, in the order of
        // first use: at most three a triangle, so 16 bits hold them.
        std::vector<TerrainVertex> vertices;
        std::vector<uint16_t> indices;
        for (size_t i = 3 * (triangles * p / pieces); i < 3 * (triangles * (p + 1) / pieces); i++) {
            uint32_t v = cell.indices[i];
            if (v >= cell.vertices.size())
                return false;
            if (stamp[v] != p) {
                stamp[v] = p;
                local[v] = (uint16_t)vertices.size();
                vertices.push_back(cell.vertices[v]);
            }
            indices.push_back(local[v]);
        }
        outMeshes.emplace_back();
        outRecords.emplace_back();
        std::string piece = pieces > 1 ? name + ", piece " + std::to_string(p) : name;
        if (!MakeSegmentMesh(outMeshes.back(), outRecords.back(), piece, colourTexture, vertices,
                             indices))
            return false;
    }
    return true;
}

bool CTerrain::Build(const std::string& name, const std::string& baseName) {
    CModel model;
    if (!LoadModel(model, name, true, false))
        return true;
    if (!BuildFromModel(model.GetRoot(), name, baseName))
        return false;
    // The mesh's own load reported what it left out; the cache would keep
    // the land without it and later starts would say nothing.
    if (model.GetRecord()->refusedParts)
        recordsFitCache = false;
    return true;
}

bool CTerrain::BuildFromModel(CNode* root, const std::string& name, const std::string& baseName) {
    Clear();
    if (!root || root->children.empty())
        return true;
    CNode* node = root->children.front();
    MeshRecord* source = node->mesh.GetRecord();
    if (!source || source->chunks.empty())
        return true;
    MeshChunk chunk = source->chunks[0];
    const VertexBufferRecord* vb = chunk.vertexBuffer.GetRecord();
    if (!vb || vb->vertexSize != 32 || !VertexLayoutsEqual(vb->layout, SourceLayout())) {
        ReportError("Error", "CTerrain::Load()-" + name + " is not a terrain mesh");
        return false;
    }
    // A private copy: the model cache's master stays as it was loaded.
    std::vector<TerrainVertex> converted(vb->vertexCount);
    std::vector<uint16_t> sourceIndices(chunk.indexBuffer.GetIndexCount());
    {
        CVertexBufferLock lock(chunk.vertexBuffer);
        if (!lock.data)
            return true;
        const uint8_t* bytes = (const uint8_t*)lock.data;
        for (size_t i = 0; i < converted.size(); i++)
            memcpy(&converted[i], bytes + i * 32, sizeof(TerrainVertex));
    }
    {
        CIndexBufferLock lock(chunk.indexBuffer);
        void* data = nullptr;
        if (!lock.GetData(data))
            return true;
        memcpy(sourceIndices.data(), data, sourceIndices.size() * sizeof(uint16_t));
    }
    std::vector<uint16_t> levelZeroIndices;
    if (!WeldVertices((int)converted.size(), converted.data(), (int)sourceIndices.size(),
                      sourceIndices.data(), levelVertices[0], levelZeroIndices)) {
        ReportError("Error", "CTerrain::Load()-" + name + " has an index past its vertices");
        levelVertices[0].clear();
        return true;
    }
    Matrix4FromMatrix3(matrix, node->rotation);
    BuildLevels(levelZeroIndices, chunk.colourTexture, baseName);
    return true;
}

void CTerrain::BuildFromVertices(const std::vector<TerrainVertex>& vertices,
                                 const std::vector<uint16_t>& indices,
                                 const CTexture& colourTexture, const std::string& baseName) {
    Clear();
    Matrix4Identity(matrix);
    levelVertices[0] = vertices;
    BuildLevels(indices, colourTexture, baseName);
    FinishLoad();
}

void CTerrain::BuildLevels(const std::vector<uint16_t>& levelZeroIndices,
                           const CTexture& colourTexture, const std::string& baseName) {
    recordsFitCache = MeshCacheKeepsTexture(colourTexture, MeshCacheColourKind);
    ComputeBounds(levelVertices[0]);
    CellGrid grid = CellGrid::Over(minX, maxX, minY, maxY);
    // Level 0 cut along the cell lines; each coarser level merges only
    // vertices off the lines, so every level has the same cell borders. The
    // whole land is worked on with 32-bit indices: only a segment's mesh is
    // held to 16 bits.
    std::vector<TerrainVertex> meshVertices[3];
    std::vector<uint32_t> meshIndices[3];
    meshVertices[0] = levelVertices[0];
    meshIndices[0].assign(levelZeroIndices.begin(), levelZeroIndices.end());
    CutAlongCellLines(grid, meshVertices[0], meshIndices[0]);
    for (int level = 1; level < 3; level++) {
        std::vector<int> groups = ReductionGroups(grid, meshVertices[level - 1]);
        ReduceMesh(meshVertices[level - 1], meshIndices[level - 1], meshVertices[level],
                   meshIndices[level], &groups);
        levelVertices[level] = meshVertices[level];
    }
    FillGrid(levelVertices[0], levelZeroIndices);

    // All three levels are dealt out cell by cell, so they stay aligned: a
    // cell is kept when level 0 has something there; a coarser level that
    // left it empty shows the next finer level's meshes. A cell too large
    // for one mesh is split into the same number of pieces at every level.
    std::vector<CellGround> cells[3];
    for (int level = 0; level < 3; level++)
        cells[level] = DealToCells(grid, meshVertices[level], meshIndices[level]);
    for (int r = 0; r < grid.rows; r++) {
        for (int c = 0; c < grid.columns; c++) {
            size_t k = (size_t)r * grid.columns + c;
            if (cells[0][k].indices.empty())
                continue;
            int pieces = SegmentPieces(cells[0][k].indices.size() / 3);
            std::string name = baseName + " - segment " + std::to_string(k) + ", for " +
                               std::to_string(grid.columns) + "x" + std::to_string(grid.rows);
            std::vector<CMesh> meshes[3];
            std::vector<std::vector<uint8_t>> records[3];
            // Empty here, or not made: the finer level's meshes, shared.
            bool made = true;
            for (int level = 0; level < 3 && made; level++) {
                if (!cells[level][k].indices.empty() &&
                    BuildSegments(cells[level][k], pieces, name, colourTexture, meshes[level],
                                  records[level]))
                    continue;
                made = level > 0;
                if (made) {
                    meshes[level] = meshes[level - 1];
                    records[level] = records[level - 1];
                }
            }
            if (!made)
                continue;
            for (int level = 0; level < 3; level++) {
                levelMeshes[level].insert(levelMeshes[level].end(), meshes[level].begin(),
                                          meshes[level].end());
                levelRecords[level].insert(levelRecords[level].end(), records[level].begin(),
                                           records[level].end());
            }
            rects.insert(rects.end(), (size_t)pieces, grid.Rect(c, r));
        }
    }
}
