/*
 * Writes and reads the binary mesh cache. Byte writers append little-endian fields to a vector,
 * and ByteReader reads them back with bounds checks. CMesh::Serialize and Deserialize turn a
 * mesh's drawable chunks and collision data into one mesh record and back. BuildMeshCacheBytes
 * walks the node tree children first, putting a mesh record before each node record.
 * ReadMeshCacheRecords rebuilds the tree by taking, for each child name a node lists, the oldest
 * unattached node of that name, and frees every node it made when it fails.
 */
#include "render/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/error.h"
#include "core/files.h"
#include "core/random.h"
#include "core/strings.h"
#include "render/backend.h"
#include "render/mesh.h"
#include "render/node.h"

// ---- fields ------------------------------------------------------------------

void WriteU8(std::vector<uint8_t>& out, unsigned v) {
    out.push_back((uint8_t)v);
}

// Low byte first; only the low 16 bits of v are kept, so 70000 is written as 4464.
void WriteU16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void WriteI32(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(u >> (8 * i)));
}

// The float's bit pattern travels as an int32, so the value comes back exactly.
void WriteF32(std::vector<uint8_t>& out, float v) {
    int32_t i;
    memcpy(&i, &v, 4);
    WriteI32(out, i);
}

// Over 255 bytes nothing is appended, so a failure leaves out unchanged.
bool WriteString(std::vector<uint8_t>& out, const std::string& s) {
    if (s.size() > 255)
        return false;
    out.push_back((uint8_t)s.size());
    out.insert(out.end(), s.begin(), s.end());
    return true;
}

bool ByteReader::Take(void* out, size_t n) {
    // Comparing n with size - pos cannot overflow as pos + n could, and pos never passes size, so
    // the subtraction does not wrap. Once ok is false every later read fails, so a caller may read
    // a whole record and check ok once.
    if (!ok || n > size - pos) {
        ok = false;
        // Zero-filled so U16, I32 and F32 return 0 after a failed read.
        memset(out, 0, n);
        return false;
    }
    memcpy(out, bytes + pos, n);
    pos += n;
    return true;
}

unsigned ByteReader::U8() {
    uint8_t b[1];
    Take(b, 1);
    return b[0];
}

unsigned ByteReader::U16() {
    uint8_t b[2];
    Take(b, 2);
    return (unsigned)b[0] | ((unsigned)b[1] << 8);
}

int32_t ByteReader::I32() {
    uint8_t b[4];
    Take(b, 4);
    return (int32_t)((uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) |
                     ((uint32_t)b[3] << 24));
}

float ByteReader::F32() {
    int32_t i = I32();
    float f;
    memcpy(&f, &i, 4);
    return f;
}

std::string ByteReader::String() {
    // A length byte then that many bytes; when they run past the end the result is empty and ok is
    // false.
    unsigned n = U8();
    const uint8_t* p = Span(n);
    return p ? std::string((const char*)p, n) : std::string();
}

const uint8_t* ByteReader::Span(size_t n) {
    if (!ok || n > size - pos) {
        ok = false;
        return nullptr;
    }
    const uint8_t* p = bytes + pos;
    pos += n;
    return p;
}

// ---- mesh record ----------------------------------------------------------------

// "TextureC" in slot 0 and "TextureB" in slot 1 load the kinds the reader
// gives back.
bool MeshCacheKeepsTexture(const CTexture& t, int kind) {
    // A chunk without a texture has no record and is kept; a texture is kept only when its kind
    // matches its slot and it has a file name to reload by.
    const TextureRecord* r = t.GetRecord();
    return !r || (r->kind == kind && !r->fileName.empty());
}

