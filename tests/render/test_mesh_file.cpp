// Mesh file text: grammar, bone linking and its failures, hostile counts and
// indices, and cut files.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/error.h"
#include "render/mesh_file.h"
#include "render/node.h"
#include "test_mesh_util.h"

namespace {

const char* TriangleMesh =
    "Mesh {\n"
    "  Name { tri }\n"
    "  Chunk {\n"
    "    Vertices { PNC 3\n"
    "      0 0 0  0 0 1  1 0 0 1\n"
    "      1 0 0  0 0 1  0 1 0 1\n"
    "      0 1 0  0 0 1  0 0 1 1 }\n"
    "    Indices { 3 0 1 2 }\n"
    "  }\n"
    "}\n";

// Each test's files live under the folder meshes_test_file; root holds the last parsed tree so the
// checks can read it, and it is deleted at the next Parse and at teardown.
class MeshFile : public MeshFilesTest {
protected:
    MeshFile() : MeshFilesTest("meshes_test_file") {}

    // Parses text without a cache; the root (or null) is kept for the test.
    bool Parse(const std::string& text) {
        // The previous tree is freed before parsing again, so Parse can be called in a loop (as
        // the cut-text test does) without leaking.
        delete root;
        root = nullptr;
        std::istringstream in(text);
        MeshTokenReader reader(in);
        MeshLoadResult result;
        // The path Path("model.mbm") is never opened here; texture names are resolved against its
        // folder, and refusal reports name it.
        bool ok = ParseMeshGroups(reader, Path("model.mbm"), false, result);
        root = result.root;
        // A failed parse must leave no partial tree behind: any nodes built before the failure are
        // the parser's to free.
        if (!ok) {
            EXPECT_EQ(root, nullptr);
        }
        return ok;
    }
    void TearDown() override {
        delete root;
        MeshFilesTest::TearDown();
    }
    // Callers must have a root whose mesh record holds more than i chunks.
    MeshChunk& Chunk(int i = 0) { return root->mesh.GetRecord()->chunks[(size_t)i]; }

    CNode* root = nullptr;
};

TEST_F(MeshFile, TokenReaderHoldsPeekedTokens) {
    std::istringstream in("a { b }");
    MeshTokenReader r(in);
    // PeekBrace looks ahead without consuming, so "a" is still read next.
    EXPECT_FALSE(r.PeekBrace());
    EXPECT_EQ(r.ReadToken(), "a");
    EXPECT_TRUE(r.PeekBrace());
    EXPECT_TRUE(r.SkipToken());
    EXPECT_EQ(r.ReadToken(), "b");
    EXPECT_TRUE(r.PeekBrace());
    EXPECT_FALSE(r.AtEnd());   // the last token is held, though the stream is done
    EXPECT_EQ(r.ReadToken(), "}");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.ReadToken(), "");

    // The outer block is never closed, so SkipBlock runs out of input, returns false and sets the
    // reader's error flag.
    std::istringstream cut("x { a { b }");
    MeshTokenReader c(cut);
    EXPECT_FALSE(c.SkipBlock());
    EXPECT_TRUE(c.error);
}

