/*
 * Owns the battle's objects, including soldiers, vehicles, props, dropped items, scrap,
 * projectiles, particles and the team AI, and keeps the lists that point at them consistent.
 * Adding a soldier, vehicle or prop also enters its collision body in the body grid under its
 * query set. Removing an object unlinks it from the world's lists and clears pointers other
 * objects hold to it before deleting it. GetBodyGrid rebuilds any set whose count in the grid
 * differs from the world's list, since removal leaves the grid alone. Messages wait in a queue
 * behind a display timer.
 */
#include "game/world/world.h"

#include <algorithm>

#include "app/console.h"
#include "core/error.h"
#include "core/strings.h"
#include "game/ai/team_ai.h"
#include "game/soldiers/soldier.h"
#include "game/soldiers/vehicle.h"
#include "game/world/generic_object.h"
#include "game/world/level_file.h"
#include "game/world/world_query.h"
#include "render/node.h"

namespace {

// The order a walk over the lists meets the object sets in.
int QueryRank(int set) {
    // A lower rank is met earlier: further objects, then props, then soldiers, and any other set
    // (vehicles) last.
    switch (set) {
    case QUERY_FURTHER: return 0;
    case QUERY_PROPS: return 1;
    case QUERY_SOLDIERS: return 2;
    default: return 3;
    }
}

}  // namespace

CWorld::CWorld()
    : soldiersRun(true), objectsRun(true), messagesEnabled(false), messageTimer(0.0f),
      messageShowing(false), phases(this, CollisionBudget), visibility(this), ground(terrain) {
    // Without a projection the planes would be degenerate and the far plane
    // at 0, culling everything ahead of the camera.
    visibility.SetPerspective(WorldCullAspect, WorldCullNear, WorldCullFar, WorldCullDistance);
    // The terrain is given the visibility lists only after they have a projection.
    terrain.SetVisibilityLists(&visibility);
    teamAI = std::make_unique<CTeamAI>();
}

CWorld::~CWorld() {
    // Clear runs while the team AI still exists, so its Clear and the per-soldier leave calls
    // reach it; only then is it released.
    Clear();
    teamAI.reset();
}

