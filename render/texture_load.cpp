// Texture loading that every back-end shares: slice lists for 3D textures,
// the clamped form used for sprites and the mesh files' form.
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/files.h"
#include "core/lock.h"
#include "core/strings.h"
#include "render/image.h"
#include "render/backend_shared.h"
#include "render/render_maths.h"
#include "render/resources.h"

bool LoadTextureWithCallbacks(CTexture& h, const std::string& fileName, bool colourKey, int kind,
                              bool mipmap, bool filtered) {
    RegisterTextureCallbacks();
    return LoadTexture(h, fileName, colourKey, kind, mipmap, filtered);
}

bool LoadTextureClamped(CTexture& h, const std::string& fileName) {
    RegisterTextureCallbacks();
    if (!LoadTexture(h, fileName, true, 1, false))
        return false;
    SetTextureWrap(h, false, false, true);
    return true;
}

// A slice list gives at most 256 slices: the volume depth Direct3D asks of
// every Direct3D 9-class card (its level 9 feature floor) and the one
// OpenGL 3 promises. Older OpenGL promises only 16, so a device may still
// refuse a shallower volume at its create or upload (reported). Each slice
// is a whole image decoded at load, so the count is checked before any is.
static const size_t MaxVolumeSlices = 256;

// A refused list is named, with the line at fault when there is one (once
// per list and start, as image files are).
static bool RefuseSliceList(CTexture& h, const std::string& listFile, size_t line, const std::string& why) {
    h.DropRecord();   // a failed load leaves the handle empty
    std::string where = line > 0 ? " line " + IntToString(int(line)) : std::string();
    ReportErrorOnce(listFile, "Error", "LoadVolumeTexture()-" + listFile + where + ": " + why);
    return false;
}

// Decodes a slice for each line, all of the first one's size.
static bool DecodeSlices(CTexture& h, const std::string& listFile, const std::vector<std::string>& lines,
                         std::vector<CImage>& slices) {
    std::string folder = GetDirectoryPart(listFile);
    for (size_t i = 0; i < lines.size(); i++) {
        if (!slices[i].LoadFromFile(folder + lines[i]))
            return RefuseSliceList(h, listFile, i + 1, "could not decode slice " + lines[i]);
        if (slices[i].GetWidth() != slices[0].GetWidth() || slices[i].GetHeight() != slices[0].GetHeight())
            return RefuseSliceList(h, listFile, i + 1, "slice " + lines[i] + " is not the size of the first");
    }
    return true;
}

bool LoadVolumeTexture(CTexture& h, const std::string& listFile) {
    h.DropRecord();
    std::vector<std::string> lines;
    if (!ReadLineList(listFile, lines))
        return RefuseSliceList(h, listFile, 0, "cannot be read");
    if (lines.empty())
        return RefuseSliceList(h, listFile, 0, "names no slice");
    if (lines.size() > MaxVolumeSlices)
        return RefuseSliceList(h, listFile, MaxVolumeSlices + 1,
                               "more than " + IntToString(int(MaxVolumeSlices)) + " slices");
    // Slices lie beside their list, as a model's textures lie in its folder.
    for (size_t i = 0; i < lines.size(); i++) {
        if (!IsPathBelowFolder(lines[i]))
            return RefuseSliceList(h, listFile, i + 1, "slice " + lines[i] + " lies outside the list's folder");
    }
    if (!IsPowerOfTwo(int(lines.size())))
        return RefuseSliceList(h, listFile, 0, IntToString(int(lines.size())) +
                                                   " slices; a volume takes a power of two");
    if (lines.size() > 1 && !Has3DTextures())
        return RefuseSliceList(h, listFile, 0, "the device has no 3D textures");
    std::vector<CImage> slices(lines.size());
    if (!DecodeSlices(h, listFile, lines, slices))
        return false;

    int width = slices[0].GetWidth(), height = slices[0].GetHeight();
    CAutoLock renderLock(&RenderLock());
    if (!CreateTexture(h, width, height, int(slices.size()), false))
        return RefuseSliceList(h, listFile, 0, "no texture of its size could be made");
    BeginTextureUpload();
    CTextureLock lock(h, true);
    void* data = nullptr;
    int pitch, sliceSize, bits, w, hh, d;
    if (!lock.GetData(data, pitch, sliceSize, bits, w, hh, d)) {
        lock.Unlock();
        return RefuseSliceList(h, listFile, 0, "could not lock the texture");
    }
    for (size_t s = 0; s < slices.size(); s++) {
        for (int row = 0; row < height; row++) {
            uint8_t* dst = static_cast<uint8_t*>(data) + s * size_t(sliceSize) + size_t(row) * size_t(pitch);
            memcpy(dst, slices[s].GetPixels() + size_t(row) * size_t(width), size_t(width) * 4);
        }
    }
    lock.Unlock();
    // A device that takes a shallower volume than the bound fails here.
    if (TextureUploadFailed())
        return RefuseSliceList(h, listFile, 0, "could not be uploaded");
    return true;
}

void ApplyColourKey(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; i++)
        if (pixels[i] == 0xFF000000u)
            pixels[i] = 0;
}