bool CMesh::Serialize(std::vector<uint8_t>& out) const {
    // Record layout: name, chunk count, then per chunk the two texture names, layout, vertices and
    // indices, then the collision positions and indices.
    if (!record || !WriteString(out, record->name))
        return false;
    // Chunks without both buffers draw nothing and are left out.
    std::vector<MeshChunk*> drawable;
    for (MeshChunk& c : record->chunks) {
        if (!c.vertexBuffer.IsEmpty() && !c.indexBuffer.IsEmpty())
            drawable.push_back(&c);
    }
    // A mesh with no drawable chunk is refused, which fails the whole file.
    if (drawable.empty()) {
        WriteU8(out, 0);
        return false;
    }
    if (drawable.size() > 255)
        return false;
    WriteU8(out, (unsigned)drawable.size());
    for (MeshChunk* c : drawable) {
        // Any other texture would come back as another one: not cached.
        if (!MeshCacheKeepsTexture(c->colourTexture, MeshCacheColourKind) ||
            !MeshCacheKeepsTexture(c->bumpTexture, MeshCacheBumpKind))
            return false;
        const TextureRecord* colour = c->colourTexture.GetRecord();
        const TextureRecord* bump = c->bumpTexture.GetRecord();
        if (!WriteString(out, colour ? colour->fileName : std::string()) ||
            !WriteString(out, bump ? bump->fileName : std::string()))
            return false;
        const VertexBufferRecord& vb = *c->vertexBuffer.GetRecord();
        // The layout is stored as 8 bytes per element in one byte, so at most 31 elements (248
        // bytes) fit; counts beyond their U16 and U8 fields refuse the mesh instead of being cut.
        if (vb.layout.size() * 8 > 255 || vb.vertexCount > 65535 || vb.vertexSize > 255)
            return false;
        WriteU8(out, (unsigned)vb.layout.size() * 8);
        for (const VertexElement& e : vb.layout) {
            WriteI32(out, e.type);
            WriteI32(out, e.usage);
        }
        WriteU16(out, (unsigned)vb.vertexCount);
        WriteU8(out, (unsigned)vb.vertexSize);
        {
            CVertexBufferLock lock(c->vertexBuffer);
            if (!lock.data)
                return false;
            // The cache keeps the game's packed colours whatever the device holds.
            const uint8_t* v = (const uint8_t*)lock.data;
            // Colours are converted in the copy just appended to out, from offset start, so the
            // buffer itself is left as it is.
            size_t start = out.size();
            out.insert(out.end(), v, v + (size_t)vb.vertexCount * vb.vertexSize);
            ConvertVertexColours(out.data() + start, vb.vertexCount, vb.vertexSize, vb.layout, ToDeviceColour);
        }
        int indexCount = c->indexBuffer.GetIndexCount();
        if (indexCount > 65535)
            return false;
        WriteU16(out, (unsigned)indexCount);
        CIndexBufferLock lock(c->indexBuffer);
        void* data = nullptr;
        if (!lock.GetData(data))
            return false;
        const uint16_t* in = (const uint16_t*)data;
        // Each index is rewritten little-endian, whatever the machine's byte order.
        for (int i = 0; i < indexCount; i++)
            WriteU16(out, in[i]);
    }
    // Collision counts share the U16 limit of 65535.
    if (record->collisionPositions.size() > 65535 || record->collisionIndices.size() > 65535)
        return false;
    WriteU16(out, (unsigned)record->collisionPositions.size());
    for (const Vector3& p : record->collisionPositions) {
        WriteF32(out, p.x);
        WriteF32(out, p.y);
        WriteF32(out, p.z);
    }
    WriteU16(out, (unsigned)record->collisionIndices.size());
    for (uint16_t i : record->collisionIndices)
        WriteU16(out, i);
    return true;
}

