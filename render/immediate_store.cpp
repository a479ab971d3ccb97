/*
 * Keeps OpenGL-style current attributes and gathers the vertices of one primitive between Begin
 * and End. The setters change the current vertex at any time, and Add copies it with a position
 * only while begun. End swaps the gathered vertices out to the caller. Begin and DropOpen share
 * DropPrimitiveLeftOpen with CImmediateBatch, so an open primitive is reported and dropped the
 * same way.
 */
#include "render/immediate_store.h"

#include "core/error.h"

void ReportPrimitiveLeftOpen() {
    ReportErrorOnce("BeginPrimitive()", "Error",
                    "BeginPrimitive()-a primitive was left open (no EndPrimitive), its vertices dropped");
}

void CImmediateStore::Reset() {
    begun = false;
    store.clear();
    // Position w 1, colour opaque white, normal along +z and q 1, OpenGL's initial current values.
    current = StoredVertex{{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1}, {0, 0, 0, 1}};
}

void CImmediateStore::Begin(int newType) {
    DropOpen();
    begun = true;
    type = newType;
}

bool CImmediateStore::DropOpen() { return DropPrimitiveLeftOpen(begun, store); }

void CImmediateStore::SetColour(float r, float g, float b, float a) {
    current.colour[0] = r;
    current.colour[1] = g;
    current.colour[2] = b;
    current.colour[3] = a;
}

void CImmediateStore::SetColourBytes(uint32_t packed) {
    // Example: 0x800000FF gives red 1, green 0, blue 0 and alpha 128 / 255, about 0.502.
    SetColour(float(packed & 0xFF) / 255.0f, float(packed >> 8 & 0xFF) / 255.0f,
              float(packed >> 16 & 0xFF) / 255.0f, float(packed >> 24) / 255.0f);
}

void CImmediateStore::SetNormal(float x, float y, float z) {
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
}

void CImmediateStore::SetTexCoord(float s, float t, float r, float q) {
    current.texCoord[0] = s;
    current.texCoord[1] = t;
    current.texCoord[2] = r;
    current.texCoord[3] = q;
}

void CImmediateStore::Add(float x, float y, float z, float w) {
    if (!begun)
        return;
    current.position[0] = x;
    current.position[1] = y;
    current.position[2] = z;
    current.position[3] = w;
    store.push_back(current);
}

bool CImmediateStore::End(int& outType, std::vector<StoredVertex>& vertices) {
    if (!begun)
        return false;
    outType = type;
    vertices.swap(store);
    // The caller's old contents arrive by the swap and are cleared, so the next primitive starts
    // empty.
    store.clear();
    begun = false;
    return true;
}
