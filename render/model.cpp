/*
 * Keeps one master record per file and readable flag, and hands out instances that copy its node
 * tree. LoadModel first looks up a master through the index, keyed by the flag and the name in
 * lower case, so it need not walk the registry. If none is found, it parses the file with
 * LoadMeshFile, keeps the master in ModelCache and returns a copy. CreateFromRoot adds masters to
 * the index and Release takes them out, so a released master is no longer found. FindNode's
 * recursion reads the name through the searchName member, which is set only while a search runs.
 */
#include "render/model.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/strings.h"
#include "render/mesh_file.h"
#include "render/node.h"

namespace {

// Masters by readable flag and name without case, oldest first: a battle
// holds thousands of instances, and a load must not walk them all.
std::unordered_map<std::string, std::vector<ModelRecord*>>& MasterIndex() {
    // Never destroyed, like the registry: late statics may drop masters.
    static auto& index = *new std::unordered_map<std::string, std::vector<ModelRecord*>>;
    return index;
}

// The flag prefix keeps readable and write-only masters apart; for example "Tank.MBM" with
// readable set gives "r:tank.mbm".
std::string MasterKey(const std::string& name, bool readable) {
    return (readable ? "r:" : "w:") + ToLowerCase(name);
}

void IndexMaster(ModelRecord* master) {
    MasterIndex()[MasterKey(master->name, master->readable)].push_back(master);
}

// Removes only this record's pointer and erases a key once its list is empty, so FindModelRecord's
// back() never meets an empty vector.
void UnindexMaster(ModelRecord* master) {
    auto found = MasterIndex().find(MasterKey(master->name, master->readable));
    if (found == MasterIndex().end())
        return;
    std::vector<ModelRecord*>& masters = found->second;
    masters.erase(std::remove(masters.begin(), masters.end(), master), masters.end());
    if (masters.empty())
        MasterIndex().erase(found);
}

}  // namespace

// A master leaves the index before its tree is deleted, so a later lookup cannot return a record
// with a freed root.
void CModel::Release() {
    if (!record->instance)
        UnindexMaster(record);
    delete record->root;
    record->root = nullptr;
}

void CModel::CreateFromRoot(CNode* root, const std::string& name, bool readable, bool instance,
                            float cacheId) {
    CreateRecord();
    record->root = root;
    record->name = name;
    record->readable = readable;
    record->instance = instance;
    record->cacheId = cacheId;
    if (!instance)
        IndexMaster(record);
}

void CModel::Draw() {
    if (record && record->root)
        record->root->Draw(true);
}

CNode* CModel::GetRoot() const {
    return record ? record->root : nullptr;
}

// Starts at 1 and only counts up, so no two records made in one run share a serial.
uint64_t NextModelSerial() {
    static uint64_t next = 0;
    return ++next;
}

CNode* CModel::FindNode(const std::string& name) {
    CNode* root = GetRoot();
    if (!root)
        return nullptr;
    if (root->name == name)
        return root;
    return FindNodeIn(root, name);
}

// searchName points at the caller's string only for the length of this call; it is cleared before
// returning.
CNode* CModel::FindNodeIn(CNode* node, const std::string& name) {
    searchName = &name;
    CNode* found = node ? SearchBelow(node) : nullptr;
    searchName = nullptr;
    return found;
}

CNode* CModel::SearchBelow(CNode* node) {
    for (CNode* child : node->children) {
        if (child->name == *searchName)
            return child;
        if (CNode* found = SearchBelow(child))
            return found;
    }
    return nullptr;
}

std::list<CModel>& ModelCache() {
    // Never destroyed: a handle dropped by a late static must find its registry.
    static std::list<CModel>& cache = *new std::list<CModel>;
    return cache;
}

// IndexMaster appends, so back() is the master indexed most recently under this key.
ModelRecord* FindModelRecord(const ModelRecord& key) {
    if (key.instance || key.name.empty())
        return nullptr;
    // The newest master first, as a search of the registry meets it.
    auto found = MasterIndex().find(MasterKey(key.name, key.readable));
    return found == MasterIndex().end() ? nullptr : found->second.back();
}

bool LoadModel(CModel& model, const std::string& path, bool readable, bool weld) {
    // With both flags clear, nothing is loaded and model is left as it was.
    if (!readable && !weld)
        return false;
    model.DropRecord();
    ModelRecord key;
    key.readable = readable;
    key.name = path;
    if (ModelRecord* master = FindModelRecord(key)) {
        // A master whose root was deleted cannot be copied, so the load fails.
        if (!master->root)
            return false;
        model.CreateFromRoot(new CNode(*master->root), master->name, master->readable, true,
                             master->cacheId);
        model.GetRecord()->refusedParts = master->refusedParts;
        return true;
    }
    // The extension is compared without case, so "MBM" and "mbm" both pass.
    if (!EqualIgnoringCase(GetFileExtension(path), "mbm")) {
        ReportError("Error", "LoadModel()-not a model file: " + path);
        return false;
    }
    MeshLoadResult loaded;
    if (!LoadMeshFile(path, readable, loaded, weld) || !loaded.root) {
        ReportError("Error", "LoadModel()-cannot load " + path);
        return false;
    }
    // The cache's handle keeps the master after this local handle is destroyed; the master owns
    // loaded.root itself.
    CModel master;
    master.CreateFromRoot(loaded.root, path, readable, false, loaded.cacheId);
    master.GetRecord()->refusedParts = loaded.refusedParts;
    ModelCache().push_back(master);
    // The instance gets its own copy of the tree, so deleting it on release leaves the master's
    // tree intact.
    model.CreateFromRoot(new CNode(*loaded.root), path, readable, true, loaded.cacheId);
    model.GetRecord()->refusedParts = loaded.refusedParts;
    return true;
}

void ClearModelCache() {
    // Drops every master handle the cache holds.
    ModelCache().clear();
}