namespace {

// One chunk as read: names and layout are copied, but vertices and indices point into the caller's
// bytes, which must outlive MakeChunk.
struct ChunkBytes {
    std::string colour, bump;
    VertexLayout layout;
    unsigned vertexCount = 0, vertexSize = 0, indexCount = 0;
    const uint8_t* vertices = nullptr;
    const uint8_t* indices = nullptr;
};

// Reads and checks one chunk; nothing is made yet.
bool ReadChunk(ByteReader& in, ChunkBytes& c) {
    c.colour = in.String();
    c.bump = in.String();
    // Texture names are opened as they stand: none may leave the game's folder.
    for (const std::string* name : {&c.colour, &c.bump}) {
        if (!name->empty() && !IsPathBelowFolder(*name))
            return false;
    }
    // The layout length must be a whole number of 8-byte elements: 16 is two elements, 12 is
    // refused.
    unsigned layoutBytes = in.U8();
    if (!in.ok || layoutBytes % 8 != 0)
        return false;
    for (unsigned i = 0; i < layoutBytes / 8; i++) {
        VertexElement e;
        e.type = in.I32();
        e.usage = in.I32();
        if (e.type < VET_FLOAT1 || e.type > VET_COLOUR || e.usage < VU_POSITION ||
            e.usage > VU_TEXCOORD)
            return false;
        c.layout.push_back(e);
    }
    c.vertexCount = in.U16();
    c.vertexSize = in.U8();
    // The stored stride must hold at least the layout's elements; a larger one is accepted.
    if (!in.ok || (int)c.vertexSize < VertexLayoutSize(c.layout))
        return false;
    // Span returns null and clears ok when the bytes are not all there, so the one ok check below
    // covers both spans.
    c.vertices = in.Span((size_t)c.vertexCount * c.vertexSize);
    c.indexCount = in.U16();
    c.indices = in.Span((size_t)c.indexCount * 2);
    if (!in.ok)
        return false;
    // Every index is checked against the vertex count before any buffer is made; indices are
    // little-endian byte pairs.
    for (unsigned i = 0; i < c.indexCount; i++) {
        unsigned index = (unsigned)c.indices[2 * i] | ((unsigned)c.indices[2 * i + 1] << 8);
        if (index >= c.vertexCount)
            return false;
    }
    return true;
}

bool MakeChunk(const ChunkBytes& b, bool readable, MeshChunk& c) {
    // Texture loads are not checked: the chunk is made either way.
    if (!b.colour.empty())
        LoadTextureWithCallbacks(c.colourTexture, b.colour, false, MeshCacheColourKind, true);
    if (!b.bump.empty())
        LoadTextureWithCallbacks(c.bumpTexture, b.bump, false, MeshCacheBumpKind, true);
    if (!CreateVertexBuffer(c.vertexBuffer, (int)b.vertexSize, (int)b.vertexCount, b.layout,
                            false, !readable) ||
        !CreateIndexBuffer(c.indexBuffer, (int)b.indexCount, false, !readable))
        return false;
    {
        CVertexBufferLock lock(c.vertexBuffer);
        if (!lock.data)
            return false;
        memcpy(lock.data, b.vertices, (size_t)b.vertexCount * b.vertexSize);
        // Colours are converted in the buffer, as Serialize converted them in its copy.
        ConvertVertexColours(lock.data, (int)b.vertexCount, (int)b.vertexSize, b.layout, ToDeviceColour);
    }
    CIndexBufferLock lock(c.indexBuffer);
    void* data = nullptr;
    if (!lock.GetData(data))
        return false;
    uint16_t* out = (uint16_t*)data;
    // Assembled from two bytes because the span may lie at any alignment.
    for (unsigned i = 0; i < b.indexCount; i++)
        out[i] = (uint16_t)(b.indices[2 * i] | (b.indices[2 * i + 1] << 8));
    return true;
}

}  // namespace

