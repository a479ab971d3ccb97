// Weapons' ammunition rules, weapon copies, and projectile lifetimes.
#include "tests/game/soldiers/battle_fixture.h"

#include "game/collision/collision_body.h"

namespace {

const int FlarePistol = 3;   // clip 12, maximum reserve 48

// Each reload row traces the flare pistol's 12-round clip. From 3 with 5 in reserve, 9 rounds
// would fit but only 5 exist, giving (8, 0). From 8 with an empty reserve nothing moves and Reload
// returns false. From 3 with 20, 9 move and 11 stay.
TEST_F(Battle, WeaponAmmunitionAndCoolDown) {
    CWeapon w(FlarePistol, &world, WEAPON_HELD);
    EXPECT_EQ(std::make_pair(w.clip, w.reserve), std::make_pair(12, 48));
    // A reload from (clip, reserve): whether any shot moved, and what is left.
    const struct { int clip, reserve; bool moved; int clipAfter, reserveAfter; } reloads[] = {
        {3, 5, true, 8, 0}, {8, 0, false, 8, 0}, {3, 20, true, 12, 11}};
    for (const auto& r : reloads) {
        w.clip = r.clip;
        w.reserve = r.reserve;
        EXPECT_EQ(w.Reload(), r.moved) << r.clip << " + " << r.reserve;
        EXPECT_EQ(std::make_pair(w.clip, w.reserve), std::make_pair(r.clipAfter, r.reserveAfter));
    }
    // 40 of the 48-round maximum leaves room for 8, so AddAmmo(30) is expected to return the 8 it
    // took and stop the reserve at 48.
    w.reserve = 40;
    EXPECT_EQ(w.AddAmmo(30), 8);
    EXPECT_EQ(w.reserve, 48);

    // Firing needs ammunition and an ended cool-down.
    CWeapon rifle(WeaponRifle, &world, WEAPON_HELD);
    rifle.clip = 1;
    EXPECT_TRUE(rifle.TryFire());
    EXPECT_EQ(rifle.clip, 0);
    // The first shot started the cool-down, so this refused shot must leave all 5 rounds in the
    // clip.
    rifle.clip = 5;
    EXPECT_FALSE(rifle.TryFire()) << "still cooling down";
    EXPECT_EQ(rifle.clip, 5);
    rifle.Update(1.0f);   // the cool-down overshoots below 0 ...
    EXPECT_FALSE(rifle.coolDown > 0.0f);
    rifle.Update(0.01f);  // ... and is then held at 0
    EXPECT_EQ(rifle.coolDown, 0.0f);
    EXPECT_TRUE(rifle.TryFire());

    CWeapon knife(WeaponKnife, &world, WEAPON_HELD);
    knife.clip = 0;
    EXPECT_TRUE(knife.TryFire()) << "thrown weapons need no ammunition";
    EXPECT_EQ(knife.clip, 0);
}

// Every node of a model's tree.
std::vector<CNode*> Nodes(const CModel& model) {
    // The root goes in first and CollectDescendants appends the rest, so even a childless root
    // yields a one-node list.
    std::vector<CNode*> nodes{model.GetRoot()};
    model.GetRoot()->CollectDescendants(nodes);
    return nodes;
}

// Walks the part tree depth-first and fails at the first part whose node is not in the given list.
bool PartsPointInto(CCollisionPart* part, const std::vector<CNode*>& nodes) {
    if (std::find(nodes.begin(), nodes.end(), part->node) == nodes.end())
        return false;
    for (CCollisionPart* c : part->children) {
        if (!PartsPointInto(c, nodes))
            return false;
    }
    return true;
}

TEST_F(Battle, CopiesOwnTheirModelsAndBodies) {
    // Held in a unique_ptr so it can be destroyed while its copies go on being used.
    auto original = std::make_unique<CWeapon>(WeaponRifle, &world, WEAPON_FLYING);
    ASSERT_NE(original->model.GetRoot(), nullptr);
    ASSERT_NE(original->collision.root, nullptr);
    CWeapon copy(*original);
    // Assigned over a weapon of another kind, so the knife's own model and body have to be
    // replaced by the rifle's.
    CWeapon assigned(WeaponKnife, &world, WEAPON_HELD);
    assigned = *original;
    for (CWeapon* w : {&copy, &assigned}) {
        // A different root shows the model tree was duplicated; the part check below shows the
        // body was rebuilt over that duplicate.
        EXPECT_NE(w->model.GetRoot(), original->model.GetRoot());
        ASSERT_NE(w->collision.root, nullptr);
        EXPECT_TRUE(PartsPointInto(w->collision.root, Nodes(w->model)));
        EXPECT_NE(w->FindMuzzle(), nullptr);
    }
    original.reset();   // the copies must not reach into its freed nodes
    copy.Update(0.1f);
    assigned.Update(0.1f);

    CGrenadeItem item(0, &world, 0);
    // Three copies come from the fill constructor, then push_back may reallocate and carry the
    // first three over again; every element is checked after all of that.
    std::vector<CGrenadeItem> items(3, item);   // copied into a growing vector
    items.push_back(item);
    for (CGrenadeItem& g : items) {
        ASSERT_NE(g.collision.root, nullptr);
        EXPECT_TRUE(PartsPointInto(g.collision.root, Nodes(g.model)));
    }
}

TEST_F(Battle, ProjectileLifetimes) {
    CProjectileManager& m = world.projectiles;
    // The direction {2, 0, 0} is normalised to length 1. At speed 100, 0.05 s moves the shot 5
    // units, from 1990 to 1995, and the next 0.1 s takes it to 2005, where it has ended.
    CProjectile* p = m.Fire(ProjectileRifle, Vector3{1990.0f, 0, 0}, Vector3{2.0f, 0, 0}, 100.0f,
                            25.0f, nullptr);
    EXPECT_FLOAT_EQ(p->body.direction.x, 1.0f);
    m.Update(0.05f);
    EXPECT_TRUE(p->alive);
    EXPECT_NEAR(p->body.position.x, 1995.0f, 0.01f);
    m.Update(0.1f);
    EXPECT_FALSE(p->alive) << "at 2005";
    EXPECT_EQ(m.size(), 1u) << "removed only in the update after it ends";
    m.Update(0.1f);
    EXPECT_TRUE(m.empty());

    // Flares burn out; grenades wait for their first bounce.
    CProjectile* flare = m.Fire(ProjectileFlare, Vector3{}, Vector3{1, 0, 0}, 1.0f, 10.0f, nullptr);
    CProjectile* grenade =
        m.Fire(ProjectileGrenade, Vector3{0, 0, 500}, Vector3{0, 0, 1}, 0.0f, 80.0f, nullptr);
    CProjectile* armed =
        m.Fire(ProjectileGrenade, Vector3{0, 0, 500}, Vector3{0, 0, 1}, 0.0f, 80.0f, nullptr);
    armed->SetBounced();
    for (int i = 0; i < 14; i++)
        m.Update(0.1f);
    // 1.4 s: a flare burns for 1.5, a bounced grenade's fuse for 2.
    EXPECT_EQ(std::make_tuple(flare->alive, grenade->alive, armed->alive), std::make_tuple(true, true, true));
    for (int i = 0; i < 9; i++)
        m.Update(0.1f);
    EXPECT_EQ(m.size(), 1u) << "flare and armed grenade are gone";
    EXPECT_EQ(&m.front(), grenade);
    EXPECT_FALSE(grenade->armed);
}

// Stop only marks the grenade. The next Update removes it, clearing the owner's remembered pointer
// and writing 0 through effectFlag into the local effectRunning.
TEST_F(Battle, RemovingAProjectileClearsEveryPointerToIt) {
    CSoldier* s = AddSoldier(Vector3{});
    CProjectile* grenade =
        world.projectiles.Fire(ProjectileGrenade, Vector3{0, 0, 5}, Vector3{1, 0, 0}, 1.0f, 80.0f, s);
    int32_t effectRunning = 1;
    grenade->effectFlag = &effectRunning;
    s->ai.rememberedGrenade = grenade;
    grenade->Stop();
    world.projectiles.Update(0.1f);
    EXPECT_TRUE(world.projectiles.empty());
    EXPECT_EQ(s->ai.rememberedGrenade, nullptr);
    EXPECT_EQ(effectRunning, 0);
}

}  // namespace
