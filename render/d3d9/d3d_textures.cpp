// Textures: made ones (a CPU copy that each write-back unlock uploads) and
// images loaded through D3DX in the format their kind asks for, bump maps
// turned into normal maps on the CPU. Sampler states follow the texture
// and are applied when it is bound.
#include <cstring>
#include <vector>

#include <d3dx9.h>

#include "core/error.h"
#include "core/files.h"
#include "core/lock.h"
#include "render/backend.h"
#include "render/backend_shared.h"
#include "render/d3d9/d3d_local.h"
#include "render/device_choices.h"
#include "render/normal_map.h"
#include "render/render_maths.h"
#include "render/render_setup.h"

// One device object per texture: the code here sets texture for depth 1 and volume otherwise,
// never both. The sampler settings live here and reach the device only through BindTexture.
struct TextureObject {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVolumeTexture9* volume = nullptr;
    bool wrap[3] = {true, true, true};   // repeat, as OpenGL textures do
    int filter = 2;                       // 1 point, 2 linear
    // Mip levels the device object holds: 1 for made textures, the loaded texture's own count
    // otherwise; above 1, uploads refilter the lower levels and binding turns on linear mip
    // filtering.
    int levels = 1;
    std::vector<uint32_t> pixels;         // B, G, R, A bytes per texel, when locked
};

// Cleared by BeginTextureUpload and set by any failing UploadTexturePixels, so TextureUploadFailed
// tells whether any upload since the last begin failed.
static bool uploadFailed = false;

// The pointers are nulled so that a second call, or a later CTexture::Release, releases nothing
// twice; the TextureObject and its CPU copy stay.
static void ReleaseObjects(TextureObject* t) {
    if (t->texture)
        t->texture->Release();
    if (t->volume)
        t->volume->Release();
    t->texture = nullptr;
    t->volume = nullptr;
}

// Kind 6 marks textures kept in device memory; nothing makes one yet.
static void ReleaseDeviceTextures() {
    CAutoLock lock(&RenderLock());
    for (ResourceRecord* record : TextureRegistry()) {
        TextureRecord* r = static_cast<TextureRecord*>(record);
        if (r->kind == 6 && r->object)
            ReleaseObjects(r->object);
    }
}

static void RestoreDeviceTextures() {}

// Every record's objects are released, whatever its kind; the TextureObject itself is kept, so
// CTexture::Release still deletes it later.
void ReleaseAllDeviceTextures() {
    for (ResourceRecord* record : TextureRegistry()) {
        TextureRecord* r = static_cast<TextureRecord*>(record);
        if (r->object)
            ReleaseObjects(r->object);
    }
}

// Managed textures come back by themselves, so nothing waits for the reset:
// this program puts both handlers on the lost list.
void RegisterTextureCallbacks() {
    RegisterDeviceCallbacks(ReleaseDeviceTextures, RestoreDeviceTextures, RESET_HANDLER_ON_LOST_LIST);
}

// Without a kind the texture is made with alpha, kind 3.
bool CreateTexture(CTexture& h, int width, int height, int depth, bool mipmap) {
    return CreateTexture(h, width, height, depth, mipmap, 3);
}

bool CreateTexture(CTexture& h, int width, int height, int depth, bool mipmap, int kind) {
    RegisterTextureCallbacks();
    size_t bytes = 0;
    // The request is checked, and the byte size of its CPU copy found, before the lock is taken or
    // the device looked at.
    if (!CheckTextureRequest(h, width, height, depth, bytes))
        return false;
    uint32_t format = 0;
    if (!ChooseMadeTextureFormat(kind, format)) {
        ReportError("Error", "CreateTexture()-unknown texture kind");
        return false;
    }
    CAutoLock lock(&RenderLock());
    if (!d3dDevice)
        return false;
    TextureObject* t = new TextureObject;
    // Depth 1 makes a 2D texture, any other depth a volume; both have one level in the managed
    // pool.
    HRESULT hr = depth == 1 ? d3dDevice->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFORMAT(format),
                                                       D3DPOOL_MANAGED, &t->texture, nullptr)
                            : d3dDevice->CreateVolumeTexture(UINT(width), UINT(height), UINT(depth), 1, 0,
                                                             D3DFORMAT(format), D3DPOOL_MANAGED, &t->volume, nullptr);
    // The object is deleted before any record exists, so on failure h gets no new record.
    if (FAILED(hr)) {
        delete t;
        return ReportD3DFailure("CreateTexture()", hr);
    }
    // The CPU copy starts as zeros, one word per texel, so TexturePixels never reads a made
    // texture back from the device.
    t->pixels.assign(bytes / 4, 0);
    TextureRecord* r = NewTextureRecord(h, width, height, depth, mipmap);
    r->kind = kind;
    r->object = t;
    return true;
}

