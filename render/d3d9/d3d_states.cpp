// Render states over the neutral enums, and OpenGL's immediate mode
// emulated with one DrawPrimitiveUP per primitive.
#include <vector>

#include "core/error.h"
#include "render/backend.h"
#include "render/d3d9/d3d_local.h"
#include "render/device_choices.h"
#include "render/immediate_batch.h"

// Indexed by CompareFunc; CompareFromD3D searches the same table backwards, so both directions
// stay in step.
static const D3DCMPFUNC compareFuncs[8] = {D3DCMP_NEVER, D3DCMP_ALWAYS, D3DCMP_EQUAL, D3DCMP_NOTEQUAL,
                                          D3DCMP_LESS, D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_GREATEREQUAL};
// Increment and decrement saturate, as OpenGL's do.
static const D3DSTENCILOP stencilOps[6] = {D3DSTENCILOP_KEEP, D3DSTENCILOP_ZERO, D3DSTENCILOP_REPLACE,
                                           D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT};
// Indexed by RenderSwitch, 0 to 7; wireframe and colour write take their own values in
// SetRenderSwitch and GetRenderSwitch, the rest plain 0 or 1.
static const D3DRENDERSTATETYPE switchStates[8] = {
    D3DRS_ZENABLE,   D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_STENCILENABLE, D3DRS_LIGHTING, D3DRS_FILLMODE,         D3DRS_COLORWRITEENABLE};

// Without a device this reads 0, which the lookups below turn into their fallbacks; setting
// without one does nothing.
static DWORD GetState(D3DRENDERSTATETYPE which) {
    DWORD v = 0;
    if (d3dDevice)
        d3dDevice->GetRenderState(which, &v);
    return v;
}

static void SetState(D3DRENDERSTATETYPE which, DWORD value) {
    if (d3dDevice)
        d3dDevice->SetRenderState(which, value);
}

static DWORD ToD3D(CompareFunc f) { return (int(f) >= 0 && int(f) < 8) ? compareFuncs[int(f)] : D3DCMP_ALWAYS; }
static DWORD ToD3D(StencilOp op) { return (int(op) >= 0 && int(op) < 6) ? stencilOps[int(op)] : D3DSTENCILOP_KEEP; }
// Factors 0 to 9 become Direct3D's 1 to 10, D3DBLEND_ZERO being 1, so factor 0 gives
// D3DBLEND_ZERO; any other value gives D3DBLEND_SRCALPHASAT.
static DWORD ToD3D(BlendFactor f) { return (int(f) >= 0 && int(f) < 10) ? DWORD(f) + 1 : DWORD(D3DBLEND_SRCALPHASAT); }

// A value not in the table comes back as CMP_GREATER_EQUAL; with no device GetState gives 0, which
// is no D3DCMP value, so GetDepthFunc then reports CMP_GREATER_EQUAL.
static CompareFunc CompareFromD3D(DWORD v) {
    for (int i = 0; i < 8; i++)
        if (DWORD(compareFuncs[i]) == v)
            return CompareFunc(i);
    return CMP_GREATER_EQUAL;
}

// Unknown values, 0 among them since D3DSTENCILOP_KEEP is 1, read as STENCIL_INVERT.
static StencilOp StencilFromD3D(DWORD v) {
    for (int i = 0; i < 6; i++)
        if (DWORD(stencilOps[i]) == v)
            return StencilOp(i);
    return STENCIL_INVERT;
}

void SetRenderSwitch(RenderSwitch which, bool on) {
    if (int(which) < 0 || int(which) > 7)
        return;
    DWORD value = on ? 1 : 0;
    // Colour write on is 15, the red, green, blue and alpha bits together; wireframe switches
    // between fill modes rather than 0 and 1.
    if (which == RS_WIREFRAME)
        value = on ? D3DFILL_WIREFRAME : D3DFILL_SOLID;
    else if (which == RS_COLOUR_WRITE)
        value = on ? 15 : 0;
    SetState(switchStates[int(which)], value);
}

bool GetRenderSwitch(RenderSwitch which) {
    if (int(which) < 0 || int(which) > 7)
        return false;
    DWORD v = GetState(switchStates[int(which)]);
    // Depth test counts only D3DZB_TRUE, so D3DZB_USEW reads as off; a colour mask with only some
    // channels on also reads as off.
    switch (which) {
    case RS_DEPTH_TEST: return v == D3DZB_TRUE;
    case RS_WIREFRAME: return v == D3DFILL_WIREFRAME;
    case RS_COLOUR_WRITE: return v == 15;
    default: return v != 0;
    }
}

void SetDepthFunc(CompareFunc func) { SetState(D3DRS_ZFUNC, ToD3D(func)); }
CompareFunc GetDepthFunc() { return CompareFromD3D(GetState(D3DRS_ZFUNC)); }
void SetAlphaFunc(CompareFunc func) { SetState(D3DRS_ALPHAFUNC, ToD3D(func)); }
CompareFunc GetAlphaFunc() { return CompareFromD3D(GetState(D3DRS_ALPHAFUNC)); }
// The 0 to 1 reference is scaled to a byte and truncated: 0.5 stores 127, which GetAlphaRef
// returns as about 0.498.
void SetAlphaRef(float reference) { SetState(D3DRS_ALPHAREF, DWORD(reference * 255.0f)); }
float GetAlphaRef() { return float(GetState(D3DRS_ALPHAREF)) / 255.0f; }

