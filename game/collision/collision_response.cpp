// What a projectile does to what it hit, and the blast of an explosion.
#include <cmath>
#include <string>

#include "core/random.h"
#include "core/strings.h"
#include "game/collision/collision_body.h"
#include "game/collision/collision_phases.h"
#include "game/particles/particle_system.h"
#include "game/world/generic_object.h"
#include "render/animation.h"
#include "render/node.h"

namespace {

// A torn limb flies along the projectile's direction at 1.5 times its speed.
const float TearVelocityFactor = 1.5f;
// A grenade bouncing off terrain slower than this comes to rest.
const float RestingSpeed = 0.001f;
const float BounceLift = 0.01f;
// e as the float the blast falls off by.
const float BlastBase = 2.7182819843292236f;

// The behaviour values GetBehaviour returns; every response below switches on them.
enum Behaviour {
    BEHAVIOUR_BULLET = 1,
    BEHAVIOUR_STOP = 2,
    BEHAVIOUR_FIRE = 3,
    BEHAVIOUR_STOP_QUIETLY = 5,
    BEHAVIOUR_GRENADE = 6
};

// Computes d - 2(d·n)n, which keeps speed only when n is unit length. For d = (1,0,-1) and n =
// (0,0,1), the dot is -1 and d becomes (1,0,1).
void Reflect(BallisticBody& body, const Vector3& n) {
    Vector3MultiplyAdd(body.direction, body.direction, n,
                       -2.0f * Vector3Dot(body.direction, n));
}

// Speed by the bounce factor, direction reflected about the normal.
void Bounce(CCollisionProjectile& projectile, const Vector3& normal, bool setBounced) {
    BallisticBody& body = projectile.GetBody();
    // A bounce factor of 0.5, for example, halves the speed on each bounce.
    body.speed *= projectile.GetBounceFactor();
    Reflect(body, normal);
    if (setBounced)
        projectile.SetBounced();
}

CWorldObject* EffectTarget(const CollisionContact& contact) {
    // Vehicles and further objects are not world objects: nothing attaches to them.
    if (contact.kind == CONTACT_SOLDIER && contact.object)
        return static_cast<CSoldierTarget*>(contact.object)->GetWorldObject();
    if (contact.kind == CONTACT_PROP)
        return static_cast<CGenericObject*>(contact.object);
    return nullptr;
}

// Does nothing without a particle system. Only bullet, fire and grenade behaviours start an
// effect; every other behaviour shows nothing here.
void StartImpactEffect(const CollisionContact& contact, CCollisionProjectile& projectile,
                       CWorldAccess& world) {
    CParticleSystem* particles = world.GetParticleSystem();
    if (!particles)
        return;
    switch (projectile.GetBehaviour()) {
    case BEHAVIOUR_BULLET: {
        // The sparks leave the surface: the burst reflects the way back out.
        Vector3 back;
        Vector3Scale(back, projectile.GetBody().direction, -1.0f);
        particles->AddImpactBurst(contact.normal, back, contact.point);
        break;
    }
    case BEHAVIOUR_FIRE:
        if (CWorldObject* object = EffectTarget(contact))
            particles->AddAttachedEffect(object, contact.point);
        break;
    case BEHAVIOUR_GRENADE:
        particles->SpawnExplosionSphere(contact.point);
        break;
    default:
        break;
    }
}

void EffectIfVisible(const CollisionContact& contact, CCollisionProjectile& projectile,
                     CWorldAccess& world) {
    // The effect is left out when the point lies outside the view.
    if (!world.IsPointOutsideView(contact.point))
        StartImpactEffect(contact, projectile, world);
}

// Records only hits by projectiles the player soldier owns, with an empty name when the contact
// has no node.
void RecordPlayerHit(const CollisionContact& contact, CCollisionProjectile& projectile,
                     CWorldAccess& world) {
    CSoldierTarget* player = world.GetPlayerSoldier();
    if (player && projectile.GetOwner() == player)
        world.AddHitRecord(contact.node ? contact.node->name.c_str() : "", contact.point);
}

// Only a node below another, whose part hangs under another part, can come
// off: a root would stay owned by the soldier's model and body.
void TearLimb(CollisionContact& contact, CSoldierTarget& soldier,
              CCollisionProjectile& projectile, CWorldAccess& world) {
    CNode* node = contact.node;
    CCollisionBody& body = soldier.GetCollisionBody();
    CCollisionPart* part = body.root ? body.root->FindPart(node) : nullptr;
    if (!node->parent || !part || !part->parent)
        return;
    soldier.DetachLimb(node);
    part->parent->RemoveChild(part);
    const BallisticBody& flight = projectile.GetBody();
    Vector3 velocity;
    Vector3Scale(velocity, flight.direction, flight.speed * TearVelocityFactor);
    world.AddSoldierScrap(node, part, velocity);
    // The contact no longer refers to the node that has just left the soldier.
    contact.node = nullptr;
    contact.bodyPart = 0;
}

// The order is: stop, damage, record, perhaps tear a limb, then show the effect. The record comes
// before TearLimb because TearLimb clears contact.node, and the record takes the node's name from
// it. A limb is torn in TearChance percent of body-part hits, and never on Hip or Chest.
void HitSoldier(CollisionContact& contact, CSoldierTarget& soldier,
                CCollisionProjectile& projectile, CWorldAccess& world) {
    projectile.Stop();
    soldier.TakeDamage(&projectile, projectile.GetDamage(), contact.point);
    RecordPlayerHit(contact, projectile, world);
    if (contact.bodyPart == ContactBodyPart && contact.node && GameRand() % 100 < TearChance &&
        contact.node->name != "Hip" && contact.node->name != "Chest")
        TearLimb(contact, soldier, projectile, world);
    EffectIfVisible(contact, projectile, world);
}

void RespondToSoldier(CollisionContact& contact, CCollisionProjectile& projectile,
                      CWorldAccess& world) {
    CSoldierTarget& soldier = *static_cast<CSoldierTarget*>(contact.object);
    switch (projectile.GetBehaviour()) {
    case BEHAVIOUR_BULLET:
        HitSoldier(contact, soldier, projectile, world);
        break;
    // Unlike a bullet, fire starts its effect even when the point is outside the view.
    case BEHAVIOUR_FIRE:
        projectile.Stop();
        soldier.TakeDamage(&projectile, projectile.GetDamage(), contact.point);
        RecordPlayerHit(contact, projectile, world);
        StartImpactEffect(contact, projectile, world);
        break;
    case BEHAVIOUR_STOP:
    case BEHAVIOUR_STOP_QUIETLY:
        projectile.Stop();
        break;
    case BEHAVIOUR_GRENADE:
        Bounce(projectile, contact.normal, true);
        break;
    default:
        break;
    }
}

} // namespace

