/*
 * Collects one immediate-mode primitive into an array of ImmediateVertex for a single draw. Begin
 * checks the type and resets the current normal, texture coordinate and colour. The setters change
 * that current vertex, and Add copies it with a position into the store. End hands the vertices,
 * the type and a primitive count to the caller. A primitive still open at Begin or DropOpen is
 * reported and its vertices dropped.
 */
#include "render/immediate_batch.h"

#include "core/error.h"
#include "render/backend.h"
#include "render/immediate_store.h"

VertexLayout MakeImmediateVertexLayout() {
    return VertexLayout{{VET_FLOAT3, VU_POSITION}, {VET_FLOAT3, VU_NORMAL}, {VET_COLOUR, VU_COLOUR},
                        {VET_FLOAT4, VU_TEXCOORD}};
}

bool CImmediateBatch::Begin(int newType) {
    // Dropped before the type check, so even a refused Begin ends any open primitive.
    DropOpen();
    if (newType < PRIM_POINTS || newType > PRIM_TRIANGLE_FAN) {
        ReportError("Error", "BeginPrimitive()-unknown primitive type");
        return false;
    }
    begun = true;
    type = newType;
    store.clear();
    current = ImmediateVertex{};
    current.colour = 0xFFFFFFFFu;
    return true;
}

bool CImmediateBatch::DropOpen() { return DropPrimitiveLeftOpen(begun, store); }

void CImmediateBatch::SetNormal(float x, float y, float z) {
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
}

void CImmediateBatch::SetTexCoord(float s, float t, float r, float q) {
    current.texCoord[0] = s;
    current.texCoord[1] = t;
    current.texCoord[2] = r;
    current.texCoord[3] = q;
}

void CImmediateBatch::Add(float x, float y, float z) {
    if (!begun)
        return;
    current.position[0] = x;
    current.position[1] = y;
    current.position[2] = z;
    store.push_back(current);
}

bool CImmediateBatch::End(int& outType, int& primitiveCount, std::vector<ImmediateVertex>& vertices) {
    if (!begun)
        return false;
    static const int perPrimitive[3] = {1, 2, 3};
    int n = int(store.size());
    // A fan of n vertices draws n - 2 triangles, so 5 vertices give 3 and fewer than 3 give 0;
    // other types drop a partial primitive, so 7 vertices at 3 each give 2.
    primitiveCount = type == PRIM_TRIANGLE_FAN ? (n > 2 ? n - 2 : 0) : n / perPrimitive[type];
    outType = type;
    // Swapping hands the vertices over without copying them; clearing afterwards discards whatever
    // the caller's vector held.
    vertices.swap(store);
    store.clear();
    begun = false;
    return true;
}
