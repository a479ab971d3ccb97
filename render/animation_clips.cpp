// The alias list and the clip registry. Files are read into a local record
// and kept only when whole, so a missing or broken clip never adds a registry
// entry; the files that failed are remembered, so one that a soldier asks
// for every frame is read and reported once a start.
#include <fstream>
#include <set>

#include "core/error.h"
#include "core/files.h"
#include "core/strings.h"
#include "render/animation.h"

namespace {

// Bounds on the counts a file may give; beyond them the file is malformed.
const unsigned MaxAliases = 65536;
// Limit on tracks per clip; ReadCount rejects a larger track count and the whole clip with it.
const unsigned MaxTracks = 4096;
// 1 << 20 is 1048576 keys per track at most.
const unsigned MaxKeys = 1 << 20;

// True when a whitespace-separated token was extracted; false at end of stream or after an earlier
// failed read.
bool ReadWord(std::istream& in, std::string& out) {
    return (bool)(in >> out);
}

// A count must be plain decimal digits within max: "-1" is not 4294967295.
bool ReadCount(std::istream& in, unsigned max, unsigned& out) {
    // At most 9 digits are taken, so the largest value, 999999999, fits in a 32-bit unsigned with
    // no overflow in the loop below.
    std::string token;
    if (!ReadWord(in, token) || token.size() > 9)
        return false;
    unsigned value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (unsigned)(c - '0');
    }
    out = value;
    return value <= max;
}

// Any token succeeds; the text is not checked here, so what a non-number turns into is up to
// TextToFloat.
bool ReadFloatToken(std::istream& in, float& out) {
    std::string token;
    if (!ReadWord(in, token))
        return false;
    out = TextToFloat(token);
    return true;
}

// Clip files that could not be read, by lower-case path.
std::set<std::string>& FailedClipFiles() {
    // Made once on the heap and never deleted, so it is still usable from code that runs during
    // static destruction.
    static std::set<std::string>& failed = *new std::set<std::string>;
    return failed;
}

}  // namespace

// A std::list, so a pointer handed out by GetAnimationClip stays valid when later clips are
// appended; ClearAnimationClips ends it.
std::list<CAnimationClip>& AnimationClipRegistry() {
    static std::list<CAnimationClip>& clips = *new std::list<CAnimationClip>;
    return clips;
}

// Pairs of alias and file path, searched in order by ResolveAnimationAlias.
std::vector<std::pair<std::string, std::string>>& AnimationAliasList() {
    static auto& aliases = *new std::vector<std::pair<std::string, std::string>>;
    return aliases;
}

std::string& AnimationListPath() {
    static std::string& path = *new std::string("data\\animations\\list.txt");
    return path;
}

// Layout: a label word, the pair count, another label word, then count pairs of alias and path;
// the labels' text is never checked. Pairs are gathered locally and appended only when all were
// read, so a short file leaves out unchanged. It appends rather than replaces, so a second load
// adds duplicates that the first match hides.
bool ReadAnimationList(std::istream& in, std::vector<std::pair<std::string, std::string>>& out) {
    std::string label;
    unsigned count = 0;
    if (!ReadWord(in, label) || !ReadCount(in, MaxAliases, count) || !ReadWord(in, label))
        return false;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (unsigned i = 0; i < count; i++) {
        std::pair<std::string, std::string> p;
        if (!ReadWord(in, p.first) || !ReadWord(in, p.second))
            return false;
        pairs.push_back(p);
    }
    out.insert(out.end(), pairs.begin(), pairs.end());
    return true;
}

bool LoadAnimationList() {
    std::ifstream in;
    if (!OpenInputFile(in, AnimationListPath())) {
        ReportError("Error", "LoadAnimationList()-cannot open " + AnimationListPath());
        return false;
    }
    if (!ReadAnimationList(in, AnimationAliasList())) {
        ReportError("Error", "LoadAnimationList()-malformed " + AnimationListPath());
        return false;
    }
    return true;
}

// Linear, case-insensitive, and the first matching alias wins.
bool ResolveAnimationAlias(const std::string& alias, std::string& path) {
    for (const auto& p : AnimationAliasList()) {
        if (EqualIgnoringCase(p.first, alias)) {
            path = p.second;
            return true;
        }
    }
    return false;
}