// A soldier contact without an object is ignored. A vehicle or prop stops every behaviour except a
// grenade, which bounces and is marked bounced; only a bullet also shows its effect. Further
// contacts bounce grenades without marking them and stop the other behaviours.
void CollisionResponse(CollisionContact& contact, CCollisionProjectile& projectile,
                       CWorldAccess& world) {
    int behaviour = projectile.GetBehaviour();
    switch (contact.kind) {
    case CONTACT_SOLDIER:
        if (contact.object)
            RespondToSoldier(contact, projectile, world);
        break;
    case CONTACT_VEHICLE:
    case CONTACT_PROP:
        if (behaviour == BEHAVIOUR_BULLET) {
            EffectIfVisible(contact, projectile, world);
            projectile.Stop();
        } else if (behaviour == BEHAVIOUR_STOP || behaviour == BEHAVIOUR_FIRE ||
                   behaviour == BEHAVIOUR_STOP_QUIETLY) {
            projectile.Stop();
        } else if (behaviour == BEHAVIOUR_GRENADE) {
            Bounce(projectile, contact.normal, true);
        }
        break;
    case CONTACT_FURTHER:
        if (behaviour == BEHAVIOUR_GRENADE)
            Bounce(projectile, contact.normal, false);
        else if (behaviour == BEHAVIOUR_BULLET || behaviour == BEHAVIOUR_STOP ||
                 behaviour == BEHAVIOUR_FIRE || behaviour == BEHAVIOUR_STOP_QUIETLY)
            projectile.Stop();
        break;
    default:
        break;
    }
}

void TerrainResponse(CollisionContact& contact, CCollisionProjectile& projectile,
                     CWorldAccess& world) {
    switch (projectile.GetBehaviour()) {
    case BEHAVIOUR_BULLET:
        EffectIfVisible(contact, projectile, world);
        projectile.Stop();
        break;
    case BEHAVIOUR_STOP:
    case BEHAVIOUR_FIRE:
        projectile.Stop();
        break;
    case BEHAVIOUR_STOP_QUIETLY:
        StartImpactEffect(contact, projectile, world);
        projectile.Stop();
        break;
    // A frozen grenade stays where it is. Otherwise it is moved to the contact point. It freezes
    // when its reflected direction no longer rises above GeometryTolerance or its speed falls
    // below RestingSpeed; else it is lifted by BounceLift.
    case BEHAVIOUR_GRENADE: {
        Bounce(projectile, contact.normal, true);
        BallisticBody& body = projectile.GetBody();
        if (body.frozen)
            break;
        body.position = contact.point;
        if (body.direction.z < GeometryTolerance || body.speed < RestingSpeed)
            body.frozen = 1;
        else
            body.position.z += BounceLift;
        break;
    }
    default:
        break;
    }
}

void ProjectileHitTest(CWorldAccess& world, const Sphere& sphere, float maximumDamage) {
    // A zero, negative or NaN radius fails this test and does nothing.
    if (!(sphere.radius > 0.0f))
        return;
    std::vector<CSoldierTarget*> soldiers;
    world.CollectSoldiers(soldiers);
    for (CSoldierTarget* soldier : soldiers) {
        CollisionContact contact;
        if (!(soldier->GetHealth() > 0.0f) ||
            !SphereHitsBody(soldier->GetCollisionBody(), sphere, contact))
            continue;
        float d = Vector3Distance(sphere.centre, contact.point);
        // Damage falls off as e^(-d/r): full damage at the centre, about 0.368 of it at d = r.
        // With maximumDamage 100 and d equal to the radius, damage is about 36.8.
        float damage = maximumDamage * std::pow(BlastBase, -d / sphere.radius);
        if (soldier->GetHealth() > 0.0f && damage > 0.0f) {
            // Armour absorbs damage first and the rest comes off health. With armour 20 and damage
            // 50, armour goes to -30, health drops by 30 and armour is set to 0.
            float armour = soldier->GetArmour() - damage;
            if (armour < 0.0f) {
                soldier->SetHealth(soldier->GetHealth() + armour);
                armour = 0.0f;
            }
            soldier->SetArmour(armour);
            if (soldier->GetHealth() <= 0.0f) {
                soldier->SetHealth(0.0f);
                soldier->DropItems();
                soldier->LeaveTeamAI();
            }
            soldier->ResetHitReaction();
        }
        // A damage record is added for each living soldier the sphere touches, written as a whole
        // number.
        world.AddHitRecord(WholeNumberText(damage).c_str(), contact.point);
    }
}
