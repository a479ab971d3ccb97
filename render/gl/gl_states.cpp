// Render states over the neutral enums and the draws over the bound buffers.
#include "render/backend.h"
#include "render/gl/gl_local.h"

// Translates the back-end's neutral compare, stencil, blend and switch enums into OpenGL values
// through index tables, and maps GL values back by linear search. Switch states and the cull mode
// are cached in file statics after a set or a first read, so their getters query the driver at
// most once per context. All other getters ask the driver every time. The draw helpers at the end
// draw from whatever vertex and index buffers are currently bound.
static const GLenum compareFuncs[8] = {GL_NEVER, GL_ALWAYS, GL_EQUAL, GL_NOTEQUAL,
                                       GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL};
static const GLenum stencilOps[6] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
static const GLenum blendFactors[10] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                                        GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
static const GLenum switchCaps[6] = {GL_DEPTH_TEST, 0, GL_BLEND, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_LIGHTING};

// Out-of-range enums fall back: compare to GL_ALWAYS, stencil to GL_KEEP, blend to
// GL_SRC_ALPHA_SATURATE.
static GLenum ToGL(CompareFunc f) { return (int(f) >= 0 && int(f) < 8) ? compareFuncs[int(f)] : GL_ALWAYS; }
static GLenum ToGL(StencilOp op) { return (int(op) >= 0 && int(op) < 6) ? stencilOps[int(op)] : GL_KEEP; }
static GLenum ToGL(BlendFactor f) {
    return (int(f) >= 0 && int(f) < 10) ? blendFactors[int(f)] : GL_SRC_ALPHA_SATURATE;
}

// A GL value not found in the table maps to CMP_GREATER_EQUAL.
static CompareFunc CompareFromGL(GLint v) {
    for (int i = 0; i < 8; i++)
        if (GLint(compareFuncs[i]) == v)
            return CompareFunc(i);
    return CMP_GREATER_EQUAL;
}

static StencilOp StencilFromGL(GLint v) {
    for (int i = 0; i < 6; i++)
        if (GLint(stencilOps[i]) == v)
            return StencilOp(i);
    return STENCIL_INVERT;
}

static GLint GetInteger(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// The switches and the cull mode as this file last set them (-1: not yet,
// read from the driver once), so the getters that the 2D helpers, the grass
// and the particles call around their draws ask nothing of the driver.
// Nothing else changes those states; a new context forgets them.
static int8_t switchStates[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
// -1 means not yet read; otherwise it holds the CullMode last set or read.
static int8_t cullState = -1;

void ForgetRenderStates() {
    for (int8_t& state : switchStates)
        state = -1;
    cullState = -1;
}

// The cache has 8 slots, but only indices 0 to 5 reach switchCaps.
static bool IsSwitch(RenderSwitch which) { return int(which) >= 0 && int(which) < 8; }

void SetRenderSwitch(RenderSwitch which, bool on) {
    // The cache is updated before the driver call, so a later getter returns without a query.
    if (IsSwitch(which))
        switchStates[int(which)] = on ? 1 : 0;
    switch (which) {
    case RS_DEPTH_WRITE: glDepthMask(on ? GL_TRUE : GL_FALSE); break;
    case RS_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL); break;
    case RS_COLOUR_WRITE: {
        GLboolean b = on ? GL_TRUE : GL_FALSE;
        glColorMask(b, b, b, b);
        break;
    }
    default:
        if (int(which) >= 0 && int(which) < 6) {
            if (on)
                glEnable(switchCaps[int(which)]);
            else
                glDisable(switchCaps[int(which)]);
        }
        break;
    }
}

// Queries the driver directly; it is called only when the cache holds -1.
static bool ReadRenderSwitch(RenderSwitch which) {
    switch (which) {
    case RS_DEPTH_WRITE: {
        GLboolean b = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &b);
        return b != GL_FALSE;
    }
    case RS_WIREFRAME: {
        GLint modes[2] = {GL_FILL, GL_FILL};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        return modes[0] == GL_LINE;
    }
    case RS_COLOUR_WRITE: {
        GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // The setter writes all four channels alike, so the red one stands for the whole mask.
        return mask[0] != GL_FALSE;
    }
    default:
        return int(which) >= 0 && int(which) < 6 && glIsEnabled(switchCaps[int(which)]) != GL_FALSE;
    }
}