// Matches the name stored inside the clip file, not the alias it was asked by.
bool FindAnimationClip(const std::string& name, CAnimationClip*& out) {
    for (CAnimationClip& clip : AnimationClipRegistry()) {
        if (EqualIgnoringCase(clip.name, name)) {
            out = &clip;
            return true;
        }
    }
    return false;
}

// Layout: label, name, label, length, label, track count; each track: label, bone name, label, key
// count, label, then per key w, x, y, z and time. A false return may leave clip half filled, which
// the caller discards.
bool ReadAnimationClip(std::istream& in, CAnimationClip& clip) {
    std::string label;
    unsigned trackCount = 0;
    if (!ReadWord(in, label) || !ReadWord(in, clip.name) || !ReadWord(in, label) ||
        !ReadFloatToken(in, clip.length) || !ReadWord(in, label) ||
        !ReadCount(in, MaxTracks, trackCount))
        return false;
    // Drops tracks left in a reused record so they are not mixed with the file's.
    clip.tracks.clear();
    for (unsigned t = 0; t < trackCount; t++) {
        AnimationTrack track;
        unsigned keyCount = 0;
        if (!ReadWord(in, label) || !ReadWord(in, track.boneName) || !ReadWord(in, label) ||
            !ReadCount(in, MaxKeys, keyCount) || !ReadWord(in, label))
            return false;
        for (unsigned k = 0; k < keyCount; k++) {
            AnimationKey key;
            if (!ReadFloatToken(in, key.rotation.w) || !ReadFloatToken(in, key.rotation.x) ||
                !ReadFloatToken(in, key.rotation.y) || !ReadFloatToken(in, key.rotation.z) ||
                !ReadFloatToken(in, key.time))
                return false;
            track.keys.push_back(key);
        }
        clip.tracks.push_back(std::move(track));
    }
    return true;
}

// Order: registry by name, alias lookup, registry by source path, the failed set, and only then
// the file.
CAnimationClip* GetAnimationClip(const std::string& name) {
    CAnimationClip* clip = nullptr;
    if (FindAnimationClip(name, clip))
        return clip;
    std::string path;
    // An unknown alias is neither reported nor remembered as failed.
    if (!ResolveAnimationAlias(name, path))
        return nullptr;
    // A file whose stored name differs from its alias is found by its path,
    // or every request would read it again.
    for (CAnimationClip& c : AnimationClipRegistry()) {
        if (EqualIgnoringCase(c.sourcePath, path))
            return &c;
    }
    // Lower-cased so that case variants of one path share one failed entry.
    const std::string failedKey = ToLowerCase(path);
    if (FailedClipFiles().count(failedKey))
        return nullptr;
    std::ifstream in;
    CAnimationClip loaded;
    const bool opened = OpenInputFile(in, path);
    // A file that cannot be opened and one that cannot be parsed are both remembered, so each is
    // reported once until ClearAnimationClips.
    if (!opened || !ReadAnimationClip(in, loaded)) {
        FailedClipFiles().insert(failedKey);
        ReportError("Error", std::string("LoadAnimationClip()-") + (opened ? "malformed " : "cannot open ") + path);
        return nullptr;
    }
    loaded.sourcePath = path;
    AnimationClipRegistry().push_back(std::move(loaded));
    // back() is the clip just pushed, and the list keeps its address.
    return &AnimationClipRegistry().back();
}

bool LoadAnimationClip(const std::string& name) {
    // True both for a clip already held and for one just read.
    return GetAnimationClip(name) != nullptr;
}

bool GetAnimationClipLength(const std::string& name, float& length) {
    CAnimationClip* clip = GetAnimationClip(name);
    if (!clip)
        return false;
    length = clip->length;
    return true;
}

namespace {
// Raised by each ClearAnimationClips, so a changed value shows that clip pointers taken earlier no
// longer point into the registry.
int clipGeneration;
}

int AnimationClipGeneration() {
    return clipGeneration;
}

void ClearAnimationClips() {
    AnimationClipRegistry().clear();
    // Clearing the failed set too lets those files be read again on the next request.
    FailedClipFiles().clear();
    clipGeneration++;
}

// Counts names that end with a clip, including ones already loaded; a name given twice counts
// twice.
int LoadAnimationClips(const std::vector<std::string>& names) {
    int loaded = 0;
    for (const std::string& name : names) {
        if (LoadAnimationClip(name))
            loaded++;
    }
    return loaded;
}
