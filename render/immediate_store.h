// OpenGL's immediate mode kept in the program's memory, so a primitive
// reaches the driver as one draw from a vertex array at its end instead of
// a driver call for every attribute of every vertex. The current attributes
// behave as OpenGL's own do: they may be set inside or outside a primitive,
// and they carry from vertex to vertex and from one primitive to the next.
#ifndef RENDER_IMMEDIATE_STORE_H
#define RENDER_IMMEDIATE_STORE_H

#include <cstdint>
#include <vector>

// OpenGL's interleaved T4F_C4F_N3F_V4F layout: 60 bytes, floats only, so a
// stored vertex carries exactly the values OpenGL's immediate mode would.
struct StoredVertex {
    float texCoord[4];
    float colour[4];
    float normal[3];
    float position[4];
};
static_assert(sizeof(StoredVertex) == 60, "stored vertices are 15 floats");

class CImmediateStore {
public:
    // The attributes of a new OpenGL context.
    CImmediateStore() { Reset(); }
    void Reset();

    // A primitive left open (no End) is dropped and reported: the store
    // would otherwise take every later vertex, frame after frame.
    void Begin(int type);
    bool IsBegun() const { return begun; }
    // At the end of a frame: drops a primitive left open, reported; true
    // when there was one.
    bool DropOpen();

    void SetColour(float r, float g, float b, float a);
    // Red in the low byte; each byte becomes byte / 255, as OpenGL converts it.
    void SetColourBytes(uint32_t packedColour);
    void SetNormal(float x, float y, float z);
    void SetTexCoord(float s, float t, float r, float q);
    // Outside a primitive a vertex is dropped.
    void Add(float x, float y, float z, float w);
    const StoredVertex& Current() const { return current; }

    // When begun: the type and the vertices given; then idle again. False
    // when nothing was begun.
    bool End(int& type, std::vector<StoredVertex>& vertices);

private:
    bool begun = false;
    int type = 0;
    StoredVertex current = {};
    std::vector<StoredVertex> store;
};

// Both back-ends' stores: a primitive left open is reported (once a run)
// and its vertices dropped; true when there was one.
void ReportPrimitiveLeftOpen();
template <class Vertex>
bool DropPrimitiveLeftOpen(bool& begun, std::vector<Vertex>& store) {
    if (!begun)
        return false;
    ReportPrimitiveLeftOpen();
    begun = false;
    store.clear();
    return true;
}

#endif
