// The shipped first level run as the main game starts it: the player's
// soldier marked through the controller (a camera, no input, so it stands
// still), no order given, "ai" on, 30 updates a second from a fixed seed.
// The sides meet and fire within a minute, the player's squadmates take
// targets, nothing turns NaN, and a seed always gives the same battle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "game/ai/ai_math.h"
#include "game/ai/squad.h"
#include "game/ai/team_ai.h"
#include "game/world/level_file.h"
#include "tests/game/player/held_input.h"
#include "tests/game/world/world_fixture.h"

namespace {

const char* const FirstLevel = "data\\levels\\level01.txt";
const float Step = 1.0f / 30.0f;

struct BattleRun {
    // Seconds until then, infinite for never.
    float firstShot[2] = {INFINITY, INFINITY};   // team 0 (the player's soldier aside), the enemy
    float mateTarget = INFINITY;                  // a squadmate of the player has a target
    float walked = 0.0f;                    // ground covered by the computer's soldiers
    bool finite = true;
    bool boxesHold = true;                  // every squad's box holds its members after each update
    int idleWalks = 0;                      // computer soldiers walking with bit 0 clear and no cause
    std::string summary;
};

float BattleSeconds() {
    const char* env = std::getenv("VEXMOOR_BATTLE_SECONDS");
    return env ? float(std::atof(env)) : 40.0f;
}

// Nobody moves from the AI's update to the end of the world's: the boxes the
// update took, and renewed as members came and went, still hold them all.
bool BoxesHoldMembers(CWorld& world) {
    for (auto& commander : static_cast<CTeamAI*>(world.GetTeamAI())->commanders)
        for (const CSquad* squad : commander->squads)
            for (const CSoldier* m : squad->Members()) {
                const Vector3 p = m->GetPosition();
                const MemberBox& box = squad->Box();
                if (!box.bounded || p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x ||
                    p.y > box.max.y || p.z > box.max.z)
                    return false;
            }
    return true;
}

// Where the projectiles stand as the AI sees them: those of the list as the
// step begins (projectiles move after the AI), and those fired during it.
void AddShots(const CWorld& world, std::vector<Vector3>& shots, bool fired) {
    for (const CProjectile& p : world.projectiles)
        shots.push_back(fired ? p.body.previous : p.GetPosition());
}

// A computer soldier walks with bit 0 clear only when its own update, in
// this step, dodged (a projectile within 50 units, or a grenade it
// remembers) or was pushed (a squadmate within 8 units). Squads run their
// members in the step their centre timer starts again; nothing moves a
// soldier between that and the end of the world's update. The player's
// soldier passes to a squadmate when it dies.
int IdleWalks(CWorld& world, const std::vector<Vector3>& shots) {
    const CSoldier* player = world.playerSoldier;
    int count = 0;
    for (auto& commander : static_cast<CTeamAI*>(world.GetTeamAI())->commanders)
        for (const CSquad* squad : commander->squads) {
            if (squad->centreTimer != 0.0f)
                continue;
            for (const CSoldier* s : squad->Members()) {
                const Vector3 m = s->moveDirection, p = s->GetPosition();
                if (s == player || !s->IsAlive() || (s->ai.movementFlags & AiMoving) ||
                    (m.x == 0.0f && m.y == 0.0f && m.z == 0.0f) || s->ai.rememberedGrenade)
                    continue;
                bool cause = false;
                for (const CSoldier* mate : squad->Members())
                    cause = cause || (mate != s && AiDistSq(mate->GetPosition(), p) < 64.0f);
                for (const Vector3& shot : shots)
                    cause = cause || AiDistSq(shot, p) <= 2500.0f;
                count += cause ? 0 : 1;
            }
        }
    return count;
}

int Rounds(const CSoldier& s) {
    int n = 0;
    for (const CWeapon& w : s.weapons)
        n += w.clip + w.reserve;
    return n;
}

class AIBattleTest : public WorldTest {
protected:
    BattleRun Fight(unsigned seed, float seconds) {
        world = std::make_unique<CWorld>();
        GameSrand(seed);
        EXPECT_TRUE(world->LoadLevel(FirstLevel, LevelAllBits));
        CSmoothCamera camera;
        HeldInput input;
        CPlayerController controller;
        StartController(controller, camera, input, world->soldiers.front());
        CSoldier* player = world->soldiers.front();
        const std::vector<CSoldier*> soldiers = world->soldiers;
        std::vector<CSoldier*> mates;
        for (CSoldier* s : soldiers)
            if (s != player && s->ai.squad == player->ai.squad)
                mates.push_back(s);
        EXPECT_EQ(mates.size(), 3u);
        std::vector<int> rounds;
        std::vector<Vector3> last;
        for (CSoldier* s : soldiers) {
            rounds.push_back(Rounds(*s));
            last.push_back(s->GetPosition());
        }
        BattleRun run;
        const int steps = int(seconds / Step);
        std::vector<Vector3> shots;
        for (int i = 0; i < steps; i++) {
            controller.Update(Step);
            shots.clear();
            AddShots(*world, shots, false);
            world->Update(Step);
            AddShots(*world, shots, true);
            run.boxesHold = run.boxesHold && BoxesHoldMembers(*world);
            run.idleWalks += IdleWalks(*world, shots);
            const float t = float(i + 1) * Step;
            for (size_t k = 0; k < soldiers.size(); k++) {
                CSoldier* s = soldiers[k];
                const Vector3 p = s->GetPosition();
                run.finite = run.finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                if (s != player)
                    run.walked += std::hypot(p.x - last[k].x, p.y - last[k].y);
                last[k] = p;
                // A dead soldier drops its weapons: only the living fire.
                const int now = Rounds(*s);
                float& first = run.firstShot[s->team == 0 ? 0 : 1];
                if (s->IsAlive() && now < rounds[k] && s != player)
                    first = std::min(first, t);
                rounds[k] = now;
            }
            for (CSoldier* m : mates)
                if (m->IsAlive() && m->ai.target)
                    run.mateTarget = std::min(run.mateTarget, t);
        }
        std::ostringstream out;
        out.precision(9);
        for (CSoldier* s : world->soldiers)
            out << s->GetPosition().x << ' ' << s->GetPosition().y << ' ' << s->health << ' '
                << s->GetCurrentWeapon().clip << '\n';
        run.summary = out.str();
        return run;
    }
};

// The sides meet without an order: both fire within a minute, the player's
// squad answers the enemy's first shots within seconds and its members take
// targets.
TEST_F(AIBattleTest, TheFirstLevelComesToAFightWithoutOrders) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const BattleRun run = Fight(seed, 65.0f);
        EXPECT_TRUE(run.finite) << "seed " << seed;
        EXPECT_TRUE(run.boxesHold) << "seed " << seed;
        EXPECT_EQ(run.idleWalks, 0) << "seed " << seed << ": soldiers walk on with a dodge or push long past";
        for (int side = 0; side < 2; side++)
            EXPECT_LT(run.firstShot[side], 60.0f) << "seed " << seed << ": side " << side << " holds fire";
        EXPECT_LT(run.firstShot[0], run.firstShot[1] + 6.0f) << "seed " << seed << ": the player's squad is slow to answer";
        EXPECT_LT(run.mateTarget, 60.0f) << "seed " << seed << ": the player's squadmates take no target";
    }
}

