// Immediate mode: the primitive is gathered in the program's memory with
// OpenGL's own current-attribute rules (render/immediate_store.h) and drawn
// at its end from client arrays, one draw where glBegin/glEnd took a driver
// call for every attribute of every vertex (a grass pass has thousands).
// Attributes given outside a primitive also go to OpenGL at once, since
// buffer draws without a colour array use the current colour.
#include <vector>

#include "core/error.h"
#include "render/backend.h"
#include "render/backend_shared.h"
#include "render/gl/gl_local.h"
#include "render/immediate_store.h"

static const GLenum primitives[4] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_FAN};
static CImmediateStore store;
static std::vector<StoredVertex> vertices;   // the last primitive's, kept for their memory

void ResetImmediateMode() { store.Reset(); }
void DropOpenPrimitive() { store.DropOpen(); }

void BeginPrimitive(PrimitiveType type) {
    if (int(type) < PRIM_POINTS || int(type) > PRIM_TRIANGLE_FAN) {
        ReportError("Error", "BeginPrimitive()-unknown primitive type");
        type = PRIM_POINTS;
    }
    store.Begin(int(type));
}

uint32_t ToDeviceColour(uint32_t packedColour) { return packedColour; }

// The current colour, normal and texture coordinate as OpenGL's own.
static void PassCurrent() {
    const StoredVertex& c = store.Current();
    glColor4fv(c.colour);
    glNormal3fv(c.normal);
    glTexCoord4fv(c.texCoord);
}

static void PassColour() {
    if (!store.IsBegun())
        glColor4fv(store.Current().colour);
}

void SetVertexColour(uint32_t packedColour) {
    store.SetColourBytes(packedColour);
    PassColour();
}
void SetVertexColour(float r, float g, float b) {
    store.SetColour(r, g, b, 1.0f);
    PassColour();
}
void SetVertexColour(float r, float g, float b, float a) {
    store.SetColour(r, g, b, a);
    PassColour();
}
void SetVertexNormal(float x, float y, float z) {
    store.SetNormal(x, y, z);
    if (!store.IsBegun())
        glNormal3f(x, y, z);
}
void SetVertexTexCoord(float s, float t, float r, float q) {
    store.SetTexCoord(s, t, r, q);
    if (!store.IsBegun())
        glTexCoord4f(s, t, r, q);
}
void SetVertexTexCoord(float s) { SetVertexTexCoord(s, 0.0f, 0.0f, 1.0f); }
void SetVertexTexCoord(float s, float t) { SetVertexTexCoord(s, t, 0.0f, 1.0f); }
void SetVertexTexCoord(float s, float t, float r) { SetVertexTexCoord(s, t, r, 1.0f); }
void AddVertex(float x, float y) { store.Add(x, y, 0.0f, 1.0f); }
void AddVertex(float x, float y, float z) { store.Add(x, y, z, 1.0f); }
void AddVertex(float x, float y, float z, float w) { store.Add(x, y, z, w); }

// From the program's memory: no buffer is bound for the arrays, and the next
// buffer bind must set its arrays again. They are off afterwards, so nothing
// else draws from the store.
static void DrawStored(int type) {
    const GLsizei stride = sizeof(StoredVertex);
    if (glBindBufferARB_)
        glBindBufferARB_(GL_ARRAY_BUFFER_ARB, 0);
    SetCurrentVertexBuffer(nullptr);
    const StoredVertex* v = vertices.data();
    SetClientTextureUnit(0);
    glTexCoordPointer(4, GL_FLOAT, stride, v->texCoord);
    glColorPointer(4, GL_FLOAT, stride, v->colour);
    glNormalPointer(GL_FLOAT, stride, v->normal);
    glVertexPointer(4, GL_FLOAT, stride, v->position);
    UseClientArrays(1u << CLIENT_VERTEX | 1u << CLIENT_NORMAL | 1u << CLIENT_COLOUR | 1u << CLIENT_TEXCOORD0);
    glDrawArrays(primitives[type], 0, GLsizei(vertices.size()));
    DisableClientArrays();
}

// The current colour is opaque white again after every primitive, and
// OpenGL's current attributes are what the primitive's last ones left.
void EndPrimitive() {
    store.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    int type = 0;
    if (store.End(type, vertices) && !vertices.empty())
        DrawStored(type);
    PassCurrent();
}