// Returns the number of bytes the record used, so the caller can step past it, or 0 on failure
// with the record left as it was.
size_t CMesh::Deserialize(const uint8_t* bytes, size_t size, bool readable) {
    if (!record)
        return 0;
    ByteReader in(bytes, size);
    std::string name = in.String();
    unsigned count = in.U8();
    // count comes from a byte, so at most 255 parts are allocated.
    std::vector<ChunkBytes> parts(count);
    for (ChunkBytes& c : parts) {
        if (!ReadChunk(in, c))
            return 0;
    }
    std::vector<Vector3> positions;
    std::vector<uint16_t> indices;
    // Collision data are read only after at least one chunk; a record with no chunks ends after
    // its count byte.
    if (count > 0) {
        positions.resize(in.U16());
        for (Vector3& p : positions) {
            p.x = in.F32();
            p.y = in.F32();
            p.z = in.F32();
        }
        indices.resize(in.U16());
        for (uint16_t& i : indices) {
            i = (uint16_t)in.U16();
            // Collision indices must point into the positions just read.
            if (i >= positions.size())
                return 0;
        }
    }
    if (!in.ok)
        return 0;
    // Chunks are made only after every byte has been read and checked, so a malformed record
    // creates no buffers or textures.
    std::vector<MeshChunk> chunks(count);
    for (unsigned i = 0; i < count; i++) {
        if (!MakeChunk(parts[i], readable, chunks[i]))
            return 0;
    }
    // Swapped in only on success; the old chunks leave with the local vectors.
    record->name = name;
    record->chunks.swap(chunks);
    record->collisionPositions.swap(positions);
    record->collisionIndices.swap(indices);
    return in.pos;
}

// ---- whole file -------------------------------------------------------------------

std::string MeshCachePath(const std::string& meshPath) {
    // Example: "models\\tree.x" gives "gen\\models\\tree.bmbm"; a stem IsPathBelowFolder refuses
    // gives an empty path.
    std::string stem = StripExtension(meshPath);
    return IsPathBelowFolder(stem) ? "gen\\" + stem + ".bmbm" : std::string();
}

float ReadMeshCacheId(const std::string& cachePath, bool* cut) {
    FILE* f = OpenFile(cachePath, "rb");
    uint8_t b[4];
    if (f) {
        size_t n = fread(b, 1, 4, f);
        fclose(f);
        // Decoded through ByteReader, giving the same little-endian float the writer produced.
        if (n == 4) {
            ByteReader in(b, 4);
            return in.F32();
        }
        if (cut)
            *cut = true;
    }
    return -((float)GameRand() / (float)GameRandMax);
}

bool WriteMeshCacheNode(std::vector<uint8_t>& out, const CNode* node) {
    // A missing node writes nothing and counts as success.
    if (!node)
        return true;
    // Children first, so every child's node record is already read by the time its parent names
    // it.
    for (const CNode* child : node->children) {
        if (!WriteMeshCacheNode(out, child))
            return false;
    }
    // The mesh record comes directly before its node's record, which is how the reader pairs them.
    if (node->mesh.GetChunkCount() > 0) {
        WriteU8(out, 1);
        if (!node->mesh.Serialize(out))
            return false;
    }
    WriteU8(out, 2);
    return node->WriteToBytes(out);
}

bool BuildMeshCacheBytes(const MeshLoadResult& result, std::vector<uint8_t>& out) {
    out.clear();
    // The identifier fills the first four bytes, which LoadMeshCache skips and ReadMeshCacheId
    // reads alone.
    WriteF32(out, result.cacheId);
    if (!WriteMeshCacheNode(out, result.root))
        return false;
    WriteU8(out, 0);
    return true;
}

bool WriteMeshCache(const std::string& cachePath, const MeshLoadResult& result) {
    std::vector<uint8_t> bytes;
    if (!BuildMeshCacheBytes(result, bytes)) {
        ReportError("Error", "WriteMeshCache()-model does not fit the cache (a field too wide, or a "
                             "texture it would give back as another kind): " + cachePath);
        // Nor is an older file of the name kept: a damaged one would be
        // refused, and reported, at every load.
        std::remove(NativePath(cachePath).c_str());
        return false;
    }
    // The folders under "gen\\" are made before the file is written.
    CreateDirectoryPath(cachePath);
    if (!WriteFileReplacing(cachePath, bytes.data(), bytes.size(), true)) {
        ReportError("Error", "WriteMeshCache()-cannot write " + cachePath);
        return false;
    }
    return true;
}

