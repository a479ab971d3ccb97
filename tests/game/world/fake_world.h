// Test fakes of the world interfaces: a flat ground of real collision
// instances, soldiers built from box meshes, projectiles, and a world that
// records what the collision response asks of it. Every body name starts
// with "coltest" so CollisionTest removes its caches.
#ifndef TESTS_GAME_WORLD_FAKE_WORLD_H
#define TESTS_GAME_WORLD_FAKE_WORLD_H

#include <memory>
#include <string>
#include <vector>

#include "game/collision/body_probe.h"
#include "game/collision/collision_body.h"
#include "game/world/generic_object.h"
#include "game/world/world_access.h"
#include "render/model_bones.h"
#include "render/node.h"
#include "tests/game/collision/test_collision_util.h"

// Ground: square tiles of two upward triangles at height z, each its own
// collision instance (like the terrain's segments).
class FakeTerrain : public CTerrainAccess {
public:
    FakeTerrain(const std::string& name, float size, int tiles, float z = 0.0f) {
        // size 200 in 4 tiles gives 50-unit tiles; tile (1, 2) spans x 50..100 and y 100..150.
        float step = size / (float)tiles;
        // Sized once before any Attach, so the pointers CollectCollisionInstances hands out stay
        // valid as long as nothing resizes the vector afterwards.
        instances.resize((size_t)tiles * (size_t)tiles);
        for (int ty = 0; ty < tiles; ty++) {
            for (int tx = 0; tx < tiles; tx++) {
                std::string mesh = name + "_" + std::to_string(tx) + "_" + std::to_string(ty);
                CMesh m = MakeMesh(mesh);
                MeshRecord& r = *m.GetRecord();
                float x0 = tx * step, y0 = ty * step;
                // Corners run low-low, high-low, low-high, high-high; the indices (0, 1, 2) and
                // (1, 3, 2) split the square along the diagonal from corner 1 to corner 2.
                r.collisionPositions = {{x0, y0, z}, {x0 + step, y0, z}, {x0, y0 + step, z},
                                        {x0 + step, y0 + step, z}};
                r.collisionIndices = {0, 1, 2, 1, 3, 2};
                // Row-major slot: tile (tx, ty) lands at ty * tiles + tx.
                instances[(size_t)(ty * tiles + tx)].Attach(m, "");
            }
        }
    }
    bool RayQuery(const Ray& ray, Vector3& outPoint, Vector3& outNormal, int flags) override {
        // Bit 1 of flags is the only flag passed on, as MakeRayProbe's third argument.
        BodyProbe probe = MakeRayProbe(ray, PROBE_TRIANGLES, (flags & 1) != 0);
        float best = 1e30f;
        bool hit = false;
        for (CCollisionInstance& i : instances) {
            float d;
            Vector3 p, n;
            // Every tile is probed and only the nearest hit is kept, so a ray crossing several
            // tiles reports the first surface along it; on a miss outPoint and outNormal are left
            // unwritten.
            if (ProbeInstance(probe, i, d, p, n) && d < best) {
                best = d;
                outPoint = p;
                outNormal = n;
                hit = true;
            }
        }
        return hit;
    }
    void CollectCollisionInstances(std::vector<CCollisionInstance*>& out) override {
        for (CCollisionInstance& i : instances)
            out.push_back(&i);
    }
    std::vector<CCollisionInstance> instances;
};

// With a parent, the new node is handed over through AddChild; without one the caller keeps it, as
// FakeSoldier does with the hip it gives to CreateFromRoot.
inline CNode* AddBoxNode(CNode* parent, const std::string& name, const std::string& mesh,
                         const Vector3& lo, const Vector3& hi, const Vector3& at) {
    CNode* node = new CNode;
    node->name = name;
    node->mesh = BoxMesh(mesh, lo, hi);
    node->SetPosition(at);
    if (parent)
        CNode::AddChild(parent, node);
    return node;
}

// A soldier of three boxes: "Hip" (root, 1 x 1 x 1 centred), "Chest" above it
// and "LArm" beside the chest, standing at a position.
const char* const FakeArmName[1] = {"LArm"};

class FakeSoldier : public CWorldObject, public CSoldierTarget {
public:
    explicit FakeSoldier(const Vector3& at, float hp = 100.0f, float armourValue = 0.0f)
        : health(hp), armour(armourValue) {
        // Positions are offsets from the parent: the chest box spans 0.5 to 1.5 above the hip's
        // origin. The arm, 0.5 aside and 0.3 up the chest, spans x 0.5 to 1.5 and z 0.8 to 1.2
        // from the hip.
        CNode* hip = AddBoxNode(nullptr, "Hip", "hip", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, at);
        CNode* chest = AddBoxNode(hip, "Chest", "chest", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, {0, 0, 0.5f});
        AddBoxNode(chest, "LArm", "larm", {0, -0.2f, 0}, {1, 0.2f, 0.4f}, {0.5f, 0, 0.3f});
        // The model takes the node tree first, then the body is attached over that model and
        // updated once, so its parts start at the soldier's pose before any sweep.
        model.CreateFromRoot(hip, "coltest_soldier.mbm", false, true, 0);
        collision.AttachForMesh(model, "coltest_soldier");
        collision.Update();
        position = at;
    }
    ~FakeSoldier() override { collision.Release(); }
    const Vector3& GetPosition() const override { return position; }
    float GetHealth() const override { return health; }
    void SetHealth(float h) override { health = h; }
    float GetArmour() const override { return armour; }
    void SetArmour(float a) override { armour = a; }
    CCollisionBody& GetCollisionBody() override { return collision; }
    CWorldObject* GetWorldObject() override { return this; }
    // Health is clamped at 0 but damageTaken keeps the whole amount: 25 damage at 10 health leaves
    // health 0 and damageTaken 25.
    void TakeDamage(CCollisionProjectile*, float damage, const Vector3&) override {
        health -= damage;
        damageTaken += damage;
        if (health <= 0.0f)
            health = 0.0f;
    }
    // These counters only record calls, so a test can see which steps of the hit response ran.
    void DropItems() override { dropped++; }
    void LeaveTeamAI() override { leftTeam++; }
    void ResetHitReaction() override { hitReactions++; }
    // The arm is renewed after the tree changes, as a soldier's held hands would be.
    void DetachLimb(CNode* limb) override {
        limb->Detach(true);
        arm.Renew();
    }

