// One full round of the five collision phases over the shipped terrain: 100
// soldier bodies standing in a crowd and 50 bullets in flight through it.
// Run from the installation folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "game/collision/collision_phases.h"
#include "game/terrain/terrain.h"
#include "game/world/terrain_view.h"
#include "game/world/world_object.h"
#include "render/backend.h"
#include "render/node.h"

namespace {

// A soldier target that never changes: health is fixed at 100 and armour at 0, and damage, item
// drops, team-AI and hit-reaction calls do nothing, so each round meets the same crowd. Only
// DetachLimb acts, passing the limb to the node's own Detach.
class BenchSoldier : public CWorldObject, public CSoldierTarget {
public:
    float GetHealth() const override { return 100.0f; }
    void SetHealth(float) override {}
    float GetArmour() const override { return 0.0f; }
    void SetArmour(float) override {}
    CCollisionBody& GetCollisionBody() override { return collision; }
    CWorldObject* GetWorldObject() override { return this; }
    void TakeDamage(CCollisionProjectile*, float, const Vector3&) override {}
    void DropItems() override {}
    void LeaveTeamAI() override {}
    void ResetHitReaction() override {}
    void DetachLimb(CNode* limb) override { limb->Detach(true); }
};

// A bullet whose flight is its BallisticBody's previous and current positions. Stop clears alive,
// which the benchmark reads back to count the bullets halted. The fields from and to hold the
// fixed segment that each round restores. It has no owner and deals no damage.
class BenchBullet : public CCollisionProjectile {
public:
    BallisticBody& GetBody() override { return body; }
    int GetBehaviour() const override { return 2; }
    float GetDamage() const override { return 0.0f; }
    float GetBounceFactor() const override { return 0.5f; }
    CSoldierTarget* GetOwner() const override { return nullptr; }
    bool IsAlive() const override { return alive; }
    void Stop() override { alive = false; }
    void SetBounced() override {}
    BallisticBody body;
    bool alive = true;
    Vector3 from, to;
};

// Gives the collision phases only the terrain, the soldiers and the bullets. Every other
// collection stays empty, there is no player soldier or particle system, and IsPointOutsideView
// answers true for every point.
class BenchWorld : public CWorldAccess {
public:
    CTerrainAccess* GetTerrain() override { return terrain.get(); }
    void CollectSoldiers(std::vector<CSoldierTarget*>& out) override {
        for (auto& s : soldiers)
            out.push_back(s.get());
    }
    void CollectVehicles(std::vector<WorldBodyEntry>&) override {}
    void CollectProps(std::vector<CGenericObject*>&) override {}
    void CollectFurtherObjects(std::vector<WorldBodyEntry>&) override {}
    void CollectDroppedWeapons(std::vector<WorldBodyEntry>&) override {}
    void CollectDroppedGrenades(std::vector<WorldBodyEntry>&) override {}
    void CollectProjectiles(std::vector<CCollisionProjectile*>& out) override {
        for (BenchBullet& b : bullets)
            out.push_back(&b);
    }
    CSoldierTarget* GetPlayerSoldier() override { return nullptr; }
    void AddHitRecord(const char*, const Vector3&) override {}
    void AddSoldierScrap(CNode*, CCollisionPart*, const Vector3&) override {}
    CParticleSystem* GetParticleSystem() override { return nullptr; }
    bool IsPointOutsideView(const Vector3&) override { return true; }

    CTerrain land;
    std::unique_ptr<CTerrainView> terrain;
    std::vector<std::unique_ptr<BenchSoldier>> soldiers;
    std::vector<BenchBullet> bullets;
};

// The terrain height under (x, y), found by casting a ray straight down from z = 1000. A miss
// gives 0.
float Ground(CTerrain& land, float x, float y) {
    Ray down{{x, y, 1000.0f}, {0, 0, -1}};
    Vector3 p, n;
    return land.RayQuery(down, p, n, 1) ? p.z : 0.0f;
}

// Built on the first call and kept for the rest of the run, never freed, so loading the terrain
// and models stays outside any timed loop. The renderer is set up with a default RenderSetup and
// no window before the models load.
BenchWorld& World() {
    static BenchWorld* world = nullptr;
    if (world)
        return *world;
    RenderSetup setup;
    InitRenderer(&setup, nullptr);
    world = new BenchWorld;
    world->land.Load("data\\models\\land\\valley.mbm");
    world->terrain = std::make_unique<CTerrainView>(world->land);
    float x0 = world->land.GetMinX() + 40.0f, y0 = world->land.GetMinY() + 40.0f;
    for (int i = 0; i < 100; i++) {
        auto s = std::make_unique<BenchSoldier>();
        // The soldiers stand on a 10 by 10 grid 3 units apart, starting 40 units in from the
        // terrain's lowest corner. For example, i = 57 stands at (x0 + 21, y0 + 15), so the crowd
        // spans 27 by 27 units.
        float x = x0 + (i % 10) * 3.0f, y = y0 + (i / 10) * 3.0f;
        LoadModel(s->model, "data\\models\\characters\\enemy_hero.mbm", false, true);
        s->model.GetRoot()->SetPosition(Vector3{x, y, Ground(world->land, x, y)});
        // Each collision body is fitted to its loaded mesh and updated once at the placed
        // position; nothing in this file moves it afterwards.
        s->collision.AttachForMesh(s->model, "enemy_hero");
        s->collision.Update();
        world->soldiers.push_back(std::move(s));
    }
    // Bullets crossing the crowd at chest height, each a 7-unit step of a
    // 420 units per second flight at 60 frames a second.
    GameSrand(3);
    world->bullets.resize(50);
    for (BenchBullet& b : world->bullets) {
        // GameRand() % 3000 in hundredths puts each bullet's centre 0 to 29.99 units from the
        // crowd's corner on each axis. For example, 1500 gives 15 units.
        float x = x0 + (GameRand() % 3000) * 0.01f, y = y0 + (GameRand() % 3000) * 0.01f;
        // Each segment runs 7 units along +x, starts 1.3 units above the ground at the centre, and
        // drops 0.1 over the step.
        b.from = Vector3{x - 3.5f, y, Ground(world->land, x, y) + 1.3f};
        b.to = Vector3{x + 3.5f, y, b.from.z - 0.1f};
    }
    return *world;
}

void CollisionPhaseRound(benchmark::State& state) {
    BenchWorld& world = World();
    CCollisionPhases phases(&world);
    phases.budgetInForce = false;
    for (auto _ : state) {
        // Each iteration first restores every bullet to alive and to its fixed segment, because a
        // round may stop a bullet or change its body, and the next round would then do different
        // work.
        for (BenchBullet& b : world.bullets) {
            b.alive = true;
            b.body.previous = b.from;
            b.body.position = b.to;
        }
        phases.Run(CollisionBudget, false);
    }
    // This is read once, after the timed loop, so it counts the bullets that the final round
    // stopped.
    int stopped = 0;
    for (const BenchBullet& b : world.bullets)
        stopped += !b.alive;
    state.counters["stopped"] = stopped;
    state.counters["soldiers"] = (double)world.soldiers.size();
    state.counters["bullets"] = (double)world.bullets.size();
}
BENCHMARK(CollisionPhaseRound)->Unit(benchmark::kMicrosecond);

}  // namespace
