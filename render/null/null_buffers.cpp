// Headless vertex and index buffers: the storage is CPU memory, and a lock
// hands out that memory itself.
#include <vector>

#include "core/lock.h"
#include "render/backend.h"
#include "render/backend_shared.h"
#include "render/null/null_backend.h"
#include "render/resources.h"

struct VertexBufferObject {
    std::vector<uint8_t> bytes;
    bool mapped = false;
};

struct IndexBufferObject {
    std::vector<uint16_t> indices;
    bool mapped = false;
};

bool CreateVertexBuffer(CVertexBuffer& h, int vertexSize, int vertexCount,
                        const VertexLayout& layout, bool dynamic, bool writeOnly) {
    // The lock is taken before the old record is dropped and before the current vertex buffer is
    // cleared.
    CAutoLock lock(&RenderLock());
    h.DropRecord();
    SetCurrentVertexBuffer(nullptr);
    size_t bytes = 0;
    // CheckVertexBufferSize both checks the size and gives the byte total; on failure the handle
    // is left with no record.
    if (!CheckVertexBufferSize(vertexSize, vertexCount, bytes))
        return false;
    VertexBufferRecord* r = NewVertexBufferRecord(h, vertexSize, vertexCount, layout, dynamic, writeOnly);
    r->object = new VertexBufferObject;
    // The storage starts zero-filled, so any vertices that are never written read as zeros.
    r->object->bytes.assign(bytes, 0);
    return true;
}

bool CreateIndexBuffer(CIndexBuffer& h, int indexCount, bool dynamic, bool writeOnly) {
    // Unlike the vertex buffer, the drop and the count check run before RenderLock is taken.
    h.DropRecord();
    SetCurrentIndexBuffer(nullptr);
    if (!CheckIndexBufferCount(indexCount))
        return false;
    CAutoLock lock(&RenderLock());
    IndexBufferRecord* r = NewIndexBufferRecord(h, indexCount, dynamic, writeOnly);
    r->object = new IndexBufferObject;
    r->object->indices.assign(size_t(indexCount), 0);
    return true;
}

void CVertexBuffer::Release() {
    CAutoLock lock(&RenderLock());
    // The record is forgotten before its storage is freed.
    ForgetVertexBuffer(record);
    delete record->object;
    record->object = nullptr;
}

void CIndexBuffer::Release() {
    CAutoLock lock(&RenderLock());
    ForgetIndexBuffer(record);
    delete record->object;
    record->object = nullptr;
}

// Each refused map attempt decrements these counters until they reach zero.
static int vertexMapsRefused = 0, indexMapsRefused = 0;

void NullRefuseBufferMaps(int vertexMaps, int indexMaps) {
    vertexMapsRefused = vertexMaps;
    indexMapsRefused = indexMaps;
}

// The lock hands out the storage itself; an empty buffer maps with no data.
template <class Object>
static bool Map(Object* object, void* storage, void*& data, int& refused) {
    // A refused attempt does not mark the buffer mapped, so no unmap is owed.
    if (refused > 0) {
        refused--;
        return false;
    }
    // A buffer that is already mapped cannot be locked a second time until it is unmapped.
    if (object->mapped)
        return false;
    object->mapped = true;
    data = storage;
    return true;
}

bool MapVertexBuffer(VertexBufferRecord* r, void*& data) {
    std::vector<uint8_t>& bytes = r->object->bytes;
    // A zero-length buffer still maps successfully, but data is null.
    return Map(r->object, bytes.empty() ? nullptr : bytes.data(), data, vertexMapsRefused);
}

bool MapIndexBuffer(IndexBufferRecord* r, void*& data) {
    std::vector<uint16_t>& indices = r->object->indices;
    return Map(r->object, indices.empty() ? nullptr : indices.data(), data, indexMapsRefused);
}

// Only clears the flag; the bytes written through the lock are already in the storage.
void UnmapVertexBuffer(VertexBufferRecord* r) { r->object->mapped = false; }
void UnmapIndexBuffer(IndexBufferRecord* r) { r->object->mapped = false; }

// Each call counts as a bind that did the work.
void SelectVertexBuffer(const VertexBufferRecord*) { NullRenderCounters().vertexBufferBinds++; }
void SelectIndexBuffer(const IndexBufferRecord*) { NullRenderCounters().indexBufferBinds++; }
void UnbindVertexStreams(const VertexBufferRecord*) {}
void UnbindVertexBuffer() { SetCurrentVertexBuffer(nullptr); }
void UnbindIndexBuffer() { SetCurrentIndexBuffer(nullptr); }

// Passes only for a bound, unmapped buffer holding at least vertexEnd vertices; the int64 range
// lets a first vertex plus a count go past int.
bool NullCheckVertexDraw(int64_t vertexEnd) {
    const VertexBufferRecord* v = GetCurrentVertexBuffer();
    return v && v->object && !v->object->mapped && vertexEnd <= v->vertexCount;
}

// Fails if either buffer is unbound or mapped, or if any drawn index reaches the vertex count. For
// example, indices {0, 1, 5} over 4 vertices fail at 5.
bool NullCheckIndexedDraw(int indexCount) {
    const IndexBufferRecord* ib = GetCurrentIndexBuffer();
    const VertexBufferRecord* v = GetCurrentVertexBuffer();
    if (!ib || !ib->object || ib->object->mapped || !v || !v->object || v->object->mapped)
        return false;
    if (indexCount > ib->indexCount)
        return false;
    for (int i = 0; i < indexCount; i++)
        if (ib->object->indices[size_t(i)] >= v->vertexCount)
            return false;
    return true;
}