void SetStencilFunc(int reference, CompareFunc func) {
    SetState(D3DRS_STENCILFUNC, ToD3D(func));
    SetState(D3DRS_STENCILREF, DWORD(reference));
    // Every call also resets the read mask to all bits, so no other mask survives a
    // SetStencilFunc.
    SetState(D3DRS_STENCILMASK, 0xFFFFFFFFu);
}

CompareFunc GetStencilFunc() { return CompareFromD3D(GetState(D3DRS_STENCILFUNC)); }

void SetStencilOp(StencilOp fail, StencilOp depthFail, StencilOp pass) {
    SetState(D3DRS_STENCILFAIL, ToD3D(fail));
    SetState(D3DRS_STENCILZFAIL, ToD3D(depthFail));
    SetState(D3DRS_STENCILPASS, ToD3D(pass));
}

StencilOp GetStencilFailOp() { return StencilFromD3D(GetState(D3DRS_STENCILFAIL)); }
StencilOp GetStencilDepthFailOp() { return StencilFromD3D(GetState(D3DRS_STENCILZFAIL)); }
StencilOp GetStencilPassOp() { return StencilFromD3D(GetState(D3DRS_STENCILPASS)); }

// Clockwise front faces cull the counter-clockwise ones.
void SetCullMode(CullMode mode) {
    SetState(D3DRS_CULLMODE, mode == CULL_CLOCKWISE           ? D3DCULL_CCW
                             : mode == CULL_COUNTER_CLOCKWISE ? D3DCULL_CW
                                                              : D3DCULL_NONE);
}

CullMode GetCullMode() {
    DWORD v = GetState(D3DRS_CULLMODE);
    // Any value other than the two culling ones, including 0 with no device, reads as CULL_NONE.
    return v == D3DCULL_CCW ? CULL_CLOCKWISE : v == D3DCULL_CW ? CULL_COUNTER_CLOCKWISE : CULL_NONE;
}

void SetBlendFunc(BlendFactor source, BlendFactor destination) {
    SetState(D3DRS_SRCBLEND, ToD3D(source));
    SetState(D3DRS_DESTBLEND, ToD3D(destination));
}

// ---- immediate mode ----

static CImmediateBatch batch;

// Packed colours pass through SwapRedBlue here and in SetVertexColour, so both give the device the
// same colour.
uint32_t ToDeviceColour(uint32_t packedColour) { return SwapRedBlue(packedColour); }

// Clamps to 0..1 and truncates: 0.5 gives 127, 1.2 gives 255.
static uint32_t Channel(float v) { return v <= 0.0f ? 0u : v >= 1.0f ? 255u : uint32_t(v * 255.0f); }

void BeginPrimitive(PrimitiveType type) { batch.Begin(int(type)); }
void DropOpenPrimitive() { batch.DropOpen(); }
void SetVertexColour(uint32_t packedColour) { batch.SetColour(SwapRedBlue(packedColour)); }
void SetVertexColour(float r, float g, float b) { SetVertexColour(r, g, b, 1.0f); }
void SetVertexColour(float r, float g, float b, float a) {
    // Bytes go alpha, red, green, blue from the top, Direct3D's ARGB colour order, with no swap.
    batch.SetColour(Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b));
}
void SetVertexNormal(float x, float y, float z) { batch.SetNormal(x, y, z); }
void SetVertexTexCoord(float s) { batch.SetTexCoord(s, 0, 0, 1); }
void SetVertexTexCoord(float s, float t) { batch.SetTexCoord(s, t, 0, 1); }
void SetVertexTexCoord(float s, float t, float r) { batch.SetTexCoord(s, t, r, 1); }
void SetVertexTexCoord(float s, float t, float r, float q) { batch.SetTexCoord(s, t, r, q); }
void AddVertex(float x, float y) { batch.Add(x, y, 0); }
void AddVertex(float x, float y, float z) { batch.Add(x, y, z); }
void AddVertex(float x, float y, float z, float w) {
    // Homogeneous points are divided through, so (4, 2, 6, 2) becomes (2, 1, 3); a w of 0 or 1
    // leaves the point as it is, and w is not kept.
    if (w != 0.0f && w != 1.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    batch.Add(x, y, z);
}

// Drawing from user memory leaves stream 0 unset and puts in the
// immediate-mode declaration, so the bound-buffer caches are dropped.
void EndPrimitive() {
    // Indexed by the type the batch returns; the layout and the reused vertex vector are made once
    // and kept across calls.
    static const D3DPRIMITIVETYPE types[4] = {D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_TRIANGLELIST,
                                              D3DPT_TRIANGLEFAN};
    static const VertexLayout layout = MakeImmediateVertexLayout();
    static std::vector<ImmediateVertex> vertices;
    int type = 0, count = 0;
    // The batch is ended before the device check, so a primitive closed without a usable device or
    // with no vertices is dropped, not kept for later.
    if (!batch.End(type, count, vertices) || count <= 0 || !DeviceUsable())
        return;
    IDirect3DVertexDeclaration9* declaration = FindVertexDeclaration(layout);
    // With no declaration for the layout nothing is drawn and the cached bindings are left as they
    // were.
    if (!declaration)
        return;
    d3dDevice->SetVertexDeclaration(declaration);
    d3dDevice->DrawPrimitiveUP(types[type], UINT(count), vertices.data(), sizeof(ImmediateVertex));
    ForgetDeviceBindings();
}
