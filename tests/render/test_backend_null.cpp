// The headless back-end: buffers and locks over CPU memory, textures from
// image files, shader programs and the 2D helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/matrix.h"
#include "render/backend.h"
#include "render/image.h"
#include "render/null/null_backend.h"
#include "render/resources.h"
#include "render/shader.h"
#include "test_mesh_util.h"

namespace {

// Tests run against the null back-end with files written under the "backend_test" folder that
// MeshFilesTest provides; Path and Write name and create files inside it.
class NullBackend : public MeshFilesTest {
protected:
    NullBackend() : MeshFilesTest("backend_test") {}

    // A 32-bit top-down BMP of the given words (0xAARRGGBB); its header names
    // an alpha mask unless alphaMask is 0.
    std::string WriteBmp(const std::string& name, int w, int h, const std::vector<uint32_t>& px,
                         uint32_t alphaMask = 0xFF000000u) {
        // The header is 122 bytes, the 14-byte BMP file header plus the 108-byte V4 info header,
        // so pixels start right after it and the pixel offset field is also 122.
        std::vector<uint8_t> b(122, 0);
        // Stores a 32-bit value little-endian, as every BMP header field is laid out.
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; i++)
                b[at + i] = uint8_t(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        // One colour plane and 32 bits per pixel; with the bit-field masks below, each pixel is
        // one word.
        b[26] = 1;
        b[28] = 32;
        // File size, pixel offset, V4 header with masks, size, bit fields,
        // then the red, green, blue and alpha masks.
        const uint32_t fields[][2] = {{2, uint32_t(122 + px.size() * 4)}, {10, 122}, {14, 108}, {18, uint32_t(w)},
                                      {22, uint32_t(-h)}, {30, 3}, {54, 0x00FF0000u}, {58, 0x0000FF00u},
                                      {62, 0x000000FFu}, {66, alphaMask}};
        // Height is written as -h, which BMP reads as rows stored top row first; compression 3
        // tells the reader to use the masks.
        for (const auto& f : fields)
            put32(f[0], f[1]);
        // Each pixel goes out little-endian, so a word 0xAARRGGBB lands as bytes B, G, R, A,
        // matching the blue, green, red and alpha masks.
        for (uint32_t p : px)
            for (int i = 0; i < 4; i++)
                b.push_back(uint8_t(p >> (8 * i)));
        WriteBytes(Path(name), b);
        return Path(name);
    }
};

TEST_F(NullBackend, VertexBufferLockGivesRealMemoryThatPersists) {
    CVertexBuffer vb;
    // Stride 12 times 4 vertices gives 48 bytes, which is why the test fills 48 bytes and later
    // reads byte 47.
    ASSERT_TRUE(CreateVertexBuffer(vb, 12, 4, {{VET_FLOAT3, VU_POSITION}}, false, true));
    {
        CVertexBufferLock lock(vb);
        ASSERT_NE(lock.data, nullptr);
        memset(lock.data, 0xAB, 48);
        // A buffer already mapped refuses a second lock and hands back null rather than a second
        // pointer.
        CVertexBufferLock second(vb);   // already mapped
        EXPECT_EQ(second.data, nullptr);
    }   // unlocked by the destructor
    CVertexBufferLock again(vb);
    ASSERT_NE(again.data, nullptr);
    // The 0xAB written under the first lock is still there after unlock and relock, so the null
    // back-end keeps its CPU memory between locks.
    EXPECT_EQ(static_cast<uint8_t*>(again.data)[47], 0xAB);
    again.Unlock();
    again.Unlock();   // idempotent
    EXPECT_EQ(again.data, nullptr);

    CVertexBuffer empty;
    // A handle with no record cannot be locked; the lock just reports null.
    CVertexBufferLock none(empty);
    EXPECT_EQ(none.data, nullptr);
}

TEST_F(NullBackend, BufferSizesAreCheckedNotTruncated) {
    CVertexBuffer vb;
    ASSERT_TRUE(CreateVertexBuffer(vb, 12, 4, VertexLayout(), false, true));
    int reports = ErrorReportCount();
    // 65536 times 65536 is 2^32 bytes, past what a 32-bit size holds; the call must refuse it, not
    // wrap to a small size.
    EXPECT_FALSE(CreateVertexBuffer(vb, 1 << 16, 1 << 16, VertexLayout(), false, true));
    // The handle held a good buffer before this call, so a refused create also releases what the
    // handle had.
    EXPECT_TRUE(vb.IsEmpty());   // a failed create leaves the handle empty
    EXPECT_FALSE(CreateVertexBuffer(vb, -12, 4, VertexLayout(), false, true));
    EXPECT_GT(ErrorReportCount(), reports);

    CIndexBuffer ib;
    // 65535 indices are accepted and 65536 refused, the limit where a 16-bit index count ends;
    // indices here are uint16_t.
    EXPECT_TRUE(CreateIndexBuffer(ib, 65535, false, true));
    EXPECT_FALSE(CreateIndexBuffer(ib, 65536, false, true));
    EXPECT_TRUE(ib.IsEmpty());
    EXPECT_FALSE(CreateIndexBuffer(ib, -3, false, true));
}

TEST_F(NullBackend, IndexLockAndDrawChecks) {
    CVertexBuffer vb;
    CIndexBuffer ib;
    ASSERT_TRUE(CreateVertexBuffer(vb, 12, 3, VertexLayout(), false, true));
    ASSERT_TRUE(CreateIndexBuffer(ib, 6, false, false));
    {
        CIndexBufferLock lock(ib);
        void* data = nullptr;
        ASSERT_TRUE(lock.GetData(data));
        EXPECT_TRUE(ib.GetRecord()->locked);
        uint16_t* idx = static_cast<uint16_t*>(data);
        // Only three vertices exist, so index 3 in the second triangle is out of range while the
        // first triangle is valid.
        const uint16_t tri[6] = {0, 1, 2, 2, 1, 3};   // the second triangle reaches past the buffer
        memcpy(idx, tri, sizeof(tri));
        BindVertexBuffer(vb);
        BindIndexBuffer(ib);
        // Drawing from an index buffer that is still mapped counts as a draw error, even though
        // the first triangle alone would be fine.
        DrawIndexedTriangles(1);   // still mapped
        EXPECT_EQ(NullRenderCounters().drawErrors, 1);
    }
    BindVertexBuffer(vb);
    BindIndexBuffer(ib);
    // After the lock's scope ends, one triangle reads indices 0, 1, 2 only, so it draws and the
    // error count stays 1.
    DrawIndexedTriangles(1);
    EXPECT_EQ(NullRenderCounters().drawErrors, 1);
    EXPECT_EQ(NullRenderCounters().indexedTriangles, 1);
    // Two triangles read index 3 as well, past the three vertices: the error count rises to 2.
    DrawIndexedTriangles(2);
    EXPECT_EQ(NullRenderCounters().drawErrors, 2);
    // Only one of these two non-indexed draws is refused, taking the error count from 2 to 3.
    DrawTriangles(0, 1);
    DrawTriangles(1, 1);
    EXPECT_EQ(NullRenderCounters().drawErrors, 3);
}

TEST_F(NullBackend, RebindIsSkippedUntilLockOrRelease) {
    CVertexBuffer a, b;
    ASSERT_TRUE(CreateVertexBuffer(a, 12, 3, VertexLayout(), false, true));
    BindVertexBuffer(a);
    // Binding the buffer already bound is skipped, so the bind counter stays at 1.
    BindVertexBuffer(a);
    EXPECT_EQ(NullRenderCounters().vertexBufferBinds, 1);
    { CVertexBufferLock lock(a); }
    // Locking the buffer clears the cached binding, so this bind does the work again and the
    // counter reaches 2.
    BindVertexBuffer(a);
    EXPECT_EQ(NullRenderCounters().vertexBufferBinds, 2);
    EXPECT_EQ(GetCurrentVertexBuffer(), a.GetRecord());

    // A new record may reuse the freed one's address: it must still be bound.
    a.DropRecord();
    // Dropping the bound record also clears the current binding, so a later record can never be
    // mistaken for it.
    EXPECT_EQ(GetCurrentVertexBuffer(), nullptr);
    ASSERT_TRUE(CreateVertexBuffer(b, 12, 3, VertexLayout(), false, true));
    BindVertexBuffer(b);
    // Even if b's record reuses the freed address, the counter rises to 3: the skip check cannot
    // match a freed record.
    EXPECT_EQ(NullRenderCounters().vertexBufferBinds, 3);

    CVertexBuffer empty;
    BindVertexBuffer(empty);   // leaves the previous binding
    EXPECT_EQ(GetCurrentVertexBuffer(), b.GetRecord());

    // Dropped and unbound while another handle keeps the record: the next
    // bind of that record does the work again.
    CVertexBuffer shared = b;
    // DropAndUnbind empties b and clears the current binding although shared still keeps the
    // record alive.
    CVertexBuffer::DropAndUnbind(b);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(GetCurrentVertexBuffer(), nullptr);
    // The binding was cleared, so binding shared's record counts as new work: counter 4.
    BindVertexBuffer(shared);
    EXPECT_EQ(NullRenderCounters().vertexBufferBinds, 4);
}

// Each array form gives the vertex its per-value form gives, the forms
// with fewer values filling the rest as OpenGL does.
TEST_F(NullBackend, ImmediateArrayFormsMatchTheValueForms) {
    const float c[4] = {1.0f, 0.5f, 0.0f, 0.25f}, t[4] = {0.1f, 0.2f, 0.3f, 0.4f}, p[4] = {1, 2, 3, 2};
    const float n[3] = {0, 0, 1};
    BeginPrimitive(PRIM_POINTS);
    SetVertexColour4(c);
    SetVertexNormal(n);
    SetVertexTexCoord4(t);
    // The fourth position component, 2, must survive in both forms.
    AddVertex4(p);
    SetVertexColour(c[0], c[1], c[2], c[3]);
    SetVertexNormal(0, 0, 1);
    SetVertexTexCoord(t[0], t[1], t[2], t[3]);
    AddVertex(p[0], p[1], p[2], p[3]);

    SetVertexColour3(c);
    SetVertexTexCoord3(t);
    AddVertex3(p);
    SetVertexColour(c[0], c[1], c[2]);
    SetVertexTexCoord(t[0], t[1], t[2]);
    AddVertex(p[0], p[1], p[2]);

    SetVertexTexCoord2(t);
    AddVertex2(p);
    SetVertexTexCoord(t[0], t[1]);
    AddVertex(p[0], p[1]);

    SetVertexTexCoord1(t);
    AddVertex2(p);
    SetVertexTexCoord(t[0]);
    AddVertex(p[0], p[1]);

    const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    // The bytes 11, 22, 33, 44 in memory order equal the little-endian word 0x44332211 given to
    // the word form below.
    SetVertexColourBytes(bytes);
    AddVertex2(p);
    SetVertexColour(0x44332211u);
    AddVertex2(p);
    EndPrimitive();
    const std::vector<NullVertex>& v = NullLastPrimitive().vertices;
    ASSERT_EQ(v.size(), 10u);
    // Ten vertices form five pairs; each array-form vertex is compared byte for byte with the
    // value-form one after it.
    for (size_t i = 0; i < v.size(); i += 2)
        EXPECT_EQ(memcmp(&v[i], &v[i + 1], sizeof(NullVertex)), 0) << "pair " << i / 2;
    // Colour (1, 0.5, 0, 0.25) packs as alpha, blue, green, red from high byte down: 0.25*255 =
    // 63.75 becomes 0x3F and 0.5*255 = 127.5 becomes 0x7F, so the fraction is dropped.
    EXPECT_EQ(v[0].colour, 0x3F007FFFu);
    // The three-value colour form gives alpha 1.0, hence 0xFF in the top byte.
    EXPECT_EQ(v[2].colour, 0xFF007FFFu);
    EXPECT_EQ(v[0].position[3], 2.0f);
    // Vertex 6 comes from the one-value texture coordinate form, whose second coordinate is filled
    // with 0.
    EXPECT_EQ(v[6].texCoord[1], 0.0f);
}

TEST_F(NullBackend, ImagesDecodeTopRowFirst) {
    std::vector<uint32_t> px = {0xFF112233u, 0x80445566u, 0x00778899u,
                                0xFFAABBCCu, 0xFFDDEEFFu, 0xFF000000u};
    CImage image;
    ASSERT_TRUE(image.LoadFromFile(WriteBmp("three.bmp", 3, 2, px)));
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    // Six pixels of four bytes are 24 bytes; they come back in the order written, top row first,
    // with alpha kept.
    EXPECT_EQ(memcmp(image.GetPixels(), px.data(), 24), 0);
    CImage copy;
    copy.CopyFrom(image);
    // The copy owns its own pixel buffer, not a pointer to the source's.
    EXPECT_NE(copy.GetPixels(), image.GetPixels());
    EXPECT_EQ(memcmp(copy.GetPixels(), px.data(), 24), 0);
    // Without an alpha mask the fourth byte is padding: every pixel opaque.
    ASSERT_TRUE(image.LoadFromFile(WriteBmp("opaque.bmp", 3, 2, px, 0)));
    // With alpha mask 0, 0x80445566 loads as 0xFF445566: the top byte is replaced by full alpha.
    EXPECT_EQ(image.GetPixels()[1], 0xFF445566u);
    EXPECT_EQ(image.GetPixels()[2], 0xFF778899u);
    EXPECT_FALSE(image.LoadFromFile(Path("missing.png")));
    // A failed load leaves the image with no pixels, not the previous ones.
    EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST_F(NullBackend, TextureLoadSharingColourKeyAndFailures) {
    std::vector<uint32_t> px(4 * 2, 0xFF000000u);
    // Every pixel is opaque black except pixel 1, which differs from black only in its blue byte.
    px[1] = 0xFF000001u;
    std::string file = WriteBmp("key.bmp", 4, 2, px);
    CTexture a, b, c;
    ASSERT_TRUE(LoadTexture(a, file, true, 1, false));
    {
        CTextureLock lock(a, false);
        void* data;
        int pitch, slice, bits, w, h, d;
        ASSERT_TRUE(lock.GetData(data, pitch, slice, bits, w, h, d));
        // Pitch 16 is four pixels of four bytes and slice 32 is two such rows.
        EXPECT_EQ(pitch, 16);
        EXPECT_EQ(slice, 32);
        // With colour keying on, the exact black pixel becomes 0 while the nearly black pixel 1
        // stays unchanged.
        EXPECT_EQ(static_cast<uint32_t*>(data)[0], 0u);
        EXPECT_EQ(static_cast<uint32_t*>(data)[1], 0xFF000001u);
    }
    TextureRecord* record = a.GetRecord();
    // Loading the file the handle already holds does nothing, so the reference count stays 1.
    EXPECT_TRUE(LoadTexture(a, file, true, 1, false));   // same handle, same file: nothing
    EXPECT_EQ(record->refCount, 1);
    std::string upper = file;
    for (char& ch : upper)
        ch = char(toupper((unsigned char)ch));
    // Shared through the registry before any file is opened.
    EXPECT_TRUE(LoadTexture(b, upper, true, 1, false));
    EXPECT_EQ(b.GetRecord(), record);
    EXPECT_EQ(record->refCount, 2);
    // This load asks for no colour key but still receives the keyed record, since the registry
    // matches by name and kind.
    EXPECT_TRUE(LoadTexture(c, file, false, 1, false));
    EXPECT_EQ(c.GetRecord(), record);   // the first load decides for later ones
    CTexture d;
    // Kind 0 is refused and the handle is left empty.
    EXPECT_FALSE(LoadTexture(d, file, false, 0, false));   // kind 0
    EXPECT_TRUE(d.IsEmpty());
    // The same file as a bump map is a texture of its own, shared by bump maps.
    CTexture bump, bump2;
    ASSERT_TRUE(LoadTexture(bump, file, false, 5, false));
    EXPECT_NE(bump.GetRecord(), record);
    EXPECT_EQ(bump.GetRecord()->kind, 5);
    EXPECT_TRUE(LoadTexture(bump2, upper, false, 5, false));
    EXPECT_EQ(bump2.GetRecord(), bump.GetRecord());
    // Asking bump2 for kind 1 moves it from the bump-map record to the shared colour-map record.
    EXPECT_TRUE(LoadTexture(bump2, file, false, 1, false));   // held as a bump map: loads the colour map
    EXPECT_EQ(bump2.GetRecord(), record);

    int reports = ErrorReportCount();
    EXPECT_FALSE(LoadTexture(c, Path("missing.png"), false, 1, false));
    EXPECT_FALSE(LoadTexture(c, Write("junk.png", "not an image"), false, 1, false));
    // 100 by 100 is not a power of two, so this file decodes but is refused; each of the three
    // failures adds one report.
    EXPECT_FALSE(LoadTexture(c, WriteBmp("odd.bmp", 100, 100, std::vector<uint32_t>(10000)), false, 1, false));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(ErrorReportCount(), reports + 3);

    // 256 by 128 loads: sides need not match as long as each is a power of two.
    ASSERT_TRUE(LoadTexture(c, WriteBmp("wide.bmp", 256, 128, std::vector<uint32_t>(256 * 128)), false, 1, false));
    EXPECT_EQ(c.GetWidth(), 256);
    EXPECT_EQ(c.GetHeight(), 128);
}

TEST_F(NullBackend, ClampedAndVolumeTextures) {
    CTexture t;
    std::string slice = WriteBmp("s.bmp", 2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(LoadTextureClamped(t, slice));
    // A clamped texture does not repeat on axes 0 and 1, while axis 2 still reports repeating.
    EXPECT_FALSE(NullTextureRepeats(t, 0));
    EXPECT_FALSE(NullTextureRepeats(t, 1));
    EXPECT_TRUE(NullTextureRepeats(t, 2));

    WriteBmp("big.bmp", 4, 4, std::vector<uint32_t>(16));
    CTexture v;
    ASSERT_TRUE(LoadTexture(v, Write("four.t3d", "s.bmp\ns.bmp\ns.bmp\ns.bmp\n"), false, 1, false));
    EXPECT_EQ(v.GetDepth(), 4);
    {
        CTextureLock lock(v, false);
        void* data;
        int pitch, size, bits, w, h, d;
        ASSERT_TRUE(lock.GetData(data, pitch, size, bits, w, h, d));
        // Four 2 by 2 slices hold four texels each; index 3*4+3 is the last texel of slice 3,
        // which the file gave as 4.
        EXPECT_EQ(static_cast<uint32_t*>(data)[3 * 4 + 3], 4u);   // last texel of the last slice
    }
    CTexture one;
    // The list stops at the blank line, so the missing ignored.bmp is never read and the depth is
    // 1.
    ASSERT_TRUE(LoadTexture(one, Write("one.t3d", "s.bmp\n\nignored.bmp\n"), false, 1, false));
    EXPECT_EQ(one.GetDepth(), 1);
    // Slices lie beside their list, also when it is named with '/'.
    ASSERT_TRUE(LoadTexture(one, folder + "/four.t3d", false, 1, false));
    EXPECT_EQ(one.GetDepth(), 4);
    // Three slices are refused because a volume's depth must be a power of two, and the handle
    // ends up empty.
    EXPECT_FALSE(LoadTexture(v, Write("three.t3d", "s.bmp\ns.bmp\ns.bmp\n"), false, 1, false));
    EXPECT_TRUE(v.IsEmpty());
    // Slices of different sizes, 2 by 2 and 4 by 4, cannot make one volume.
    EXPECT_FALSE(LoadTexture(v, Write("mixed.t3d", "s.bmp\nbig.bmp\n"), false, 1, false));
    EXPECT_FALSE(LoadTexture(v, Path("four.t3d"), true, 1, false));   // colour-keyed slices
    EXPECT_FALSE(LoadTexture(v, Write("empty.t3d", "\n"), false, 1, false));
    EXPECT_TRUE(v.IsEmpty());
}

// Slices are named from their list's folder and never outside it, and a
// list holds at most 256 of them; a refused list names itself and the line.
TEST_F(NullBackend, SliceListsStayInTheirFolderAndAreBounded) {
    WriteBmp("s.bmp", 2, 2, {1, 2, 3, 4});
    std::filesystem::create_directories(NativePath(Path("sub")));
    WriteBmp("sub\\s.bmp", 2, 2, {5, 6, 7, 8});
    CTexture v;
    // A slice in a subfolder and one named with a leading "./" both stay inside the list's folder
    // and load.
    ASSERT_TRUE(LoadTexture(v, Write("below.t3d", "sub\\s.bmp\n./s.bmp\n"), false, 1, false));
    EXPECT_EQ(v.GetDepth(), 2);

    std::string deepest, deeper = "missing.bmp\n";
    for (int i = 0; i < 256; i++)
        deepest += "s.bmp\n";
    // Prefixing missing.bmp makes 257 lines, so the count is refused before the missing first
    // slice could fail.
    deeper += deepest;
    struct Refused {
        std::string list, report;
    } refused[] = {
        {"s.bmp\n..\\" + folder + "\\s.bmp\n", "line 2: slice ..\\" + folder + "\\s.bmp lies outside the list's folder"},
        {"C:\\s.bmp\ns.bmp\n", "line 1: slice C:\\s.bmp lies outside the list's folder"},
        {"s.bmp\n/s.bmp\n", "line 2: slice /s.bmp lies outside the list's folder"},
        // Counted before anything is decoded: the first slice is missing.
        {deeper, "line 257: more than 256 slices"},
        {"s.bmp\nmissing.bmp\n", "line 2: could not decode slice missing.bmp"},
        {"s.bmp\ns.bmp\ns.bmp\n", ": 3 slices; a volume takes a power of two"},
    };
    int n = 0;
    for (const Refused& r : refused) {
        std::string list = Write("refused" + std::to_string(n++) + ".t3d", r.list);
        int reports = ErrorReportCount();
        // Each list is loaded twice but reported once: a refused list is remembered and not
        // retried.
        for (int load = 0; load < 2; load++)
            EXPECT_FALSE(LoadTexture(v, list, false, 1, false)) << r.report;
        EXPECT_TRUE(v.IsEmpty()) << r.report;
        EXPECT_EQ(ErrorReportCount(), reports + 1) << r.report;   // once a start
        // The report is the function name, the list path, and the reason; reasons starting with
        // ':' follow the path with no space.
        EXPECT_EQ(LastErrorReport(), "Error: LoadVolumeTexture()-" + list +
                                         (r.report[0] == ':' ? "" : " ") + r.report);
    }
    // Exactly 256 slices is within the bound and gives a depth of 256.
    ASSERT_TRUE(LoadTexture(v, Write("deepest.t3d", deepest), false, 1, false));
    EXPECT_EQ(v.GetDepth(), 256);
}

TEST_F(NullBackend, CreateTextureSizesAndLocks) {
    CTexture t;
    // Width 100 is not a power of two; kind 3 on the next line is refused too.
    EXPECT_FALSE(CreateTexture(t, 100, 64, 1, false));
    EXPECT_FALSE(CreateTexture(t, 64, 64, 3, false));
    // 2^30 by 2^30 overflows any size computation and must be refused.
    EXPECT_FALSE(CreateTexture(t, 1 << 30, 1 << 30, 1, false));
    ASSERT_TRUE(CreateTexture(t, 8, 4, 1, true));
    // A created texture has no file name, so it is never matched by a later load of a file.
    EXPECT_TRUE(t.GetRecord()->fileName.empty());
    CTextureLock lock(t, true);
    lock.Unlock();
    lock.Unlock();   // a second unlock is harmless
    void* data;
    int p, s, b, w, h, d;
    // After unlock, GetData fails and sets the pointer to null.
    EXPECT_FALSE(lock.GetData(data, p, s, b, w, h, d));
    EXPECT_EQ(data, nullptr);
}

TEST_F(NullBackend, HelpersDrawWhatTheyShould) {
    CTexture empty;
    NullResetCounters();
    // An empty texture has no size, so the sprite and texture helpers emit no primitive.
    DrawSprite(empty, 10, 10, 0, 1, 1);   // no size to draw: nothing
    DrawTexture(empty, 10, 10, 1);
    EXPECT_EQ(NullRenderCounters().primitives, 0);

    CTexture t;
    ASSERT_TRUE(CreateTexture(t, 64, 32, 1, false));
    SetRenderSwitch(RS_DEPTH_TEST, true);
    DrawSprite(t, 100, 100, 0, 1, -0.5f);
    const NullPrimitive& p = NullLastPrimitive();
    ASSERT_EQ(p.vertices.size(), 4u);
    EXPECT_EQ(p.type, PRIM_TRIANGLE_FAN);
    // The 64 by 32 sprite is centred at (100, 100): left edge 100 - 32 = 68 and lower edge 100 +
    // 16 = 116.
    EXPECT_EQ(p.vertices[0].position[0], 68);
    EXPECT_EQ(p.vertices[2].position[1], 116);
    EXPECT_EQ(p.vertices[2].texCoord[0], 1);
    // With -0.5 as the last argument the vertex alpha comes out 0 while the colour stays white.
    EXPECT_EQ(p.vertices[0].colour, 0x00FFFFFFu);
    EXPECT_EQ(NullBoundTexture(0), t.GetRecord());
    // The helper leaves the depth test switch as the caller set it.
    EXPECT_TRUE(GetRenderSwitch(RS_DEPTH_TEST));

    DrawShadedRect(0, 0, 10, 20, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu);
    ASSERT_EQ(NullLastPrimitive().vertices.size(), 6u);
    // The first vertex is the fan centre, the average of the four corners: each channel is
    // (255+255)/4 = 127.5, stored as 0x7F.
    EXPECT_EQ(NullLastPrimitive().vertices[0].colour, 0xFF7F7F7Fu);
    EXPECT_EQ(NullLastPrimitive().vertices[3].colour, 0xFFFFFFFFu);   // bottom-right
    // The sixth vertex returns to the first corner at x = 0, closing the fan.
    EXPECT_EQ(NullLastPrimitive().vertices[5].position[0], 0);
    // An untextured helper unbinds texture unit 0.
    EXPECT_EQ(NullBoundTexture(0), nullptr);

    SetRenderSwitch(RS_DEPTH_TEST, false);
    DrawLine2D(0, 0, 1, 5, 5, 2);
    EXPECT_FALSE(GetRenderSwitch(RS_DEPTH_TEST));
    SetCullMode(CULL_COUNTER_CLOCKWISE);
    DrawTexturedRect(0, 0, 8, 8, t, 1);
    // The textured rectangle restores the cull mode the caller set.
    EXPECT_EQ(GetCullMode(), CULL_COUNTER_CLOCKWISE);

    // Releasing the bound texture leaves no stale binding.
    t.DropRecord();
    // Dropping the record of a bound texture also clears that binding.
    EXPECT_EQ(NullBoundTexture(0), nullptr);
}

TEST_F(NullBackend, ShaderProgramsLoadKeepUniformsAndLetGo) {
    std::string base = Path("tint");
    Write("tint.glsl_v", "uniform vec4 tint;\nvoid main() { gl_Position = ViewProjectionMatrix * (gl_Vertex * ModelMatrix); }\n");
    Write("tint.glsl_f", "void main() { gl_FragColor = vec4(1.0); }\n");
    {
        CShaderProgram vertexOnly;
        // An empty fragment name loads the vertex shader alone and still counts as loaded.
        vertexOnly.Load(base, "");
        EXPECT_TRUE(vertexOnly.IsLoaded());
    }
    CShaderProgram missing;
    missing.Load(base, Path("nothing"));
    EXPECT_FALSE(missing.IsLoaded());
    // With both names empty there is nothing to load, so the program stays unloaded.
    missing.Load("", "");
    EXPECT_FALSE(missing.IsLoaded());

    auto program = std::make_unique<CShaderProgram>();
    program->Load(base, base);
    ASSERT_TRUE(program->IsLoaded());
    program->Bind();
    const float tint[4] = {1, 0.5f, 0.25f, 1};
    program->SetVector4("tint", tint);
    program->SetVector4("unused", tint);
    // A uniform not declared in the source has location -1, and setting it stores nothing.
    EXPECT_EQ(program->GetUniformLocation("unused"), -1);
    ASSERT_NE(NullUniformValue(*program, "tint"), nullptr);
    EXPECT_EQ((*NullUniformValue(*program, "tint"))[2], 0.25f);
    EXPECT_EQ(NullUniformValue(*program, "unused"), nullptr);

    Matrix4 world;
    Matrix4Identity(world);
    world.m[3] = 5;
    SetWorldMatrix(world);
    SetStandardMatrices();
    ASSERT_NE(NullUniformValue(*program, "ModelMatrix"), nullptr);
    // The world matrix reaches ModelMatrix unchanged, so m[3] = 5 is read back at index 3.
    EXPECT_EQ((*NullUniformValue(*program, "ModelMatrix"))[3], 5.0f);   // row-major, as given

    // Destroying the bound program forgets it: later matrices go nowhere.
    program.reset();
    EXPECT_EQ(GetCurrentShaderProgram(), nullptr);
    // With no current program, the matrices are set nowhere and the call must not touch the freed
    // one.
    SetStandardMatrices();

    NullSetShadersAvailable(false);
    CShaderProgram off;
    off.Load(base, base);
    // With shaders unavailable, loading fails and every uniform location is -1.
    EXPECT_FALSE(off.IsLoaded());
    EXPECT_EQ(off.GetUniformLocation("tint"), -1);
    // Shaders are switched back on so later tests start from the default.
    NullSetShadersAvailable(true);
}

}  // namespace