TEST_F(MeshFile, BoneTreeMeshesAndTransforms) {
    // Bones may name children before those children's groups appear; child order follows the Child
    // entries, not the order of the Bone groups, and Extra and Unknown groups with nested braces
    // are skipped whole.
    ASSERT_TRUE(Parse(std::string(TriangleMesh) +
                      "Bone { Name { Hip } Mesh { tri } Child { LLeg } Child { RLeg }\n"
                      "  ConnectPos { 1 2 3 } ConnectRot { 0 1 0 -1 0 0 0 0 1 } Extra { 9 { 9 } } }\n"
                      "Bone { Name { RLeg } Mesh { tri } }\n"
                      "Bone { Name { LLeg } }\n"
                      "Unknown { anything { nested } }\n"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Hip");
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children.front()->name, "LLeg");
    EXPECT_EQ(root->children.back()->name, "RLeg");
    EXPECT_EQ(root->children.back()->mesh.GetRecord(), root->mesh.GetRecord());   // shared
    // LLeg names no mesh, so it gets an empty mesh with no chunks.
    EXPECT_EQ(root->children.front()->mesh.GetChunkCount(), 0);
    EXPECT_FLOAT_EQ(root->position.z, 3);
    // The rows are stored transposed: first row (0, -1, 0).
    EXPECT_FLOAT_EQ(root->rotation.m[0], 0);
    EXPECT_FLOAT_EQ(root->rotation.m[1], -1);
    EXPECT_FLOAT_EQ(root->rotation.m[3], 1);
    EXPECT_FLOAT_EQ(root->bindRotation.m[1], -1);

    // PNC vertices are 12 bytes of position, 12 of normal and a 4-byte packed colour: 28 in all.
    MeshChunk& c = Chunk();
    EXPECT_EQ(c.vertexBuffer.GetVertexSize(), 28);
    std::vector<uint8_t> v = VertexBytes(c.vertexBuffer);
    uint32_t colour;
    // The second vertex's colour starts at 28 + 24. Its text colour 0 1 0 1 (green, opaque) packs
    // to 0xFF00FF00: alpha in the top byte, then red 00, green FF, blue 00.
    memcpy(&colour, &v[28 + 24], 4);
    EXPECT_EQ(colour, 0xFF00FF00u);
    EXPECT_EQ(IndexValues(c.indexBuffer), (std::vector<uint16_t>{0, 1, 2}));
    // Collision geometry takes one position per vertex of the chunk.
    EXPECT_EQ(root->mesh.GetRecord()->collisionPositions.size(), 3u);
}

TEST_F(MeshFile, TexturesByKeywordAndSlot) {
    WritePng("skin.png", 4, 4);
    WritePng("bump.png", 4, 4);
    ASSERT_TRUE(Parse("Mesh { Name { m } Chunk { TextureB { 0 bump.png } TextureC { 1 skin.png } }\n"
                      "  Chunk { TextureC { 2 skin.png } } }\n"
                      "Bone { Name { b } Mesh { m } }"));
    // The slot number picks the place, not the keyword: slot 0 fills the colour texture even under
    // TextureB, slot 1 the bump texture even under TextureC.
    EXPECT_EQ(Chunk(0).colourTexture.GetRecord()->fileName, Path("bump.png"));
    EXPECT_EQ(Chunk(0).bumpTexture.GetRecord()->fileName, Path("skin.png"));
    // Slot 2 is neither place, so the second chunk gets no texture.
    EXPECT_TRUE(Chunk(1).colourTexture.IsEmpty());
    EXPECT_TRUE(Chunk(1).bumpTexture.IsEmpty());

    // A name that climbs out of the model's folder is refused, even one
    // that comes back into it.
    ASSERT_TRUE(Parse("Mesh { Name { m } Chunk { TextureC { 0 ..\\" + folder + "\\skin.png } } }\n"
                      "Bone { Name { b } Mesh { m } }"));
    EXPECT_TRUE(Chunk(0).colourTexture.IsEmpty());
    EXPECT_NE(LastErrorReport().find("skin.png in " + Path("model.mbm") +
                                     " lies outside the model's folder, not loaded"),
              std::string::npos) << LastErrorReport();
}

TEST_F(MeshFile, LinkFailuresFailCleanly) {
    // Each text must fail: an unknown child, a child with two parents, two roots, loops of two and
    // three bones, a self-child, an unnamed mesh and an unknown mesh name.
    const char* bad[] = {
        "Bone { Name { a } Child { nobody } }",
        "Bone { Name { a } Child { c } } Bone { Name { b } Child { c } } Bone { Name { c } }",
        "Bone { Name { a } } Bone { Name { b } }",                              // two roots
        "Bone { Name { a } Child { b } } Bone { Name { b } Child { a } }",      // a loop
        "Bone { Name { a } Child { b } } Bone { Name { b } Child { c } } Bone { Name { c } Child { a } }",
        "Bone { Name { a } Child { a } }",                                      // itself
        "Mesh { Chunk { } } Bone { Name { a } }",                               // mesh without a name
        "Bone { Name { a } Mesh { nothing } }",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Parse(text)) << text;

    // Meshes without any bone: a null root, not a failure.
    EXPECT_TRUE(Parse(TriangleMesh));
    EXPECT_EQ(root, nullptr);
}

TEST_F(MeshFile, DeepChainsAreRefused) {
    std::string ok, tooDeep;
    // With MaxNodeDepth of 4, ok is b0 to b2 with children plus leaf b3 (4 levels), while tooDeep
    // is b0 to b4 with children plus leaf b5 (6 levels).
    for (int i = 0; i < MaxNodeDepth + 1; i++) {
        std::string bone = "Bone { Name { b" + std::to_string(i) + " } Child { b" + std::to_string(i + 1) + " } }\n";
        if (i < MaxNodeDepth - 1)
            ok += bone;
        tooDeep += bone;
    }
    ok += "Bone { Name { b" + std::to_string(MaxNodeDepth - 1) + " } }";
    tooDeep += "Bone { Name { b" + std::to_string(MaxNodeDepth + 1) + " } }";
    ASSERT_TRUE(Parse(ok));
    // The deepest allowed chain still walks: world matrix, copy and delete.
    CNode* leaf = root;
    while (!leaf->children.empty())
        leaf = leaf->children.front();
    root->SetPosition(Vector3{1, 0, 0});
    // The root's x shift of 1 reaches the leaf's world matrix at m[3] through every level of the
    // chain.
    EXPECT_FLOAT_EQ(leaf->GetWorldMatrix().m[3], 1);
    // Copying and deleting the copy each walk the full depth of the tree.
    delete new CNode(*root);
    EXPECT_FALSE(Parse(tooDeep));
}

TEST_F(MeshFile, HostileCountsAndIndicesLoseTheirBuffer) {
    struct Case {
        const char* chunk;
        bool vertices, indices;
    } cases[] = {
        {"Vertices { PNT2 1 0 0 0 0 0 1 0 0 } Indices { 70000 0 0 0 }", true, false},
        {"Vertices { PNT2 1 0 0 0 0 0 1 0 0 } Indices { -3 0 0 0 }", true, false},
        {"Vertices { PNT2 1 0 0 0 0 0 1 0 0 } Indices { 3 0 0 65536 }", true, false},
        {"Vertices { PNT2 1 0 0 0 0 0 1 0 0 } Indices { 3 0 0 1 }", true, false},   // past the vertices
        {"Vertices { XYZ 1 0 0 0 } Indices { 3 0 0 0 }", false, false},
        {"Vertices { PNT2 99999999999 0 0 0 } Indices { 3 0 0 0 }", false, false},
        {"Vertices { PNT2 1 0 0 0 0 0 1 0 0 } Indices { 3 0 0 0 }", true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Parse(std::string("Mesh { Name { m } Chunk { ") + c.chunk + " } }\n"
                          "Bone { Name { b } Mesh { m } }")) << c.chunk;
        // Bad index counts or values drop only the index buffer; an unknown layout or an enormous
        // vertex count drops the vertex buffer too, and the indices with it.
        EXPECT_EQ(!Chunk().vertexBuffer.IsEmpty(), c.vertices) << c.chunk;
        EXPECT_EQ(!Chunk().indexBuffer.IsEmpty(), c.indices) << c.chunk;
        root->mesh.Draw();
    }
    EXPECT_EQ(NullRenderCounters().drawErrors, 0);
}

TEST_F(MeshFile, MalformedAndCutTextFailsWithoutHanging) {
    // A stray closing brace and extra closing braces after a chunk are both malformed.
    EXPECT_FALSE(Parse("}"));
    EXPECT_FALSE(Parse("Mesh { Name { m } Chunk { Oops } } } }"));
    std::string text = std::string("RandomID { 3 }\n") + TriangleMesh +
                       "Bone { Name { Hip } Mesh { tri } Child { Leg } ConnectPos { 1 2 3 } }\n"
                       "Bone { Name { Leg } ConnectRot { 1 0 0 0 1 0 0 0 1 } }\n";
    // Every prefix, including the empty one, must return rather than hang.
    for (size_t cut = 0; cut < text.size(); cut++) {
        std::string part = text.substr(0, cut);
        bool ok = Parse(part);
        // A cut may only succeed where a group has just been closed.
        if (ok) {
            // Trailing spaces and newlines are ignored; an all-blank prefix gives npos and counts
            // as acceptable.
            size_t end = part.find_last_not_of(" \n");
            EXPECT_TRUE(end == std::string::npos || part[end] == '}') << cut;
        }
    }
    ASSERT_TRUE(Parse(text));
    EXPECT_EQ(root->name, "Hip");
}

TEST_F(MeshFile, MissingFileFails) {
    MeshLoadResult result;
    // A file that cannot be opened yields false and leaves no root.
    EXPECT_FALSE(LoadMeshFile(Path("none.mbm"), false, result, true));
    EXPECT_EQ(result.root, nullptr);
}

}  // namespace
