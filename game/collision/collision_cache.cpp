// Collision cache files: writers, readers and the checks that keep a bad
// file from ever reaching the collision tests.
#include "game/collision/collision_cache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <system_error>

#include "core/error.h"
#include "core/files.h"
#include "core/strings.h"
#include "game/collision/collision_model.h"

namespace {

// Cache files live only in this folder: PathInFolder gives an empty path for any name
// IsPlainFileName rejects, and callers such as CCollisionBody::TakeSphere treat an empty path as
// having no cache at all.
const char* CollisionFolder = "gen\\data\\collision\\";
// Far above any mesh the game holds; keeps a garbled count from running on.
const int32_t MaxListCount = 1 << 24;

// The reader splits on any whitespace, so the line breaks written here are only for people reading
// the file; each value just has to stay one word.
void WriteVector(std::ostream& out, const Vector3& v) {
    out << v.x << " " << v.y << " " << v.z << "\n";
}

// The label ends in a space, so it and the count are separate words; for example, the triangles
// label with the list {0, 3, 6} writes "//Bounding_Box_triangles: 3" and then "0 3 6".
void WriteList(std::ostream& out, const char* label, const std::vector<int32_t>& list) {
    out << label << list.size() << "\n";
    for (size_t i = 0; i < list.size(); i++)
        out << (i ? " " : "") << list[i];
    out << "\n";
}

// The order here (centre, three axes, half extents, triangles, indices, child count, then each
// child depth first) must match ReadNode step for step, since the reader skips labels without
// checking them.
void WriteNode(std::ostream& out, const CCollisionNode& node) {
    const OrientedBox& b = node.box;
    out << "\n//Bounding_Box_Center\n";
    WriteVector(out, b.centre);
    out << "//Bounding_Box_x_axis\n";
    WriteVector(out, b.axis[0]);
    out << "//Bounding_Box_y_axis\n";
    WriteVector(out, b.axis[1]);
    out << "//Bounding_Box_z_axis\n";
    WriteVector(out, b.axis[2]);
    out << "//Bounding_Box_halflengths\n";
    WriteVector(out, Vector3{b.halfExtent[0], b.halfExtent[1], b.halfExtent[2]});
    WriteList(out, "//Bounding_Box_triangles: ", node.triangles);
    WriteList(out, "//Bounding_Box_indicies: ", node.indices);
    out << "//Number_of_Bounding_Box_Children\n" << node.children.size() << "\n";
    for (const CCollisionNode* child : node.children)
        WriteNode(out, *child);
}

void WriteVectorList(std::ostream& out, const char* label, const std::vector<Vector3>& list) {
    out << label << list.size() << "\n";
    for (size_t i = 0; i < list.size(); i++) {
        const Vector3& v = list[i];
        out << (i ? " " : "") << v.x << " " << v.y << " " << v.z;
    }
    out << "\n";
}

// The same bound is applied on both read and write, so any radius WriteCacheFile lets through
// reads back, and a radius read from a file cannot exceed what a writer would produce.
bool PlausibleRadius(float radius) {
    return radius >= 0.0f && radius <= CollisionCacheMaxRadius;
}

// Whitespace-separated words with every step checked. Numbers must fill
// their word and are read without any locale. Labels are one word each and
// are never compared: a file with altered labels reads the same.
class CacheReader {
public:
    // Only pointers into the text are kept, so the string must outlive the reader.
    explicit CacheReader(const std::string& text)
        : at(text.data()), end(text.data() + text.size()) {}