// ---- the CPU copy behind CTextureLock ----

// Level 0 locked for copies of width x height (x depth) words; false, and
// nothing left locked, when it fails or its format or size does not take them.
static bool LockWordTexels(IDirect3DTexture9* t, int width, int height, DWORD flags, D3DLOCKED_RECT& locked) {
    D3DSURFACE_DESC desc;
    if (FAILED(t->GetLevelDesc(0, &desc)) || FAILED(t->LockRect(0, &locked, nullptr, flags)))
        return false;
    LockedLevel level = {uint32_t(desc.Format), int(desc.Width), int(desc.Height), 1, int(locked.Pitch), 0};
    if (TakesWordTexels(level, width, height, 1))
        return true;
    t->UnlockRect(0);
    return false;
}

static bool LockWordTexels(IDirect3DVolumeTexture9* t, int width, int height, int depth, DWORD flags,
                           D3DLOCKED_BOX& locked) {
    D3DVOLUME_DESC desc;
    if (FAILED(t->GetLevelDesc(0, &desc)) || FAILED(t->LockBox(0, &locked, nullptr, flags)))
        return false;
    LockedLevel level = {uint32_t(desc.Format), int(desc.Width), int(desc.Height), int(desc.Depth),
                         int(locked.RowPitch), int(locked.SlicePitch)};
    if (TakesWordTexels(level, width, height, depth))
        return true;
    t->UnlockBox(0);
    return false;
}

// Copies level 0 between the CPU copy (rows of width words) and the
// texture; false when the texture does not take 32-bit texels of its size
// or will not lock.
static bool CopyLevel0(TextureRecord* r, bool toTexture) {
    TextureObject* t = r->object;
    // Device rows may be padded past width x 4 bytes, so each row is copied on its own at the
    // lock's pitch; a 100-texel row copies 400 bytes whatever the pitch.
    size_t row = size_t(r->textureWidth) * 4;
    // Reading back only needs a read-only lock; writing locks with no flags.
    DWORD flags = toTexture ? 0 : D3DLOCK_READONLY;
    if (t->texture) {
        D3DLOCKED_RECT locked;
        if (!LockWordTexels(t->texture, r->textureWidth, r->textureHeight, flags, locked))
            return false;
        for (int y = 0; y < r->textureHeight; y++) {
            uint8_t* texels = static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
            uint8_t* copy = reinterpret_cast<uint8_t*>(t->pixels.data()) + size_t(y) * row;
            memcpy(toTexture ? texels : copy, toTexture ? copy : texels, row);
        }
        t->texture->UnlockRect(0);
        return true;
    }
    D3DLOCKED_BOX locked;
    if (!t->volume || !LockWordTexels(t->volume, r->textureWidth, r->textureHeight, r->depth, flags, locked))
        return false;
    for (int s = 0; s < r->depth; s++) {
        for (int y = 0; y < r->textureHeight; y++) {
            uint8_t* texels = static_cast<uint8_t*>(locked.pBits) + size_t(s) * size_t(locked.SlicePitch) +
                              size_t(y) * size_t(locked.RowPitch);
            // Slices are stacked in the copy: with a height of 4, slice 1 row 2 starts at row 6.
            uint8_t* copy = reinterpret_cast<uint8_t*>(t->pixels.data()) + (size_t(s) * r->textureHeight + y) * row;
            memcpy(toTexture ? texels : copy, toTexture ? copy : texels, row);
        }
    }
    t->volume->UnlockBox(0);
    return true;
}

// Loaded textures and emptied copies get their CPU copy here on first use, sized width x height x
// depth and filled from level 0; if that read fails the copy stays zeros.
uint32_t* TexturePixels(TextureRecord* r) {
    TextureObject* t = r->object;
    if (t->pixels.empty()) {
        t->pixels.assign(size_t(r->textureWidth) * size_t(r->textureHeight) * size_t(r->depth), 0);
        CopyLevel0(r, false);
    }
    return t->pixels.data();
}

