// Vertex and index buffers as ARB buffer objects.
#include "core/error.h"
#include "core/lock.h"
#include "render/backend.h"
#include "render/backend_shared.h"
#include "render/gl/gl_local.h"
#include "render/render_setup.h"
#include "render/resources.h"

// Creates, maps, binds and deletes vertex and index buffers as ARB buffer objects. Each record
// holds a heap object with the driver's buffer name and a mapped flag. The create calls drop the
// handle's old record, clear the current binding, check the size and allocate uninitialised
// storage through MakeBuffer, then attach a new object to a fresh record. Map and Unmap bind the
// buffer before touching it, and Map uses the mapped flag to refuse a second map.
// SelectVertexBuffer binds the buffer and points the fixed-function client arrays at offsets
// worked out from the record's layout.
struct VertexBufferObject {
    GLuint name = 0;
    bool mapped = false;
};

struct IndexBufferObject {
    GLuint name = 0;
    bool mapped = false;
};

// dynamic picks the DYNAMIC pair and static the STATIC pair; within each, writeOnly picks DRAW and
// otherwise COPY. For example, dynamic=true with writeOnly=false gives GL_DYNAMIC_COPY_ARB.
static GLenum Usage(bool dynamic, bool writeOnly) {
    if (dynamic)
        return writeOnly ? GL_DYNAMIC_DRAW_ARB : GL_DYNAMIC_COPY_ARB;
    return writeOnly ? GL_STATIC_DRAW_ARB : GL_STATIC_COPY_ARB;
}

// Nothing in this program loses its device, so the texture handlers do
// nothing; they still go on the lost and reset lists, once per run.
static void ReleaseDeviceTextures() {}
static void RestoreDeviceTextures() {}

static void RegisterDeviceCallbacks() {
    RegisterDeviceCallbacks(ReleaseDeviceTextures, RestoreDeviceTextures, RESET_HANDLER_ON_RESET_LIST);
}

// Returns the new name, which is left bound to target, or 0 when name generation or allocation
// fails.
static GLuint MakeBuffer(GLenum target, size_t bytes, GLenum usage, const char* report) {
    // Pending errors are cleared first, so the check below sees only failures from this
    // allocation.
    ClearGLErrors();
    GLuint name = 0;
    glGenBuffersARB_(1, &name);
    if (name == 0)
        return 0;
    glBindBufferARB_(target, name);
    glBufferDataARB_(target, GLsizeiptrARB(bytes), nullptr, usage);
    // On an allocation error the name is unbound and deleted, so no half-made buffer is left
    // behind.
    if (CheckGLError(true, report)) {
        glBindBufferARB_(target, 0);
        glDeleteBuffersARB_(1, &name);
        return 0;
    }
    return name;
}

bool CreateVertexBuffer(CVertexBuffer& h, int vertexSize, int vertexCount,
                        const VertexLayout& layout, bool dynamic, bool writeOnly) {
    RegisterDeviceCallbacks();
    CAutoLock lock(&RenderLock());
    // The old record is dropped before anything can fail, so any failure leaves the handle with no
    // record.
    h.DropRecord();
    if (!glGenBuffersARB_)
        return false;
    glBindBufferARB_(GL_ARRAY_BUFFER_ARB, 0);
    DisableClientArrays();
    SetCurrentVertexBuffer(nullptr);
    size_t bytes = 0;
    if (!CheckVertexBufferSize(vertexSize, vertexCount, bytes))
        return false;
    GLuint name = MakeBuffer(GL_ARRAY_BUFFER_ARB, bytes, Usage(dynamic, writeOnly),
                             "Error making Vertex Buffer:\n");
    if (name == 0)
        return false;
    VertexBufferRecord* r = NewVertexBufferRecord(h, vertexSize, vertexCount, layout, dynamic, writeOnly);
    r->object = new VertexBufferObject;
    r->object->name = name;
    return true;
}

bool CreateIndexBuffer(CIndexBuffer& h, int indexCount, bool dynamic, bool writeOnly) {
    h.DropRecord();
    if (!glGenBuffersARB_)
        return false;
    glDisableClientState(GL_INDEX_ARRAY);
    glBindBufferARB_(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    SetCurrentIndexBuffer(nullptr);
    if (!CheckIndexBufferCount(indexCount))
        return false;
    CAutoLock lock(&RenderLock());
    // Two bytes per index, matching the GL_UNSIGNED_SHORT indices that DrawIndexedTriangles reads:
    // 300 indices take 600 bytes.
    GLuint name = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, size_t(indexCount) * 2,
                             Usage(dynamic, writeOnly), "Error making Index Buffer:");
    if (name == 0)
        return false;
    IndexBufferRecord* r = NewIndexBufferRecord(h, indexCount, dynamic, writeOnly);
    r->object = new IndexBufferObject;
    r->object->name = name;
    return true;
}