bool GetRenderSwitch(RenderSwitch which) {
    if (!IsSwitch(which))
        return false;
    if (switchStates[int(which)] < 0)
        switchStates[int(which)] = ReadRenderSwitch(which) ? 1 : 0;
    return switchStates[int(which)] != 0;
}

void SetDepthFunc(CompareFunc func) { glDepthFunc(ToGL(func)); }
CompareFunc GetDepthFunc() { return CompareFromGL(GetInteger(GL_DEPTH_FUNC)); }

float GetAlphaRef() {
    GLfloat ref = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    return ref;
}

CompareFunc GetAlphaFunc() { return CompareFromGL(GetInteger(GL_ALPHA_TEST_FUNC)); }
// glAlphaFunc sets the function and the reference together, so each setter reads the other half
// back from the driver to keep it.
void SetAlphaFunc(CompareFunc func) { glAlphaFunc(ToGL(func), GetAlphaRef()); }
void SetAlphaRef(float reference) { glAlphaFunc(GLenum(GetInteger(GL_ALPHA_TEST_FUNC)), reference); }
// Every stencil bit takes part in the comparison.
void SetStencilFunc(int reference, CompareFunc func) { glStencilFunc(ToGL(func), reference, ~0u); }
CompareFunc GetStencilFunc() { return CompareFromGL(GetInteger(GL_STENCIL_FUNC)); }
void SetStencilOp(StencilOp fail, StencilOp depthFail, StencilOp pass) {
    glStencilOp(ToGL(fail), ToGL(depthFail), ToGL(pass));
}
StencilOp GetStencilFailOp() { return StencilFromGL(GetInteger(GL_STENCIL_FAIL)); }
StencilOp GetStencilDepthFailOp() { return StencilFromGL(GetInteger(GL_STENCIL_PASS_DEPTH_FAIL)); }
StencilOp GetStencilPassOp() { return StencilFromGL(GetInteger(GL_STENCIL_PASS_DEPTH_PASS)); }

void SetCullMode(CullMode mode) {
    // Any mode other than none or clockwise is stored and applied as counter-clockwise.
    cullState = int8_t(mode == CULL_NONE || mode == CULL_CLOCKWISE ? mode : CULL_COUNTER_CLOCKWISE);
    if (mode == CULL_NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glFrontFace(mode == CULL_CLOCKWISE ? GL_CW : GL_CCW);
}

CullMode GetCullMode() {
    if (cullState < 0) {
        CullMode mode = CULL_NONE;
        // With culling on, the front-face winding decides between the two cull modes.
        if (glIsEnabled(GL_CULL_FACE))
            mode = GetInteger(GL_FRONT_FACE) == GL_CW ? CULL_CLOCKWISE : CULL_COUNTER_CLOCKWISE;
        cullState = int8_t(mode);
    }
    return CullMode(cullState);
}

void SetBlendFunc(BlendFactor source, BlendFactor destination) {
    glBlendFunc(ToGL(source), ToGL(destination));
}

// ---- draws over the bound buffers ----

void DrawPoints(int count) { glDrawArrays(GL_POINTS, 0, count); }
// Two vertices per line: 10 lines draw 20 vertices from vertex 0.
void DrawLines(int lineCount) { glDrawArrays(GL_LINES, 0, lineCount * 2); }
void DrawIndexedTriangles(int triangleCount) {
    // Reads 16-bit indices from offset 0 of the bound element buffer, three per triangle, so 5
    // triangles read 15 indices.
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, nullptr);
}
void DrawTriangles(int firstVertex, int triangleCount) {
    // firstVertex counts vertices, not triangles.
    glDrawArrays(GL_TRIANGLES, firstVertex, triangleCount * 3);
}