void BeginTextureUpload() { uploadFailed = false; }
bool TextureUploadFailed() { return uploadFailed; }

// Level 0 is written whole from the CPU copy; only 2D textures with more than one level get their
// lower levels rebuilt, with a box filter.
void UploadTexturePixels(TextureRecord* r) {
    if (!CopyLevel0(r, true)) {
        ReportError("Error", "Error loading image to texture:\ncould not write the texture");
        uploadFailed = true;
        return;
    }
    if (r->object->levels > 1 && r->object->texture)
        D3DXFilterTexture(r->object->texture, nullptr, 0, D3DX_FILTER_BOX);
}

// ---- loading through D3DX ----

// Kind 5: the red channel of the height image becomes a normal map with
// opaque alpha, whatever the runtime's own normal-map helper does.
// Either texture may come in another format or smaller than asked (D3DX
// picks what the device takes): then there is no normal map.
static IDirect3DTexture9* MakeNormalMap(IDirect3DTexture9* heights, UINT width, UINT height, UINT levels) {
    D3DLOCKED_RECT locked;
    if (!LockWordTexels(heights, int(width), int(height), D3DLOCK_READONLY, locked))
        return nullptr;
    // The locked rows are copied into a tight width x height buffer for ComputeNormalMap, and the
    // result is copied back row by row at the new texture's pitch.
    std::vector<uint32_t> in(size_t(width) * height), out(in.size());
    for (UINT y = 0; y < height; y++)
        memcpy(&in[size_t(y) * width], static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
               size_t(width) * 4);
    heights->UnlockRect(0);
    ComputeNormalMap(in.data(), int(width), int(height), 1.0f, out.data());

    IDirect3DTexture9* normals = nullptr;
    // The normal map has the same size and level count; if D3DX gives it another format, the lock
    // below fails and it is released.
    if (FAILED(D3DXCreateTexture(d3dDevice, width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normals)))
        return nullptr;
    if (!LockWordTexels(normals, int(width), int(height), 0, locked)) {
        normals->Release();
        return nullptr;
    }
    for (UINT y = 0; y < height; y++)
        memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), &out[size_t(y) * width],
               size_t(width) * 4);
    normals->UnlockRect(0);
    // Only level 0 is computed; the smaller levels come from box filtering it.
    if (levels > 1)
        D3DXFilterTexture(normals, nullptr, 0, D3DX_FILTER_BOX);
    return normals;
}

static IDirect3DTexture9* LoadImageTexture(const std::string& fileName, const std::string& bytes, int kind,
                                           bool colourKey, bool mipmap, bool filtered, D3DXIMAGE_INFO& info,
                                           UINT& levels) {
    if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info))) {
        ReportErrorOnce(fileName, "Error", "LoadTexture()-could not decode image " + fileName);
        return nullptr;
    }
    // 256 x 128 passes and 300 x 200 does not; volume and cube images are refused as well.
    if (!IsPowerOfTwo(int(info.Width)) || !IsPowerOfTwo(int(info.Height)) ||
        (info.ResourceType != D3DRTYPE_SURFACE && info.ResourceType != D3DRTYPE_TEXTURE)) {
        ReportErrorOnce(fileName, "Error", "LoadTexture()-image sides must be powers of two: " + fileName);
        return nullptr;
    }
    uint32_t format = 0;
    bool colour32 = IsColour32();
    // The lambda lets the format choice skip formats the device will not take as textures.
    if (!ChooseTextureFormat(kind, colour32, [](uint32_t f) { return TextureFormatSupported(D3DFORMAT(f)); },
                             format)) {
        ReportError("Error", "LoadTexture()-unknown texture kind for " + fileName);
        return nullptr;
    }
    levels = UINT(MipLevelCount(int(info.Width), int(info.Height), mipmap));
    // Unfiltered loads scale with no filter and build their mip levels by point sampling.
    DWORD filter = filtered ? (D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER) : D3DX_FILTER_NONE;
    DWORD mipFilter = filtered ? D3DX_FILTER_BOX : D3DX_FILTER_POINT;
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        d3dDevice, bytes.data(), UINT(bytes.size()), info.Width, info.Height, levels, 0, D3DFORMAT(format),
        D3DPOOL_MANAGED, filter, mipFilter, colourKey ? 0xFF000000u : 0u, nullptr, nullptr, &texture);
    if (FAILED(hr)) {
        ReportD3DFailure(("LoadTexture()-" + fileName).c_str(), hr);
        return nullptr;
    }
    // Only kind 5 becomes a normal map; the height texture is released either way, and the caller
    // gets the normal map or null.
    if (kind != 5)
        return texture;
    IDirect3DTexture9* normals = MakeNormalMap(texture, info.Width, info.Height, levels);
    texture->Release();
    if (!normals)
        ReportError("Error", "LoadTexture()-could not make the normal map of " + fileName);
    return normals;
}