bool LoadMeshCache(const std::string& cachePath, bool readable, MeshLoadResult& result) {
    // Read as raw bytes: the cache is full of zero bytes.
    FILE* f = OpenFile(cachePath, "rb");
    if (!f)
        return false;
    // Sized once from the file's length, then filled in 2048-byte blocks.
    std::vector<uint8_t> bytes;
    if (fseek(f, 0, SEEK_END) == 0) {
        long length = ftell(f);
        // Reserving 2048 more than the length lets the last block's resize fit without a
        // reallocation.
        if (length > 0)
            bytes.reserve((size_t)length + 2048);
        fseek(f, 0, SEEK_SET);
    }
    size_t n;
    // Reads until fread gives 0, so a file whose length could not be told is still read whole.
    do {
        size_t at = bytes.size();
        bytes.resize(at + 2048);
        n = fread(bytes.data() + at, 1, 2048, f);
        bytes.resize(at + n);
    } while (n > 0);
    fclose(f);
    if (bytes.size() < 4)
        return false;
    // The first four bytes are the identifier, which is not checked here.
    return ReadMeshCacheRecords(bytes.data() + 4, bytes.size() - 4, readable, result);
}

namespace {

// A node read from the cache: the root of a subtree until it is attached.
struct ReadNode {
    CNode* node;
    int height;       // of its subtree
    int nextOfName;   // the next unattached node of the same name, or -1
    // Owned by its parent, or by the caller once handed over as root; the guard deletes the rest.
    bool attached;
};

// The unattached nodes of each name, oldest first, as a chain through
// nextOfName. Open addressing over flat slots: a cache of many thousand
// nodes is read without a heap block per name.
class NameQueues {
public:
    // 64 slots; Grow doubles the count, so it stays a power of two and the probe wraps with a
    // mask.
    NameQueues() : slots(64), used(0) {}

    // The oldest unattached node of the name, taken off its queue; -1 when none.
    int Take(const std::string& name, std::vector<ReadNode>& nodes) {
        // An unknown name finds a free slot whose head is -1, so nothing is taken.
        Slot& s = Find(name, Hash(name), nodes);
        if (s.head < 0)
            return -1;
        int taken = s.head;
        s.head = nodes[(size_t)taken].nextOfName;
        // An emptied queue keeps its slot and name, so a later Append of that name reuses it.
        if (s.head < 0)
            s.tail = -1;
        return taken;
    }
    // Puts a node (already in nodes) at the end of its name's queue.
    void Append(int index, std::vector<ReadNode>& nodes) {
        // Grows before the table passes three quarters full: with 64 slots, an Append made when 48
        // names are in use first doubles the table to 128.
        if (4 * (used + 1) > 3 * slots.size())
            Grow();
        const std::string& name = nodes[(size_t)index].node->name;
        Slot& s = Find(name, Hash(name), nodes);
        if (s.named < 0) {
            s.named = index;
            used++;
        }
        // Links the node after the current tail, so Take returns the nodes of a name in the order
        // they were appended.
        if (s.tail >= 0)
            nodes[(size_t)s.tail].nextOfName = index;
        else
            s.head = index;
        s.tail = index;
    }

private:
    // Small slots, so the table of a large tree stays in the cache.
    struct Slot {
        uint32_t hash = 0;
        int32_t named = -1;   // a node bearing the name; -1 for a free slot
        int32_t head = -1, tail = -1;
    };