// Removes only the first match and returns whether one was found.
template <typename T>
static bool Unlink(T& list, typename T::value_type item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

void CWorld::Clear() {
    // Each RemoveSoldier erases the front pointer from soldiers, so the loop ends once every
    // soldier has been deleted.
    while (!soldiers.empty())
        RemoveSoldier(soldiers.front());
    while (!vehicles.empty())
        RemoveVehicle(vehicles.front());
    while (!generics.empty())
        RemoveGeneric(generics.front());
    droppedWeapons.clear();
    droppedGrenades.clear();
    furtherObjects.clear();
    // Scrap owns its nodes and part trees, so both are freed here, not only forgotten.
    DeleteScrap(soldierScrap);
    DeleteScrap(vehicleScrap);
    // Projectiles and the AI's lists would otherwise keep pointers to the
    // soldiers just deleted once a level is loaded into a used world.
    projectiles.Clear();
    // After the projectiles, which let go of their effects: nothing of the
    // old battle burns on in the new level.
    particles.Clear();
    if (teamAI)
        teamAI->Clear();
    teams.clear();
    playerSoldier = nullptr;
    // A draw before the next update must not reach the objects just deleted.
    visibility.ClearLists();
}

void CWorld::DeleteScrap(std::vector<ScrapEntry>& scrap) {
    for (ScrapEntry& entry : scrap) {
        delete entry.node;
        CCollisionPart::DeleteTree(entry.part);
    }
    scrap.clear();
}

void CWorld::AddSoldierToTeam(CSoldier* soldier, int team) {
    // A team outside 0..MaxTeams-1 is reported, yet the soldier is still listed and entered in the
    // grid, belonging to no team.
    if (team >= 0 && team < MaxTeams) {
        if ((int)teams.size() <= team)
            teams.resize((size_t)team + 1);
        teams[(size_t)team].push_back(soldier);
    } else {
        ReportError("Error", "CWorld::AddSoldierToTeam()-team " + IntToString(team) +
                                 " outside 0.." + IntToString(MaxTeams - 1));
    }
    soldiers.push_back(soldier);
    // Soldiers enter the grid by their CSoldierTarget pointer, the identity collision code
    // compares against.
    bodyGrid.Add(&soldier->GetCollisionBody(), static_cast<CSoldierTarget*>(soldier),
                 QUERY_SOLDIERS, QueryRank(QUERY_SOLDIERS));
}

void CWorld::RemoveSoldier(CSoldier* soldier) {
    if (!soldier)
        return;
    // Every team list: the soldier's team index may have changed since it
    // was listed, or name no list at all.
    for (std::list<CSoldier*>& team : teams)
        Unlink(team, soldier);
    Unlink(soldiers, soldier);
    if (playerSoldier == soldier)
        playerSoldier = nullptr;
    // Its squad and the known-enemy lists let go of it.
    if (teamAI && soldier->ai.squad)
        teamAI->OnSoldierLeavesTeamAI(soldier);
    // The soldier is already unlinked, so this loop never visits it.
    for (CSoldier* other : soldiers) {
        if (other->ai.target == soldier)
            other->ai.target = nullptr;
    }
    for (CProjectile& p : projectiles) {
        if (p.owner == soldier)
            p.owner = nullptr;
    }
    particles.DetachObject(soldier);
    // Console hooks that point into the soldier ("playerpos") would read
    // freed memory once it is gone, even after the battle.
    NeutraliseHookRange(soldier, sizeof(CSoldier));
    // Deleted only after every list, target, owner and hook that could name it has let go.
    delete soldier;
}

void CWorld::AddVehicle(CVehicle* vehicle) {
    vehicles.push_back(vehicle);
    bodyGrid.Add(&vehicle->collision, vehicle, QUERY_VEHICLES, QueryRank(QUERY_VEHICLES));
}

void CWorld::RemoveVehicle(CVehicle* vehicle) {
    if (!vehicle)
        return;
    Unlink(vehicles, vehicle);
    // A removed vehicle is cleared from each soldier's ride, reach and cover.
    for (CSoldier* s : soldiers) {
        if (s->vehicle == vehicle)
            s->vehicle = nullptr;
        if (s->vehicleInReach == vehicle)
            s->vehicleInReach = nullptr;
        if (s->ai.cover == vehicle)
            s->ai.cover = nullptr;
    }
    delete vehicle;
}

void CWorld::AddGeneric(CGenericObject* generic) {
    generics.push_back(generic);
    bodyGrid.Add(&generic->collision, generic, QUERY_PROPS, QueryRank(QUERY_PROPS));
}

void CWorld::RemoveGeneric(CGenericObject* generic) {
    if (!generic)
        return;
    // Particles attached to the prop are detached before it is freed.
    Unlink(generics, generic);
    particles.DetachObject(generic);
    delete generic;
}

void CWorld::AppendMessage(int id, const std::string& name, const std::string& image,
                           const std::string& format, const std::string& arguments) {
    messages.emplace_back();
    WorldMessage& m = messages.back();
    m.id = id;
    m.name = name;
    m.image = image;
    // Each message is laid out once, at MessageWidth, when it is queued.
    m.block.SetMaxWidth(MessageWidth);
    CTextBlock::SetFormatFromString(m.block, format, arguments);
    m.block.Layout();
}

void CWorld::AddMessage(const std::string& name, const std::string& image,
                        const std::string& format, const std::string& arguments) {
    AppendMessage(0, name, image, format, arguments);
    // The timer starts only when nothing is showing, so a queued message does not restart the
    // current one's time.
    if (!messageShowing) {
        messageShowing = true;
        messageTimer = MessageDisplayTime;
    }
}

void CWorld::AddMessage(const std::string& speaker, const std::string& image,
                        const std::string& text) {
    AddMessage(speaker, image, text, std::string());
}

void CWorld::SetMessagesEnabled(bool enabled) {
    messagesEnabled = enabled;
    // Enabling marks a message as showing even with an empty queue; the next message update turns
    // that off again.
    if (enabled) {
        messageShowing = true;
        messageTimer = MessageDisplayTime;
    }
}

void CWorld::AddHitRecord(const char* text, const Vector3& point) {
    WorldHitRecord record;
    record.point = point;
    // A null text is stored as an empty string.
    record.text = text ? text : "";
    hitRecords.push_back(record);
}

void CWorld::AddSoldierScrap(CNode* node, CCollisionPart* part, const Vector3& velocity) {
    ScrapEntry entry;
    entry.node = node;
    entry.part = part;
    if (node) {
        const Matrix4& m = node->GetWorldMatrix();
        // The limb starts at the translation held in elements 3, 7 and 11 of its world matrix;
        // without a node the position keeps its default.
        entry.body.position = Vector3{m.m[3], m.m[7], m.m[11]};
    }
    entry.body.velocity = velocity;
    soldierScrap.push_back(entry);
}

void CWorld::OnProjectileRemoved(CProjectile* projectile) {
    // Each of these forwards to the team AI and does nothing when there is none.
    if (teamAI)
        teamAI->OnProjectileRemoved(projectile);
}

void CWorld::OnSoldierAttacked(CSoldier* soldier, CCollisionProjectile* attacker) {
    if (teamAI)
        teamAI->OnSoldierAttacked(soldier, attacker);
}

void CWorld::OnSoldierLeavesTeamAI(CSoldier* soldier) {
    if (teamAI)
        teamAI->OnSoldierLeavesTeamAI(soldier);
}

CTerrainAccess* CWorld::GetTerrain() {
    // ground is handed out only while the terrain has segments.
    return terrain.GetSegments().empty() ? nullptr : &ground;
}

CBodyGrid* CWorld::GetBodyGrid() {
    // With the grid off, callers get null and test every body.
    if (!bodyGridEnabled)
        return nullptr;
    // Each set is relisted on its own, only when its count in the grid differs from its list's
    // size.
    if (bodyGrid.Count(QUERY_FURTHER) != (int)furtherObjects.size())
        ListInBodyGrid(QUERY_FURTHER);
    if (bodyGrid.Count(QUERY_PROPS) != (int)generics.size())
        ListInBodyGrid(QUERY_PROPS);
    if (bodyGrid.Count(QUERY_SOLDIERS) != (int)soldiers.size())
        ListInBodyGrid(QUERY_SOLDIERS);
    if (bodyGrid.Count(QUERY_VEHICLES) != (int)vehicles.size())
        ListInBodyGrid(QUERY_VEHICLES);
    return &bodyGrid;
}

// The set's bodies again, in list order.
void CWorld::ListInBodyGrid(int set) {
    // The set's old bodies are removed first, so relisting never enters a body twice.
    bodyGrid.RemoveSet(set);
    int rank = QueryRank(set);
    if (set == QUERY_FURTHER) {
        // Further objects enter by the address of their list element, the same object
        // CollectFurtherObjects reports.
        for (FurtherObject& f : furtherObjects)
            bodyGrid.Add(&f.collision, &f, set, rank);
    } else if (set == QUERY_PROPS) {
        for (CGenericObject* g : generics)
            bodyGrid.Add(&g->collision, g, set, rank);
    } else if (set == QUERY_SOLDIERS) {
        for (CSoldier* s : soldiers)
            bodyGrid.Add(&s->GetCollisionBody(), static_cast<CSoldierTarget*>(s), set, rank);
    } else {
        for (CVehicle* v : vehicles)
            bodyGrid.Add(&v->collision, v, set, rank);
    }
}

void CWorld::CollectProps(std::vector<CGenericObject*>& out) {
    // Appends to out and leaves its earlier contents in place.
    out.insert(out.end(), generics.begin(), generics.end());
}

void CWorld::CollectFurtherObjects(std::vector<WorldBodyEntry>& out) {
    for (FurtherObject& f : furtherObjects)
        out.push_back(WorldBodyEntry{&f.collision, &f});
}

bool CWorld::IsPointOutsideView(const Vector3& point) {
    return visibility.IsPointOutside(point);
}