// Files are read through the game's file layer and decoded from memory.
bool LoadTextureFile(CTexture& h, const std::string& fileName, bool colourKey, int kind, bool mipmap,
                     bool filtered) {
    RegisterTextureCallbacks();
    CAutoLock lock(&RenderLock());
    if (!d3dDevice)
        return false;
    std::string bytes = ReadWholeFile(true, fileName);
    // An empty file is reported as unreadable, once per name.
    if (bytes.empty()) {
        ReportErrorOnce(fileName, "Error", "LoadTexture()-could not read image " + fileName);
        return false;
    }
    D3DXIMAGE_INFO info;
    UINT levels = 1;
    IDirect3DTexture9* texture = LoadImageTexture(fileName, bytes, kind, colourKey, mipmap, filtered, info, levels);
    if (!texture)
        return false;
    // The record is made only after the texture has loaded, so any failure leaves h as it was.
    h.CreateRecord();
    TextureRecord* r = h.GetRecord();
    r->kind = kind;
    r->width = r->textureWidth = int(info.Width);
    r->height = r->textureHeight = int(info.Height);
    r->depth = 1;
    r->mipmap = mipmap;
    r->object = new TextureObject;
    r->object->texture = texture;
    // The level count is read from the texture D3DX made rather than taken from the one asked for.
    r->object->levels = int(texture->GetLevelCount());
    r->object->filter = filtered ? 2 : 1;
    return true;
}

// The record stays, without an object; a record already without one is left alone.
void CTexture::Release() {
    CAutoLock lock(&RenderLock());
    if (!record->object)
        return;
    ReleaseObjects(record->object);
    delete record->object;
    record->object = nullptr;
}

// Sampler states are sent at each bind because they live on the TextureObject, not the device, so
// a change through SetTextureWrap or SetTextureFilter shows only at the next bind.
void BindTexture(const CTexture& h, int unit) {
    const TextureRecord* r = h.GetRecord();
    if (!d3dDevice)
        return;
    // A record whose objects were released, or no record at all, is reported, and the stage is
    // cleared so that no earlier texture stays bound there.
    if (!r || !r->object || (!r->object->texture && !r->object->volume)) {
        ReportError("Error", "BindTexture()-no texture to bind");
        d3dDevice->SetTexture(DWORD(unit), nullptr);
        return;
    }
    const TextureObject* t = r->object;
    DWORD stage = DWORD(unit);
    if (t->texture)
        d3dDevice->SetTexture(stage, t->texture);
    else
        d3dDevice->SetTexture(stage, t->volume);
    D3DTEXTUREFILTERTYPE filter = t->filter >= 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d3dDevice->SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
    d3dDevice->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
    // Mip filtering is on only when the texture has more than one level.
    d3dDevice->SetSamplerState(stage, D3DSAMP_MIPFILTER, t->levels > 1 ? D3DTEXF_LINEAR : D3DTEXF_NONE);
    const D3DSAMPLERSTATETYPE axes[3] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW};
    for (int i = 0; i < 3; i++)
        d3dDevice->SetSamplerState(stage, axes[i], t->wrap[i] ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
}

void UnbindTexture(int unit) {
    if (d3dDevice)
        d3dDevice->SetTexture(DWORD(unit), nullptr);
}

// Only stage 0 is cleared; other units keep their textures.
void DisableTexturing() { UnbindTexture(0); }

void SetTextureWrap(CTexture& h, bool repeatS, bool repeatT, bool repeatR) {
    TextureRecord* r = h.GetRecord();
    if (!r || !r->object)
        return;
    r->object->wrap[0] = repeatS;
    r->object->wrap[1] = repeatT;
    r->object->wrap[2] = repeatR;
}

// Modes 2 and 3 linear, others point, as in the OpenGL build.
void SetTextureFilter(int mode, CTexture& h) {
    TextureRecord* r = h.GetRecord();
    if (r && r->object)
        r->object->filter = (mode == 2 || mode == 3) ? 2 : 1;
}
