// Building a terrain from its mesh: conversion, bounds, the cut along the
// cell lines, the reduced levels, the attribute grid and the cells.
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

// The mesh record as CMesh::Serialize writes it, from the CPU data.
bool WriteSegmentRecord(std::vector<uint8_t>& out, const MeshRecord& mesh,
                        const std::string& texture, const std::vector<TerrainVertex>& vertices,
                        const std::vector<uint16_t>& indices) {
    if (!WriteString(out, mesh.name))
        return false;
    WriteU8(out, 1);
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
bool MakeSegmentMesh(CMesh& mesh, std::vector<uint8_t>& record, const std::string& name,
                     const CTexture& texture, const std::vector<TerrainVertex>& vertices,
                     const std::vector<uint16_t>& indices) {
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
    record.clear();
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

void CTerrain::BuildSegments(const std::vector<TerrainVertex>& vertices,
                             const std::vector<uint16_t>& indices, const CTexture& colourTexture,
                             const std::string& baseName, std::vector<CMesh>& outCells,
                             std::vector<std::vector<uint8_t>>& outRecords,
                             std::vector<TerrainRect>& outRects) const {
    outCells.clear();
    outRecords.clear();
    outRects.clear();
    CellGrid grid = CellGrid::Over(minX, maxX, minY, maxY);
    // Each triangle's three vertices go to the cell holding its centroid.
    std::vector<std::vector<TerrainVertex>> collected((size_t)grid.columns * grid.rows);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() ||
            indices[t + 2] >= vertices.size())
            continue;
        const TerrainVertex* corner[3] = {&vertices[indices[t]], &vertices[indices[t + 1]],
                                          &vertices[indices[t + 2]]};
        std::vector<TerrainVertex>& cell = collected[(size_t)grid.CellOf(
            corner[0]->position, corner[1]->position, corner[2]->position)];
        for (const TerrainVertex* v : corner)
            cell.push_back(*v);
    }
    for (int r = 0; r < grid.rows; r++) {
        for (int c = 0; c < grid.columns; c++) {
            size_t k = (size_t)r * grid.columns + c;
            outRects.push_back(grid.Rect(c, r));
            outCells.emplace_back();
            outRecords.emplace_back();
            const std::vector<TerrainVertex>& cell = collected[k];
            if (cell.empty())
                continue;
            if (cell.size() > 65535) {
                ReportError("Error", "CTerrain::BuildSegments()-too many vertices in a cell");
                continue;
            }
            std::vector<uint16_t> sequence(cell.size());
            for (size_t i = 0; i < sequence.size(); i++)
                sequence[i] = (uint16_t)i;
            std::vector<TerrainVertex> welded;
            std::vector<uint16_t> weldedIndices;
            WeldVertices((int)cell.size(), cell.data(), (int)sequence.size(), sequence.data(),
                         welded, weldedIndices);
            std::string name = baseName + " - segment " + std::to_string(k) + ", for " +
                               std::to_string(grid.columns) + "x" + std::to_string(grid.rows);
            if (!MakeSegmentMesh(outCells.back(), outRecords.back(), name, colourTexture, welded,
                                 weldedIndices))
                outCells.back() = CMesh();
        }
    }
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
    // vertices off the lines, so every level has the same cell borders.
    std::vector<TerrainVertex> meshVertices[3];
    std::vector<uint16_t> meshIndices[3];
    meshVertices[0] = levelVertices[0];
    meshIndices[0] = levelZeroIndices;
    bool cut = CutAlongCellLines(grid, meshVertices[0], meshIndices[0]);
    if (!cut)
        ReportError("Error", "CTerrain::Load()-" + baseName + " needs more than 65535 vertices cut "
                             "into cells: every level draws its full mesh");
    for (int level = 1; level < 3; level++) {
        if (cut) {
            std::vector<int> groups = ReductionGroups(grid, meshVertices[level - 1]);
            ReduceMesh(meshVertices[level - 1], meshIndices[level - 1], meshVertices[level],
                       meshIndices[level], &groups);
        } else {
            meshVertices[level] = meshVertices[0];
            meshIndices[level] = meshIndices[0];
        }
        levelVertices[level] = meshVertices[level];
    }
    FillGrid(levelVertices[0], levelZeroIndices);

    // All three levels are cut cell by cell, so they stay aligned: a cell
    // is kept when level 0 has something there; a coarser level that left
    // it empty shows the next finer level's mesh.
    std::vector<CMesh> cells[3];
    std::vector<std::vector<uint8_t>> records[3];
    std::vector<TerrainRect> cellRects;
    for (int level = 0; level < 3; level++)
        BuildSegments(meshVertices[level], meshIndices[level], colourTexture, baseName,
                      cells[level], records[level], cellRects);
    for (size_t k = 0; k < cells[0].size(); k++) {
        if (cells[0][k].GetChunkCount() == 0)
            continue;
        for (int level = 0; level < 3; level++) {
            int from = level;
            while (cells[from][k].GetChunkCount() == 0)
                from--;
            levelMeshes[level].push_back(cells[from][k]);
            levelRecords[level].push_back(records[from][k]);
        }
        rects.push_back(cellRects[k]);
    }
}