// Both kinds of object are a buffer name and its mapped flag.
template <class Object>
static void DeleteBuffer(Object*& object) {
    // A null object is a no-op. The driver delete is skipped when there is no context or no entry
    // point, but the wrapper is still freed and the pointer set to null.
    if (!object)
        return;
    if (object->name != 0 && glDeleteBuffersARB_ && HasRenderContext())
        glDeleteBuffersARB_(1, &object->name);
    delete object;
    object = nullptr;
}

void CVertexBuffer::Release() {
    CAutoLock lock(&RenderLock());
    ForgetVertexBuffer(record);
    DeleteBuffer(record->object);
}

void CIndexBuffer::Release() {
    CAutoLock lock(&RenderLock());
    ForgetIndexBuffer(record);
    DeleteBuffer(record->object);
}

template <class Object>
static bool Map(GLenum target, Object* object, bool writeOnly, void*& data) {
    // A buffer that is already mapped is refused, and data is left unchanged.
    if (object->mapped)
        return false;
    glBindBufferARB_(target, object->name);
    data = glMapBufferARB_(target, writeOnly ? GL_WRITE_ONLY_ARB : GL_READ_WRITE_ARB);
    // The flag follows the driver's result, so a failed map leaves the buffer unmapped and returns
    // false.
    object->mapped = data != nullptr;
    return object->mapped;
}

template <class Object>
static void Unmap(GLenum target, Object* object) {
    glBindBufferARB_(target, object->name);
    // A false result means the driver lost the contents while the buffer was mapped; the error is
    // reported and the flag is cleared anyway.
    if (!glUnmapBufferARB_(target))
        ReportError("Error", "Unlock()-buffer contents were lost");
    object->mapped = false;
}

bool MapVertexBuffer(VertexBufferRecord* r, void*& data) {
    return Map(GL_ARRAY_BUFFER_ARB, r->object, r->writeOnly, data);
}

void UnmapVertexBuffer(VertexBufferRecord* r) { Unmap(GL_ARRAY_BUFFER_ARB, r->object); }

bool MapIndexBuffer(IndexBufferRecord* r, void*& data) {
    return Map(GL_ELEMENT_ARRAY_BUFFER_ARB, r->object, r->writeOnly, data);
}

void UnmapIndexBuffer(IndexBufferRecord* r) { Unmap(GL_ELEMENT_ARRAY_BUFFER_ARB, r->object); }

// Each layout element starts where the previous one ended, with r->vertexSize as the stride.
// Elements with other usages still move the offset forward.
void SelectVertexBuffer(const VertexBufferRecord* r) {
    glBindBufferARB_(GL_ARRAY_BUFFER_ARB, r->object->name);
    size_t offset = 0;
    int unit = 0;
    unsigned wanted = 0;
    for (const VertexElement& e : r->layout) {
        int size = VertexElementSize(e.type);
        // Colours are unsigned bytes and everything else is float. A byte size divided by 4 gives
        // the float count, so a 12-byte position has 3 components.
        GLenum type = e.type == VET_COLOUR ? GL_UNSIGNED_BYTE : GL_FLOAT;
        // While a buffer is bound, the pointer argument is a byte offset into that buffer, not an
        // address.
        const GLvoid* at = reinterpret_cast<const GLvoid*>(offset);
        switch (e.usage) {
        case VU_POSITION:
            glVertexPointer(size / 4, type, r->vertexSize, at);
            wanted |= 1u << CLIENT_VERTEX;
            break;
        case VU_NORMAL:
            glNormalPointer(type, r->vertexSize, at);
            wanted |= 1u << CLIENT_NORMAL;
            break;
        case VU_COLOUR:
            glColorPointer(e.type == VET_COLOUR ? 4 : size / 4, type, r->vertexSize, at);
            wanted |= 1u << CLIENT_COLOUR;
            break;
        case VU_TEXCOORD:
            // The back-end switches units 0..3; a layout naming more (a
            // crafted cache) draws with the first four.
            if (unit >= 4)
                break;
            SetClientTextureUnit(unit);
            glTexCoordPointer(size / 4, type, r->vertexSize, at);
            // Each texture coordinate element takes the next unit in layout order and sets its bit
            // after CLIENT_TEXCOORD0.
            wanted |= 1u << (CLIENT_TEXCOORD0 + unit++);
            break;
        default:
            break;
        }
        offset += size_t(size);
    }
    UseClientArrays(wanted);
}

void SelectIndexBuffer(const IndexBufferRecord* r) {
    glBindBufferARB_(GL_ELEMENT_ARRAY_BUFFER_ARB, r->object->name);
}

// No stream sources here: a deleted buffer leaves its binding by itself.
void UnbindVertexStreams(const VertexBufferRecord*) {}

// The binding, the client arrays and the current record are cleared together. The bind is skipped
// when its entry point was never loaded.
void UnbindVertexBuffer() {
    if (glBindBufferARB_)
        glBindBufferARB_(GL_ARRAY_BUFFER_ARB, 0);
    DisableClientArrays();
    SetCurrentVertexBuffer(nullptr);
}

void UnbindIndexBuffer() {
    glDisableClientState(GL_INDEX_ARRAY);
    if (glBindBufferARB_)
        glBindBufferARB_(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    SetCurrentIndexBuffer(nullptr);
}