    bool Label() {
        const char *first, *last;
        return Word(first, last);
    }
    // from_chars ignores the locale and also parses "inf" and "nan", which isfinite then rejects;
    // a partly numeric word such as "1.5x" fails because the parse must end exactly at the word's
    // end.
    bool Float(float& f) {
        const char *first, *last;
        if (!Word(first, last))
            return false;
        std::from_chars_result r = std::from_chars(Unsigned(first, last), last, f);
        return r.ec == std::errc() && r.ptr == last && std::isfinite(f);
    }
    // A value beyond int32_t, such as "3000000000", comes back from from_chars as
    // result_out_of_range and fails.
    bool Int(int32_t& n) {
        const char *first, *last;
        if (!Word(first, last))
            return false;
        std::from_chars_result r = std::from_chars(Unsigned(first, last), last, n);
        return r.ec == std::errc() && r.ptr == last;
    }
    bool Vector(Vector3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
    bool LabelledVector(Vector3& v) { return Label() && Vector(v); }
    // The head of both files: radius, then centre, each after its label.
    bool Sphere(::Sphere& s) {
        return Label() && Float(s.radius) && PlausibleRadius(s.radius) && LabelledVector(s.centre);
    }
    // The bound is inclusive: a count equal to `most` is accepted.
    bool Count(int32_t& n, int32_t most) { return Int(n) && n >= 0 && n <= most; }
    // A label, a count, then that many integers; storage grows only with
    // what was actually read.
    bool List(std::vector<int32_t>& out) {
        // Values are appended without clearing `out`, so callers start from an empty vector.
        int32_t n;
        if (!Label() || !Count(n, MaxListCount))
            return false;
        // A garbled count of up to MaxListCount in a short file stops at the first missing word
        // instead of reserving millions of entries up front.
        for (int32_t i = 0; i < n; i++) {
            int32_t v;
            if (!Int(v))
                return false;
            out.push_back(v);
        }
        return true;
    }
    bool VectorList(std::vector<Vector3>& out) {
        int32_t n;
        if (!Label() || !Count(n, MaxListCount))
            return false;
        for (int32_t i = 0; i < n; i++) {
            Vector3 v;
            if (!Vector(v))
                return false;
            out.push_back(v);
        }
        return true;
    }

private:
    static bool Space(char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
    }
    // At the end of the text, first equals last and the read fails, so every caller treats a
    // truncated file as bad.
    bool Word(const char*& first, const char*& last) {
        while (at < end && Space(*at))
            at++;
        first = at;
        while (at < end && !Space(*at))
            at++;
        last = at;
        return first != last;
    }
    // A leading '+', which stream extraction took, is allowed before a number.
    static const char* Unsigned(const char* first, const char* last) {
        // from_chars rejects a leading '+', so one is dropped: "+2.5" reads as 2.5, while "+-3"
        // keeps its '+' and fails, and a lone "+" is too short to strip and fails too.
        if (last - first > 1 && first[0] == '+' && first[1] != '-')
            return first + 1;
        return first;
    }

    const char* at;
    const char* end;
};

// depth is 0 for the root and grows by one for each level of children.
bool ReadNode(CacheReader& reader, CCollisionNode& node, int depth) {
    OrientedBox& b = node.box;
    Vector3 half;
    if (!reader.LabelledVector(b.centre) || !reader.LabelledVector(b.axis[0]) ||
        !reader.LabelledVector(b.axis[1]) || !reader.LabelledVector(b.axis[2]) ||
        !reader.LabelledVector(half))
        return false;
    if (half.x < 0 || half.y < 0 || half.z < 0)
        return false;
    b.halfExtent[0] = half.x;
    b.halfExtent[1] = half.y;
    b.halfExtent[2] = half.z;
    int32_t childCount;
    if (!reader.List(node.triangles) || !reader.List(node.indices) || !reader.Label() ||
        !reader.Count(childCount, CollisionMaxChildren))
        return false;
    // A node may have children only while depth + 1 stays below CollisionCacheMaxDepth; with a
    // limit of 4, depths 0 to 3 exist and any node at depth 3 must report zero children.
    if (childCount > 0 && depth + 1 >= CollisionCacheMaxDepth)
        return false;
    for (int32_t i = 0; i < childCount; i++) {
        // The child is attached before it is read, so a failure deeper down still leaves
        // everything built so far reachable from the root that ParseCollisionModel deletes.
        CCollisionNode* child = new CCollisionNode;
        node.AddChild(child);
        if (!ReadNode(reader, *child, depth + 1))
            return false;
    }
    return true;
}

// Every offset names a whole triangle, every index a vertex, index lists
// are ascending and hold the corners of the node's triangles.
bool NodeConsistent(const CCollisionNode& node, const CollisionGeometry& g) {
    // Every node, leaves included, must hold at least one triangle and one index.
    if (node.triangles.empty() || node.indices.empty())
        return false;
    for (size_t i = 0; i < node.indices.size(); i++) {
        int32_t v = node.indices[i];
        // Requiring strictly ascending indices rejects duplicates and lets the binary_search below
        // check each corner in logarithmic time.
        if (v < 0 || (size_t)v >= g.vertices.size() || (i > 0 && v <= node.indices[i - 1]))
            return false;
    }
    for (int32_t offset : node.triangles) {
        // GeometryConsistent runs first in ParseModelInto and guarantees the index count is a
        // multiple of 3, so a multiple-of-3 offset below that count leaves offset + 2 in range.
        if (offset < 0 || offset % 3 != 0 || (size_t)offset >= g.indices.size())
            return false;
        for (int k = 0; k < 3; k++) {
            if (!std::binary_search(node.indices.begin(), node.indices.end(), g.indices[offset + k]))
                return false;
        }
    }
    for (const CCollisionNode* child : node.children) {
        if (!NodeConsistent(*child, g))
            return false;
    }
    return true;
}

bool GeometryConsistent(const CollisionGeometry& g) {
    // There is one normal per triangle: 12 indices need exactly 4 normals.
    if (g.indices.empty() || g.indices.size() % 3 != 0 || g.normals.size() != g.indices.size() / 3 ||
        g.vertices.empty())
        return false;
    for (int32_t v : g.indices) {
        if (v < 0 || (size_t)v >= g.vertices.size())
            return false;
    }
    return true;
}

// The sections are read in the order FormatCollisionModel writes them, and both consistency checks
// run only after every list is in place.
bool ParseModelInto(const std::string& text, CCollisionModel& out) {
    CacheReader reader(text);
    if (!reader.Sphere(out.sphere))
        return false;
    out.root = new CCollisionNode;
    return ReadNode(reader, *out.root, 0) && reader.List(out.geometry.indices) &&
           reader.VectorList(out.geometry.vertices) && reader.VectorList(out.geometry.normals) &&
           GeometryConsistent(out.geometry) && NodeConsistent(*out.root, out.geometry);
}

// Only a failure to open counts as missing; whatever text is read goes to the parser, which
// decides between good and bad.
CollisionCacheRead ReadCacheText(const std::string& path, std::string& text) {
    std::ifstream in;
    if (!OpenInputFile(in, path))
        return CollisionCacheMissing;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return CollisionCacheGood;
}

// The classic locale always writes '.' as the decimal point and no digit grouping, which is what
// the locale-free from_chars in CacheReader expects.
std::ostringstream ClassicStream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

std::string PathInFolder(const std::string& fileName) {
    return IsPlainFileName(fileName) ? CollisionFolder + fileName : std::string();
}

} // namespace

// For example, prefix "tank" and mesh "turret" give "tank_turret.col" in the folder, and an empty
// prefix gives just "turret.col".
std::string CollisionModelPath(const std::string& prefix, const std::string& meshName) {
    if (prefix.empty())
        return PathInFolder(meshName + ".col");
    return PathInFolder(prefix + "_" + meshName + ".col");
}

std::string BoundingSpherePath(const std::string& name) {
    return PathInFolder(name + ".sph");
}

std::string FormatCollisionModel(const CCollisionModel& model) {
    std::ostringstream out = ClassicStream();
    out << "//Bounding_Sphere_Radius\n" << model.sphere.radius << "\n";
    out << "//Bounding_Sphere_Center\n";
    WriteVector(out, model.sphere.centre);
    if (model.root)
        WriteNode(out, *model.root);
    WriteList(out, "\n//Convex_Hull_Indicies: ", model.geometry.indices);
    WriteVectorList(out, "//Convex_Hull_Verticies: ", model.geometry.vertices);
    WriteVectorList(out, "//Convex_Hull_Normals: ", model.geometry.normals);
    return out.str();
}

std::string FormatBoundingSphere(const Sphere& sphere) {
    std::ostringstream out = ClassicStream();
    out << "//Bounding_Sphere_Radius\n" << sphere.radius << "\n";
    out << "//Bounding_Sphere_Center\n";
    WriteVector(out, sphere.centre);
    return out.str();
}

// `out` is reset both before and after parsing, so a failed parse leaves it empty rather than half
// filled; any root it held on entry is deleted, so that root must be owned by `out` or be null.
bool ParseCollisionModel(const std::string& text, CCollisionModel& out) {
    delete out.root;
    out.root = nullptr;
    out.sphere = Sphere();
    out.geometry = CollisionGeometry();
    if (ParseModelInto(text, out))
        return true;
    delete out.root;
    out.root = nullptr;
    out.sphere = Sphere();
    out.geometry = CollisionGeometry();
    return false;
}

// The sphere is parsed into a local, so `out` is left unchanged on failure; any words after the
// centre are not read.
bool ParseBoundingSphere(const std::string& text, Sphere& out) {
    CacheReader reader(text);
    Sphere s;
    if (!reader.Sphere(s))
        return false;
    out = s;
    return true;
}

// Missing and bad stay separate so callers like TakeSphere report only a bad file and then rebuild
// and rewrite the cache.
CollisionCacheRead ReadCollisionModelFile(const std::string& path, CCollisionModel& out) {
    std::string text;
    if (ReadCacheText(path, text) == CollisionCacheMissing)
        return CollisionCacheMissing;
    return ParseCollisionModel(text, out) ? CollisionCacheGood : CollisionCacheBad;
}

CollisionCacheRead ReadBoundingSphereFile(const std::string& path, Sphere& out) {
    std::string text;
    if (ReadCacheText(path, text) == CollisionCacheMissing)
        return CollisionCacheMissing;
    return ParseBoundingSphere(text, out) ? CollisionCacheGood : CollisionCacheBad;
}

namespace {

// A radius no read would take back is not written either.
template <class Format>
bool WriteCacheFile(const char* writer, const std::string& path, float radius, Format format) {
    // format() is called only once the radius passes, so a model that does not fit is never
    // formatted; ReportErrorOnce is keyed by path, so repeated failures on the same file are
    // reported once.
    std::string fault;
    if (!PlausibleRadius(radius))
        fault = "model does not fit the cache (bounding sphere radius " + FloatToString(radius) + "): ";
    else if (!WriteFileReplacing(path, format()))
        fault = "cannot write ";
    else
        return true;
    // A cache that is not written is built again by every load that misses
    // it, and a projectile's model is attached again with every shot.
    ReportErrorOnce(path, "Error", std::string(writer) + "-" + fault + path);
    return false;
}

}  // namespace

bool WriteCollisionModelFile(const std::string& path, const CCollisionModel& model) {
    return WriteCacheFile("WriteCollisionModelFile()", path, model.sphere.radius,
                          [&] { return FormatCollisionModel(model); });
}

bool WriteBoundingSphereFile(const std::string& path, const Sphere& sphere) {
    return WriteCacheFile("WriteBoundingSphereFile()", path, sphere.radius,
                          [&] { return FormatBoundingSphere(sphere); });
}

