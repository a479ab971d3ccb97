/*
 * Projectiles live by value in a std::list inside CProjectileManager, so the address Fire returns
 * stays valid until Remove erases that element. Fire appends a default projectile and fills its
 * ballistic body from the projectile table row for its kind, loads its model and may add a muzzle
 * flash or a flare effect. Update integrates each living projectile, runs grenade and flare fuses
 * and ends those past BattleRadius; a projectile that ends stays in the list until the following
 * Update removes it. Remove tells the world, switches off the particle effect, releases the
 * collision, drops the model and counts the removal.
 */
#include "game/weapons/projectile.h"

#include <cmath>

#include "app/console.h"
#include "game/collision/collision_phases.h"
#include "game/particles/particle_system.h"
#include "game/soldiers/soldier.h"
#include "game/stats.h"
#include "game/weapons/battle_world.h"
#include "game/weapons/item_model.h"
#include "render/node.h"

CProjectile::CProjectile()
    : kind(0), damage(0.0f), alive(false), owner(nullptr), effectFlag(nullptr), fuse(0.0f),
      armed(false), bounceFactor(0.0f) {}

// The bases are default-constructed; CopyFrom copies the projectile's own fields and rebuilds the
// model and collision from the other's model.
CProjectile::CProjectile(const CProjectile& other) : CWorldObject(), CCollisionProjectile() {
    CopyFrom(other);
}

CProjectile& CProjectile::operator=(const CProjectile& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CProjectile::~CProjectile() {
    collision.Release();
}

void CProjectile::CopyFrom(const CProjectile& other) {
    body = other.body;
    kind = other.kind;
    damage = other.damage;
    alive = other.alive;
    owner = other.owner;
    effectFlag = other.effectFlag;
    fuse = other.fuse;
    armed = other.armed;
    bounceFactor = other.bounceFactor;
    velocity = other.velocity;
    transform = other.transform;
    // model and collision are not assigned as fields: CopyModelAndBody builds them from the
    // other's model.
    CopyModelAndBody(model, collision, other.model);
}

// Falls back to the stored transform when no model is loaded.
const Matrix4& CProjectile::GetTransform() const {
    CNode* root = model.GetRoot();
    return root ? root->GetWorldMatrix() : transform;
}

CSoldierTarget* CProjectile::GetOwner() const {
    return owner;
}

CProjectileManager::CProjectileManager(CBattleWorld* owner) : world(owner) {}

CProjectileManager::~CProjectileManager() {
    world = nullptr;   // the world is going away: nothing of it to tell
    Clear();
}

CProjectile* CProjectileManager::Fire(int kind, const Vector3& origin, const Vector3& direction,
                                      float speed, float damage, CSoldier* owner) {
    // A std::list element, so the returned pointer and the pointer a flare effect keeps to it
    // survive later Fire calls.
    projectiles_.emplace_back();
    CProjectile& p = projectiles_.back();
    const ProjectileType& row = GetProjectileType(kind);
    p.body.position = origin;
    // previous starts at the muzzle; while firstStep is set, Update does not overwrite it, so the
    // first swept segment begins at origin.
    p.body.previous = origin;
    Vector3Normalize(p.body.direction, direction);
    p.body.speed = speed;
    p.body.acceleration = row.acceleration;
    p.body.mass = row.mass;
    p.body.drag = row.drag;
    p.body.gravity = row.gravityFactor;
    p.body.sixth = row.sixthFloat;
    p.body.firstStep = 1;
    p.body.frozen = 0;
    p.bounceFactor = row.bounceFactor;
    p.kind = kind;
    p.damage = damage;
    p.owner = owner;
    p.alive = true;
    // A flare's fuse counts down from FlareLifetime in every Update; a grenade's fuse comes from
    // grenade type 0 and only counts once SetBounced arms it.
    if (kind == ProjectileFlare)
        p.fuse = FlareLifetime;
    if (kind == ProjectileGrenade) {
        p.fuse = GetGrenadeType(0).fuse;
        p.armed = false;
    }
    Vector3Scale(p.velocity, p.body.direction, speed);
    if (LoadObjectModel(p.model, row.model))
        AttachBodyToModel(p.collision, p.model);
    if (p.model.GetRoot())
        p.model.GetRoot()->SetPosition(origin);

    // Effects are made only when the world has a particle system and the origin is in view.
    CParticleSystem* particles = world ? world->GetParticleSystem() : nullptr;
    if (particles && !world->IsPointOutsideView(origin)) {
        if (kind == ProjectileRifle) {
            FlashRecord flash;
            flash.position = origin;
            flash.time = 0.1f + RandUnit() * 0.0055556f;
            flash.angle = RandUnit() * 0.1f;
            flash.size = 0.5f;
            particles->QueueImpact(flash);
        } else if (kind == ProjectileFlare) {
            // The effect's running flag is kept so Remove can zero it and stop the effect when the
            // flare goes.
            if (ObjectEffect* effect = particles->AddObjectEffect(&p))
                p.effectFlag = &effect->running;
        }
    }
    return &p;
}

// With fuse 0.02 and dt 0.033 the fuse becomes -0.013 and the grenade ends and explodes this step;
// a fuse of exactly 0 waits one more step. Without a world it only ends.
void CProjectileManager::RunFuse(CProjectile& p, float dt) {
    if (!p.armed)
        return;
    p.fuse -= dt;
    if (p.fuse >= 0.0f)
        return;
    p.alive = false;
    if (!world)
        return;
    if (CParticleSystem* particles = world->GetParticleSystem())
        particles->SpawnExplosionSphere(p.body.position);
    ProjectileHitTest(*world, Sphere{p.body.position, GrenadeBlastRadius}, p.damage);
}

// The iterator after a dead projectile is taken before Remove erases it. A projectile that ends
// during this pass is kept until the next Update.
void CProjectileManager::Update(float dt) {
    for (auto it = projectiles_.begin(); it != projectiles_.end();) {
        CProjectile& p = *it;
        if (p.alive) {
            // previous keeps the last position so collision can test the swept segment from
            // previous to position.
            if (!p.body.firstStep)
                p.body.previous = p.body.position;
            p.body.Integrate(dt);
            Vector3Scale(p.velocity, p.body.direction, p.body.speed);
            if (CNode* root = p.model.GetRoot()) {
                root->MarkDirty();
                root->SetPosition(p.body.position);
            }
            if (p.kind == ProjectileGrenade) {
                RunFuse(p, dt);
            } else if (p.kind == ProjectileFlare) {
                p.fuse -= dt;
                if (p.fuse < 0.0f)
                    p.alive = false;
            }
            if (Vector3Length(p.body.position) > BattleRadius)
                p.alive = false;
            ++it;
        } else {
            auto next = std::next(it);
            Remove(it);
            it = next;
        }
    }
    if (g_debugConsole)
        HookInt(g_debugConsole, "projectilecount", (int32_t)projectiles_.size());
}

// ForgetProjectile runs before the erase, so every pointer the battle keeps is cleared while the
// address is still this projectile's. The removal count rises by one for each erase, which is what
// Removals reports.
void CProjectileManager::Remove(Iterator it) {
    CProjectile& p = *it;
    if (world)
        world->ForgetProjectile(&p);
    if (p.effectFlag)
        *p.effectFlag = 0;
    p.collision.Release();
    p.model.DropRecord();
    projectiles_.erase(it);
    removals_++;
}

// Each projectile goes through Remove, so the removal count and the world's notifications (when
// world is set) happen just as in Update.
void CProjectileManager::Clear() {
    while (!projectiles_.empty())
        Remove(projectiles_.begin());
}