    Vector3 position;
    float health, armour;
    float damageTaken = 0.0f;
    int dropped = 0, leftTeam = 0, hitReactions = 0;
    CModelBones arm{FakeArmName, 1};   // held as a soldier holds its hands
};

class FakeProjectile : public CCollisionProjectile {
public:
    // from and to are the two ends of one step, the segment the sweep tests; from (0, 0, 0) to (3,
    // 4, 0) gives direction (0.6, 0.8, 0).
    FakeProjectile(int kind, const Vector3& from, const Vector3& to, float speedValue = 100.0f)
        : behaviour(kind) {
        body.previous = from;
        body.position = to;
        Vector3 d;
        Vector3Subtract(d, to, from);
        body.direction = Vector3NormalizeInPlace(d);
        body.speed = speedValue;
    }
    BallisticBody& GetBody() override { return body; }
    int GetBehaviour() const override { return behaviour; }
    float GetDamage() const override { return damage; }
    float GetBounceFactor() const override { return bounce; }
    CSoldierTarget* GetOwner() const override { return owner; }
    bool IsAlive() const override { return alive; }
    void Stop() override { alive = false; }
    // A count rather than a flag, so a test can tell a projectile bounced more than once.
    void SetBounced() override { bounces++; }

    BallisticBody body;
    int behaviour;
    float damage = 25.0f;
    float bounce = 0.5f;
    CSoldierTarget* owner = nullptr;
    bool alive = true;
    int bounces = 0;
};

struct HitRecord {
    std::string text;
    Vector3 point;
};

class FakeWorld : public CWorldAccess {
public:
    CTerrainAccess* GetTerrain() override { return terrain; }
    void CollectSoldiers(std::vector<CSoldierTarget*>& out) override {
        for (auto& s : soldiers)
            out.push_back(s.get());
    }
    // These four collectors replace what the caller's vector held, while the soldier, prop and
    // projectile ones append to it.
    void CollectVehicles(std::vector<WorldBodyEntry>& out) override { out = vehicles; }
    void CollectProps(std::vector<CGenericObject*>& out) override {
        for (auto& p : props)
            out.push_back(p.get());
    }
    void CollectFurtherObjects(std::vector<WorldBodyEntry>& out) override { out = further; }
    void CollectDroppedWeapons(std::vector<WorldBodyEntry>& out) override { out = weapons; }
    void CollectDroppedGrenades(std::vector<WorldBodyEntry>& out) override { out = grenades; }
    void CollectProjectiles(std::vector<CCollisionProjectile*>& out) override {
        for (auto* p : projectiles)
            out.push_back(p);
    }
    CSoldierTarget* GetPlayerSoldier() override { return player; }
    void AddHitRecord(const char* text, const Vector3& point) override {
        hits.push_back(HitRecord{text, point});
    }
    void AddSoldierScrap(CNode* node, CCollisionPart* part, const Vector3& velocity) override {
        // The world takes ownership of the detached node; Scrap's destructor deletes the part
        // tree.
        scrap.push_back(Scrap{std::unique_ptr<CNode>(node), part, velocity});
    }
    CParticleSystem* GetParticleSystem() override { return particles; }
    bool IsPointOutsideView(const Vector3&) override { return outsideView; }

    FakeSoldier* AddSoldier(const Vector3& at, float hp = 100.0f, float armour = 0.0f) {
        soldiers.push_back(std::make_unique<FakeSoldier>(at, hp, armour));
        return soldiers.back().get();
    }

    // Move-only, since the unique_ptr rules out copying. The move hands the part tree over and
    // nulls the source, so after a reallocation only the moved-to Scrap's destructor deletes it.
    struct Scrap {
        std::unique_ptr<CNode> node;
        CCollisionPart* part;
        Vector3 velocity;
        ~Scrap() { CCollisionPart::DeleteTree(part); }
        Scrap(std::unique_ptr<CNode> n, CCollisionPart* p, const Vector3& v)
            : node(std::move(n)), part(p), velocity(v) {}
        Scrap(Scrap&& o) noexcept : node(std::move(o.node)), part(o.part), velocity(o.velocity) {
            o.part = nullptr;
        }
    };

    CTerrainAccess* terrain = nullptr;
    std::vector<std::unique_ptr<FakeSoldier>> soldiers;
    std::vector<std::unique_ptr<CGenericObject>> props;
    std::vector<WorldBodyEntry> vehicles, further, weapons, grenades;
    // Not owned: tests push projectiles they keep alive themselves.
    std::vector<CCollisionProjectile*> projectiles;
    CSoldierTarget* player = nullptr;
    std::vector<HitRecord> hits;
    std::vector<Scrap> scrap;
    CParticleSystem* particles = nullptr;
    // One answer for every point asked about.
    bool outsideView = false;
};

#endif