// The sanitizer build runs 40 simulated seconds; VEXMOOR_BATTLE_SECONDS=300
// runs the full five minutes (bench_ai times the same battle optimised).
// A level load into the used world then forgets the old squads: nothing
// keeps pointing at the soldiers just deleted (ASan).
TEST_F(AIBattleTest, TheFirstLevelFightsTheSameBattleTwiceAndReloads) {
    // The first battle draws extra chance values for the mesh caches it
    // writes under gen\; later ones find them and repeat exactly.
    Fight(7, BattleSeconds());
    const BattleRun first = Fight(7, BattleSeconds());
    EXPECT_TRUE(first.finite);
    EXPECT_TRUE(first.boxesHold);
    EXPECT_EQ(first.idleWalks, 0);
    EXPECT_GT(first.walked, 50.0f) << "soldiers walk their routes";
    const BattleRun second = Fight(7, BattleSeconds());
    EXPECT_EQ(first.summary, second.summary);

    EXPECT_TRUE(world->LoadLevel(FirstLevel, LevelAllBits));
    CTeamAI* ai = static_cast<CTeamAI*>(world->GetTeamAI());
    for (int i = 0; i < 60; i++)
        world->Update(Step);
    for (auto& c : ai->commanders)
        for (CSquad* squad : c->squads)
            for (CSoldier* s : squad->Members())
                EXPECT_EQ(s->ai.squad, squad);
}

}  // namespace