    static uint32_t Hash(const std::string& name) {
        uint32_t h = 2166136261u;   // FNV-1a
        for (char c : name)
            h = (h ^ (uint8_t)c) * 16777619u;
        return h;
    }
    // The name's slot, or the free slot where it belongs (hash set).
    Slot& Find(const std::string& name, uint32_t hash, const std::vector<ReadNode>& nodes) {
        size_t mask = slots.size() - 1;
        // Linear probing; the loop ends because Grow always leaves free slots. The stored hash
        // skips most string comparisons.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.named < 0) {
                s.hash = hash;
                return s;
            }
            if (s.hash == hash && nodes[(size_t)s.named].node->name == name)
                return s;
        }
    }
    void Grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        size_t mask = slots.size() - 1;
        // Reinserted by stored hash alone, since names in the table are already distinct.
        for (const Slot& s : old) {
            if (s.named < 0)
                continue;
            size_t i = s.hash & mask;
            while (slots[i].named >= 0)
                i = (i + 1) & mask;
            slots[i] = s;
        }
    }

    std::vector<Slot> slots;
    size_t used;
};

}  // namespace

bool ReadMeshCacheRecords(const uint8_t* bytes, size_t size, bool readable,
                          MeshLoadResult& result) {
    // Every node read, in order; deleting the unattached ones frees everything.
    std::vector<ReadNode> nodes;
    int unattached = 0;
    // On every return the guard deletes each node not attached: on failure the whole partial tree,
    // on success none, as the root is marked attached.
    struct Guard {
        std::vector<ReadNode>& nodes;
        ~Guard() {
            for (ReadNode& n : nodes)
                if (!n.attached)
                    delete n.node;
        }
    } guard{nodes};
    NameQueues byName;
    // The last mesh record read, waiting for the node record that follows it.
    std::unique_ptr<CMesh> held;
    std::vector<std::string> childNames;
    size_t pos = 0;
    for (;;) {
        if (pos >= size)
            return false;   // cut short before the end byte
        uint8_t tag = bytes[pos++];
        if (tag == 0)
            break;
        if (tag == 1) {
            held.reset(new CMesh);
            size_t used = held->Deserialize(bytes + pos, size - pos, readable);
            if (used == 0)
                return false;
            pos += used;
        } else if (tag == 2) {
            std::unique_ptr<CNode> made(new CNode);
            childNames.clear();
            size_t used = made->ReadFromBytes(bytes + pos, size - pos, childNames);
            if (used == 0)
                return false;
            pos += used;
            // Given to the node only when the names match; otherwise it stays held until the next
            // mesh record replaces it.
            if (held && held->GetName() == made->mesh.GetName()) {
                made->mesh = *held;
                held.reset();
            }
            // Each child is the oldest unattached node of its name.
            int height = 1;
            for (const std::string& childName : childNames) {
                int taken = byName.Take(childName, nodes);
                // A missing child name, or a child already at MaxNodeDepth, refuses the file.
                // Example: leaves A and B have height 1, so a parent naming both has height 2.
                if (taken < 0 || nodes[(size_t)taken].height >= MaxNodeDepth)
                    return false;
                ReadNode& child = nodes[(size_t)taken];
                height = std::max(height, child.height + 1);
                child.attached = true;
                unattached--;
                // A child can be attached only once, since taking it removes it from its name's
                // queue.
                child.node->AttachTo(false, made.get(), true);
            }
            nodes.push_back(ReadNode{made.release(), height, -1, false});
            unattached++;
            byName.Append((int)nodes.size() - 1, nodes);
        } else {
            return false;
        }
    }
    // More than one unattached node would mean several roots; no node records at all leave a null
    // root.
    if (unattached > 1)
        return false;
    result.root = nullptr;
    // The single unattached node becomes the root and is marked attached, so the guard leaves it
    // to the caller.
    for (ReadNode& n : nodes) {
        if (!n.attached) {
            result.root = n.node;
            n.attached = true;   // handed over
        }
    }
    return true;
}
