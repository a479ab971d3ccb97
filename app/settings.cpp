/*
 * Holds one 32-bit setting in SettingsValue and keeps it in a file named settings.stuff in the
 * per-user folder. The file holds a tag word, then the value, both little-endian. LoadSettings
 * reads the file through ReadSettingsBytes, and SaveSettings writes it through WriteSettingsBytes.
 * SettingsDefault stands in whenever there is no file or the tag does not match.
 */
#include "app/settings.h"

#include <cstdio>

#include "app/user_folder.h"
#include "core/files.h"

int32_t SettingsValue = 0;

namespace {

uint32_t ReadLittleEndian(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void WriteLittleEndian(uint32_t v, uint8_t* p) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

}  // namespace

std::string GetSettingsPath() {
    return GetUserDataFolder("Korrins") + "\\settings.stuff";
}

// Fewer than four bytes, or a tag that does not match, gives SettingsDefault. A tagged buffer
// shorter than SettingsFileBytes leaves value as it was.
void ReadSettingsBytes(const uint8_t* bytes, size_t size, int32_t& value) {
    if (size < 4 || ReadLittleEndian(bytes) != SettingsTag) {
        value = SettingsDefault;
        return;
    }
    if (size >= SettingsFileBytes) {
        value = (int32_t)ReadLittleEndian(bytes + 4);
    }
}

void WriteSettingsBytes(int32_t value, uint8_t out[SettingsFileBytes]) {
    WriteLittleEndian(SettingsTag, out);
    WriteLittleEndian((uint32_t)value, out + 4);
}

void LoadSettings() {
    FILE* f = OpenFile(GetSettingsPath(), "rb");
    if (!f) {
        SettingsValue = SettingsDefault;
        return;
    }
    uint8_t bytes[SettingsFileBytes];
    size_t n = fread(bytes, 1, sizeof(bytes), f);
    fclose(f);
    ReadSettingsBytes(bytes, n, SettingsValue);
}

void SaveSettings() {
    std::string path = GetSettingsPath();
    // Makes the folders on the way to the file first, so that a first save on a new machine can
    // write it.
    CreateDirectoryPath(path);
    uint8_t bytes[SettingsFileBytes];
    WriteSettingsBytes(SettingsValue, bytes);
    // A failed write leaves the old file whole, and is silent.
    WriteFileReplacing(path, bytes, sizeof(bytes), true);
}

void ResetSettings() {
    SettingsValue = SettingsDefault;
}
