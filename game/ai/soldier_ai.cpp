/*
 * Runs each AI soldier's per-update movement, dodging, perception, target choice and firing.
 * SoldierUpdateAI builds one movement vector m: the leader walks the squad route or keeps range,
 * and a follower keeps formation, walks its own route or trails the leader. Dodge, then either the
 * probe ahead or avoidance, may change m before it sets the move animation and direction. These
 * functions share state through the soldier's ai.movementFlags bits, so each one sets or clears
 * bits that the later steps read. SoldierPerceive marks seen enemies and then calls
 * SoldierChooseTarget, and SoldierAimAndFire fires only once range, aim and line of fire all pass.
 */
#include "game/ai/soldier_ai.h"

#include <cmath>

#include "core/matrix.h"
#include "game/ai/ai_math.h"
#include "game/ai/cover.h"
#include "game/ai/perception.h"
#include "game/ai/squad.h"
#include "game/ai/steering.h"
#include "game/ai/targeting.h"
#include "game/ai/team_ai.h"
#include "game/soldiers/soldier.h"
#include "game/soldiers/vehicle.h"
#include "game/weapons/projectile.h"
#include "game/world/world.h"
#include "render/node.h"

namespace {

// Aim distance used with a bare direction, when a soldier looks where it walks or toward a threat
// instead of at a known point.
const float AimDistanceFar = 1000.0f;
// Squared distance, so soldiers fire only within 100 units (100 * 100 = 10000).
const float FireRangeSq = 10000.0f;
// The aim must already lie within about 18 degrees of the target's direction before a shot,
// because the dot product must exceed 0.95.
const float FireAimDot = 0.95f;
// A remembered grenade is fled while it lies within 15 units (15 * 15 = 225).
const float GrenadeFleeSq = 225.0f;
// This is 50 * 50 = 2500, the same radius the marks' squares are filed by, so the squares around a
// soldier hold every projectile the dodge would keep.
const float ProjectileWatchSq = ProjectileMarks::WatchRadius * ProjectileMarks::WatchRadius;
// A projectile more than about 45 degrees off a soldier's facing is passed over.
const float ProjectileWatchCos = 0.70710678f;

// Dodging counts as walking for the probe, avoidance and the move animation, even when AiMoving is
// clear.
bool Walking(uint32_t flags) { return (flags & (AiMoving | AiDodging)) != 0; }

bool WallAt(const NavGrid& grid, const Vector3& p) {
    int column, row;
    grid.ColumnRowOf(p, column, row);
    // Any cell kind at or above NavCellWall counts as a wall.
    return grid.CellAt(column, row, NavCellFree) >= NavCellWall;
}

// Sets the waypoint to the soldier's own spot and clears the moving and route bits; AiDodging is
// left as it is.
void Stand(CSoldier& s) {
    s.ai.waypoint = AiFlat(s.GetPosition());
    s.ai.movementFlags &= ~(AiMoving | AiOwnRoute | AiSquadRoute);
}

// The next node of the route after `node`, or the end.
bool AdvanceNode(CTeamAI& ai, const SquadRoute& route, CSoldier& s) {
    // IndexOf is negative for a node not on the route. For example, on a route of 3 nodes at index
    // 2, 2 + 1 >= 3 ends the route.
    const int index = route.IndexOf(s.ai.routeNode);
    if (index < 0 || index + 1 >= route.Size()) {
        s.ai.routeNode = RouteEnd;
        return false;
    }
    s.ai.routeNode = route.NodeAt(index + 1);
    // The waypoint becomes the centre of the new node's cell.
    s.ai.waypoint = ai.grid.CellCentre(route.CellAt(index + 1));
    return true;
}

void UpdateLeader(CTeamAI& ai, CSquad& squad, CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    // With a threat and a target, and an order earlier than OrderTake in its enumeration, the
    // leader fights at range instead of walking the route.
    if (squad.threat && a.target && squad.orderKind < OrderTake) {
        SoldierKeepRange(s, m);
        return;
    }
    if (squad.route.Empty() || a.routeNode == RouteEnd)
        return;
    // A stale node drops the route and halts the leader.
    if (squad.route.Stale(a.routeNode)) {
        a.routeNode = RouteEnd;
        a.movementFlags &= ~AiMoving;
        return;
    }
    a.movementFlags |= AiMoving;
    const Vector3 here = AiFlat(s.GetPosition());
    m = AiSub(a.waypoint, here);
    // Reached means within 1 unit of the waypoint, or in the cases below near the squad's goal.
    // For a take order, the squared distance to the goal is compared against the task's radius
    // plus one.
    bool reached = Vector3LengthSquared(m) < 1.0f;
    if (squad.orderKind == OrderTake && squad.task)
        reached = reached || AiDistSq(here, squad.goal) < squad.task->radius + 1.0f;
    if (squad.orderKind == OrderPlayer)
        reached = reached || AiDistSq(here, squad.goal) < 100.0f;
    // At the route's last node the leader stops walking.
    if (reached && !AdvanceNode(ai, squad.route, s))
        a.movementFlags &= ~AiMoving;
}

void UpdateFollower(CTeamAI& ai, CSquad& squad, CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    const CSoldier& leader = *squad.leader;
    const Vector3 position = s.GetPosition();
    // Formation takes precedence while it is set and the follower has no cover.
    if (squad.formationSet && !a.cover) {
        const Vector3 d = AiFlat(AiSub(AiAdd(leader.GetPosition(), a.formationOffset), position));
        // The follower walks while it is more than 2 units from its slot (2 squared is 4).
        if (Vector3LengthSquared(d) > 4.0f) {
            m = d;
            a.movementFlags |= AiMoving;
        } else {
            a.movementFlags &= ~AiMoving;
        }
    } else if (a.movementFlags & AiOwnRoute) {
        // With no target and sight of the leader, the follower leaves its route and heads for the
        // leader's spot.
        if (!a.target && ai.LineOfSight(leader.GetPosition(), position)) {
            a.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
            a.waypoint = AiFlat(leader.GetPosition());
        } else if (AiDistSq(AiFlat(position), AiFlat(a.waypoint)) < 0.5f) {
            if (a.movementFlags & AiSquadRoute) {
                if (!AdvanceNode(ai, squad.route, s))
                    a.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
            } else if (squad.threat) {
                a.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
            } else {
                squad.SendTo(&s);
            }
        }
    } else {
        const Vector3 d = AiFlat(AiSub(leader.GetPosition(), position));
        // The limit is a squared distance. Under threat it is 525, about 22.9 units. Halving it
        // while catching up makes a follower that set off keep walking until it is well inside.
        // For example, a followDistance of 100 starts it beyond 10 units and stops it within about
        // 7.07 units.
        float limit = squad.threat ? 525.0f : a.followDistance;
        if (a.movementFlags & AiCatchingUp)
            limit *= 0.5f;
        if (Vector3LengthSquared(d) > limit) {
            m = d;
            a.movementFlags |= AiMoving | AiCatchingUp;
        } else {
            a.movementFlags &= ~AiCatchingUp;
            if (squad.threat) {
                // SoldierKeepRange does nothing without a target.
                SoldierKeepRange(s, m);
            } else {
                a.waypoint = AiFlat(position);
                a.movementFlags &= ~AiMoving;
            }
        }
    }
}

void FaceWalk(CSquad& squad, CSoldier& s, const Vector3& m) {
    const CSoldier& leader = *squad.leader;
    // A follower takes the leader's facing when both face the same half-plane and the leader
    // stands ahead of it along that facing. Otherwise it looks where it walks.
    const bool looksWithLeader = &s != &leader && !(s.ai.movementFlags & AiOwnRoute) &&
                                 Vector3Dot(s.facing, leader.facing) > 0.0f &&
                                 Vector3Dot(AiSub(leader.GetPosition(), s.GetPosition()), leader.facing) > 0.0f;
    if (looksWithLeader) {
        s.SetAimPoint(leader.facing, AimDistanceFar, false);
        s.SetFacing(leader.facing, false);
    } else {
        s.SetFacing(m, false);
        s.SetAimPoint(m, AimDistanceFar, false);
    }
}

}  // namespace

int SoldierWeaponClass(CSoldier& soldier) { return soldier.GetCurrentWeapon().type; }

void SoldierUpdateAI(CTeamAI& ai, CSoldier& s) {
    CSquad* squad = s.ai.squad;
    if (!squad || !squad->leader)
        return;
    SoldierAIState& a = s.ai;
    // m starts as the facing, which stays the direction when nothing sets a move.
    Vector3 m = s.facing;
    if (&s == squad->leader)
        UpdateLeader(ai, *squad, s, m);
    else
        UpdateFollower(ai, *squad, s, m);
    // An own route overrides the vector chosen above and points at the waypoint.
    if (a.movementFlags & AiOwnRoute) {
        m = AiFlat(AiSub(a.waypoint, s.GetPosition()));
        a.movementFlags |= AiMoving;   // following a route means walking it
    }
    // m is made a unit vector so that the dodge, probe and avoidance steps get a direction.
    if (a.movementFlags & AiMoving)
        m = AiUnit(m);
    // Bit 2 holds only this update's dodge or push: left over, it would walk
    // a soldier that should stand on along its facing.
    a.movementFlags &= ~AiDodging;
    // A dodge that leaves m non-finite is undone.
    const Vector3 before = m;
    SoldierDodge(ai, s, m);
    if (!AiFinite(m))
        m = before;
    // The dodge bit is captured here because SoldierAvoid sets or clears AiDodging by the mate
    // push alone. It is restored below so that this update's dodge survives.
    const bool dodging = (a.movementFlags & AiDodging) != 0;
    // The probe runs only when moving. When it changes m, avoidance is skipped.
    const bool probed = (a.movementFlags & AiMoving) && SoldierProbeAhead(ai, s, m);
    if (!probed)
        SoldierAvoid(ai, s, m);
    if (dodging)
        a.movementFlags |= AiDodging;
    if (Walking(a.movementFlags)) {
        m = AiUnit(AiFlat(m));
        // A soldier with a target or an alert aims elsewhere, so only the others face their walk.
        if (!a.target && !(a.movementFlags & AiAlerted))
            FaceWalk(*squad, s, m);
        s.SelectMoveAnimation(m);
        s.moveDirection = m;
    } else {
        s.SelectMoveAnimation(Vector3{});
        s.moveDirection = Vector3{};
    }
    // The soldier turns toward the threat. Once it faces the threat within a dot of 0.9, it
    // perceives, and SoldierPerceive clears AiAlerted.
    if (a.movementFlags & AiAlerted) {
        s.SetAimPoint(a.threatDirection, AimDistanceFar, false);
        s.SetFacing(AiUnit(AiFlat(a.threatDirection)), false);
        if (Vector3Dot(a.threatDirection, s.facing) > 0.9f)
            SoldierPerceive(ai, s);
    }
}

bool SoldierProbeAhead(CTeamAI& ai, CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    CSquad* squad = a.squad;
    // Only walking followers probe. A leader, or a soldier without a squad, returns false and
    // avoidance runs instead.
    if (!Walking(a.movementFlags) || !squad || !squad->leader || squad->leader == &s)
        return false;
    const Vector3 position = s.GetPosition();
    const Vector3 leader = squad->leader->GetPosition();
    // For a unit m these are two points about 1.41 units away, 45 degrees to either side of m. For
    // example, m = (1, 0) gives (1, -1) and (1, 1).
    const Vector3 left = AiAdd(position, Vector3{m.x + m.y, m.y - m.x, 0.0f});
    const Vector3 right = AiAdd(position, Vector3{m.x - m.y, m.x + m.y, 0.0f});
    // A wall beside the path sends the follower straight at the leader, if seen, and drops both
    // route bits.
    if (WallAt(ai.grid, left) || WallAt(ai.grid, right)) {
        if (ai.LineOfSight(leader, position)) {
            m = AiSub(leader, position);
            a.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
            return true;
        }
    } else {
        // A point 40 units ahead that is off the grid, or in clear sight, means no change.
        const Vector3 ahead = AiAdd(position, AiScale(m, 40.0f));
        if (ai.grid.CellOf(ahead) < 0 || ai.LineOfSight(position, ahead))
            return false;
        if (ai.LineOfSight(leader, position)) {
            m = AiSub(leader, position);
            a.movementFlags &= ~AiOwnRoute;
            return true;
        }
    }
    // Otherwise it heads for a visible waypoint, or goes back to squad.SendTo. Returning true
    // skips avoidance.
    if ((a.movementFlags & AiOwnRoute) && ai.LineOfSight(a.waypoint, position)) {
        m = AiSub(a.waypoint, position);
        return true;
    }
    squad->SendTo(&s);
    return true;
}

void SoldierAvoid(CTeamAI& ai, CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    // The squad is dereferenced without a check, so this relies on the squad that SoldierUpdateAI
    // confirmed.
    CSquad* squad = a.squad;
    const Vector3 position = s.GetPosition();
    // m turned a quarter; a mate whose offset has a dot below 1 with it lies within 1 unit of the
    // walking line.
    const Vector3 side{m.y, -m.x, 0.0f};
    const bool walking = Walking(a.movementFlags);
    // Mates push within 8 units under threat, and within 4 units otherwise.
    const float pushRangeSq = squad->threat ? 64.0f : 16.0f;
    const AiObstacle* obstacle = nullptr;
    const CSoldier* mate = nullptr;
    // Only mates within 10 units are steered around.
    float bestSq = 100000.0f, mateSq = 100.0f;
    Vector3 push;
    const SquadBuckets::Span span = ai.buckets.Around(squad->column, squad->row);
    for (int c = span.column0; c <= span.column1; c++)
        for (int r = span.row0; r <= span.row1; r++) {
            SquadBuckets::Bucket& bucket = ai.buckets.At(c, r);
            if (walking)
                for (const AiObstacle& o : bucket.obstacles) {
                    const float d = AiDistSq(o.point, position);
                    if (d < bestSq && ObstacleInWay(position, m, o.point, o.radius)) {
                        obstacle = &o;
                        bestSq = d;
                    }
                }
            // Once an obstacle is found, squads in this and every later bucket are skipped, since
            // obstacle steering outranks mates.
            if (obstacle)
                continue;
            for (CSquad* other : bucket.squads) {
                // A standing soldier looks only at its own squad, for pushes.
                if (!walking && other != squad)
                    continue;
                // Another squad counts only for a mate nearer than the nearest yet.
                if (other != squad && MemberBoxGapSquared(other->Box(), position) > mateSq * 1.001f)
                    continue;
                for (CSoldier* member : other->Members()) {
                    if (member == &s)
                        continue;
                    const Vector3 d = AiSub(member->GetPosition(), position);
                    const float dSq = Vector3LengthSquared(d);
                    // Only members of the soldier's own squad push, and the leader is never
                    // pushed.
                    if (dSq < pushRangeSq && other == squad && squad->leader != &s)
                        AddMatePush(push, position, member->GetPosition());
                    if (walking && Vector3Dot(d, m) > 0.0f && dSq < mateSq &&
                        std::fabs(Vector3Dot(AiSub(position, member->GetPosition()), side)) < 1.0f) {
                        mate = member;
                        mateSq = dSq;
                    }
                }
            }
        }
    const CVehicle* vehicle = nullptr;
    for (const CVehicle* v : ai.world->vehicles) {
        const float radius = v->collision.sphere.radius;
        const float d = AiDistSq(v->body.position, position);
        // A vehicle counts only when the soldier is inside its collision radius and it is nearer
        // than any obstacle found.
        if (d <= radius * radius && d < bestSq && VehicleInWay(position, m, v->body.position, radius)) {
            vehicle = v;
            bestSq = d;
        }
    }
    // The precedence is vehicle, then obstacle, then mate. A leader farther than about 2.45 units
    // ahead is not steered around.
    if (vehicle)
        m = SteerPast(position, m, vehicle->body.position, vehicle->collision.sphere.radius + 10.0f);
    else if (obstacle)
        m = SteerPast(position, m, obstacle->point, obstacle->radius + 10.0f);
    else if (mate && !(mate == squad->leader && mateSq > 6.0f))
        m = SteerPast(position, m, mate->GetPosition(), 1.0f);
    // AiDodging ends up reflecting only whether the mate push applied.
    if (ApplyMatePush(m, push))
        a.movementFlags |= AiDodging;
    else
        a.movementFlags &= ~AiDodging;
}

void SoldierKeepRange(CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    CSoldier* target = a.target;
    if (!target)
        return;
    const Vector3 position = s.GetPosition();
    // The target fights this soldier if it targets it or is the player.
    const bool fightsMe = target->ai.target == &s || target->IsPlayer();
    // Without cover, or against a target busy elsewhere, the soldier moves into the range band for
    // both weapons or stands.
    if (!a.cover || !fightsMe) {
        const RangeBand band = KeepRangeBand(SoldierWeaponClass(s), SoldierWeaponClass(*target));
        Vector3 move;
        if (RangeMove(position, target->GetPosition(), band, move)) {
            m = move;
            a.movementFlags |= AiMoving;
        } else {
            Stand(s);
        }
        return;
    }
    if (!(a.movementFlags & AiInCover))
        return;
    // The hiding bit, counter and side round-trip through CoverCycle, and the counter is narrowed
    // to int8_t.
    CoverCycle cycle;
    cycle.hiding = (a.movementFlags & AiHiding) != 0;
    cycle.counter = int8_t(a.coverCounter);
    cycle.side = a.coverSide != 0;
    Vector3 waypoint, move;
    const bool walk = StepCoverCycle(cycle, position, a.cover->body.position, target->GetPosition(), waypoint, move);
    a.coverCounter = cycle.counter;
    a.coverSide = cycle.side ? 1 : 0;
    if (cycle.hiding)
        a.movementFlags |= AiHiding;
    else
        a.movementFlags &= ~AiHiding;
    if (walk) {
        a.waypoint = waypoint;
        m = move;
        a.movementFlags |= AiMoving;
    } else {
        Stand(s);
    }
}

void SoldierDodge(CTeamAI& ai, CSoldier& s, Vector3& m) {
    SoldierAIState& a = s.ai;
    const Vector3 position = s.GetPosition();
    bool dodged = false;
    // A live remembered grenade within range makes the soldier flee straight away from it, without
    // scanning. A dead one is forgotten, and a live distant one stays remembered.
    if (CProjectile* grenade = a.rememberedGrenade) {
        if (grenade->alive && AiDistSq(grenade->GetPosition(), position) < GrenadeFleeSq) {
            m = AiUnit(AiFlat(AiSub(position, grenade->GetPosition())));
            dodged = true;
        } else if (!grenade->alive) {
            a.rememberedGrenade = nullptr;
        }
    }
    if (!dodged)
        ai.projectileMarks.Find(ai.world->projectiles, position, [&](CProjectile& p, const Vector3& at) {
            const Vector3 d = AiSub(at, position);
            const float dSq = Vector3LengthSquared(d);
            // A zero distance is excluded because the next line divides by its root.
            if (dSq > ProjectileWatchSq || dSq <= 0.0f || !p.alive)
                return false;
            const Vector3 toward = AiScale(d, 1.0f / std::sqrt(dSq));
            if (Vector3Dot(toward, s.facing) < ProjectileWatchCos)
                return false;
            if (p.kind == ProjectileGrenade && p.armed) {
                a.rememberedGrenade = &p;
                m = AiUnit(AiFlat(AiSub(position, at)));
                dodged = true;
            } else if (Vector3Dot(p.body.direction, toward) <= -0.9f) {
                m = DodgeSidestep(position, at, p.body.direction);
                dodged = true;
            }
            return dodged;
        });
    if (!dodged)
        return;
    a.movementFlags |= AiDodging;
    // A dodging leader breaks formation, so its followers trail it directly.
    if (a.squad && a.squad->leader == &s)
        a.squad->formationSet = false;
}

void SoldierReactToDamage(CTeamAI& ai, CSoldier& victim, CCollisionProjectile* projectile) {
    SoldierAIState& a = victim.ai;
    // Already alerted soldiers, hits with no projectile, and soldiers with no squad get no
    // reaction.
    if ((a.movementFlags & AiAlerted) || !projectile || !a.squad)
        return;
    CSoldier* player = ai.PlayerSoldier();
    CSoldierTarget* owner = projectile->GetOwner();
    // A living player who hits a soldier under another commander gets that soldier as its target.
    if (player && owner == static_cast<CSoldierTarget*>(player) && player->IsAlive() &&
        ai.CommanderOf(player) != a.squad->commander)
        player->ai.target = &victim;
    // Back along the projectile's path: the victim turns toward the shooter.
    const Vector3 direction = AiScale(projectile->GetBody().direction, -1.0f);
    if (a.squad->threat) {
        // Under threat, only the victim is alerted, and not when its target already targets it.
        if (!(a.target && a.target->ai.target == &victim)) {
            a.movementFlags |= AiAlerted;
            a.threatDirection = direction;
        }
        return;
    }
    for (CSoldier* m : a.squad->Members()) {
        m->ai.movementFlags |= AiAlerted;
        m->ai.threatDirection = direction;
    }
}

void SoldierPerceive(CTeamAI& ai, CSoldier& s) {
    CTeamCommander* commander = s.ai.squad ? s.ai.squad->commander : nullptr;
    if (!commander)
        return;
    // Known bits sit one place above the team bit, so a commander's known list gets each enemy
    // once.
    const uint32_t knownBit = commander->teamBit << 1;
    int column, row;
    ai.buckets.ColumnRowOf(s.GetPosition(), column, row);
    ai.ForEachEnemySquadAround(column, row, commander, [&](CSquad* other) {
        for (CSoldier* enemy : other->Members()) {
            // Enemies that are dead or already seen by this team are skipped.
            if (!enemy->IsAlive() || (enemy->ai.seenBits & commander->teamBit) ||
                !CanSeePoint(s, enemy->GetPosition()))
                continue;
            enemy->ai.seenBits |= commander->teamBit;
            if (!(enemy->ai.knownBits & knownBit)) {
                commander->known.push_back(KnownEnemy{enemy, enemy->GetPosition()});
                enemy->ai.knownBits |= knownBit;
            }
        }
        return true;
    });
    // Choosing runs before the alert is cleared, because the alert changes the scores.
    SoldierChooseTarget(ai, s);
    s.ai.movementFlags &= ~AiAlerted;
}

void SoldierChooseTarget(CTeamAI& ai, CSoldier& s) {
    SoldierAIState& a = s.ai;
    CSquad* squad = a.squad;
    if (!squad)
        return;
    CTeamCommander* commander = squad->commander;
    const Vector3 position = s.GetPosition();
    const bool alerted = (a.movementFlags & AiAlerted) != 0;
    const int ownClass = SoldierWeaponClass(s);
    int column, row;
    ai.buckets.ColumnRowOf(position, column, row);
    // Only a positive score replaces the current target, so with no better candidate an existing
    // target stays.
    float best = 0.0f;
    ai.ForEachEnemySquadAround(column, row, commander, [&](CSquad* other) {
        for (CSoldier* enemy : other->Members()) {
            if (!enemy->IsAlive() || !(enemy->ai.seenBits & commander->teamBit))
                continue;
            TargetCandidate candidate;
            candidate.distanceSquared = AiDistSq(enemy->GetPosition(), position);
            candidate.armour = enemy->armour;
            candidate.weaponClass = SoldierWeaponClass(*enemy);
            candidate.isCurrentTarget = enemy == a.target;
            candidate.targetsMe = enemy->ai.target == &s;
            candidate.inFacing = WithinFacing(position, s.facing, enemy->GetPosition());
            const float score = TargetScore(ownClass, alerted, candidate);
            if (score > best) {
                best = score;
                a.target = enemy;
            }
        }
        return true;
    });
    // An alerted soldier whose target targets it is no longer alerted.
    if (alerted && a.target && a.target->ai.target == &s)
        a.movementFlags &= ~AiAlerted;
    if (a.target)
        return;
    // Without a target, cover and hiding are dropped. A leader that had cover stops and calls
    // squad.SendTo with no soldier.
    const bool hadCover = a.cover != nullptr;
    a.cover = nullptr;
    a.movementFlags &= ~(AiHiding | AiInCover);
    if (hadCover && squad->leader == &s) {
        a.waypoint = AiFlat(position);
        squad->SendTo(nullptr);
    }
}

void SoldierAimAndFire(CTeamAI& ai, CSoldier& s) {
    SoldierAIState& a = s.ai;
    // A dead target is replaced at once, so aiming below uses the new choice.
    if (a.target && !a.target->IsAlive()) {
        a.target = nullptr;
        SoldierChooseTarget(ai, s);
    }
    CSoldier* target = a.target;
    if (!target)
        return;
    // The aim goes at the chest bone, else the hip, else the target's position.
    Vector3 aimPoint = target->GetPosition();
    CNode* node = target->GetBone(BONE_AIM_CHEST);
    if (!node)
        node = target->GetBone(BONE_HIP);
    if (node)
        Matrix4GetTranslation(aimPoint, node->GetWorldMatrix());
    const Vector3 v = AiSub(aimPoint, s.GetPosition());
    const float vSq = Vector3LengthSquared(v);
    const Vector3 goal = AiUnit(v);
    s.SetAimPoint(goal, std::sqrt(vSq), false);
    s.SetFacing(AiUnit(AiFlat(v)), false);
    // Beyond range the soldier aims but never fires.
    if (vSq > FireRangeSq)
        return;
    if (Vector3Dot(s.aimDirection, goal) > FireAimDot && SoldierHasLineOfFire(ai, s, v, SoldierWeaponClass(s)))
        s.Fire();
}

bool SoldierHasLineOfFire(CTeamAI& ai, CSoldier& s, const Vector3& v, int weaponClass) {
    CSoldier* target = s.ai.target;
    if (!target)
        return false;
    const Vector3 position = s.GetPosition();
    const Vector3 targetPosition = target->GetPosition();
    // The checks run in this order: too close for the weapon class, the grid line, squad mates,
    // then vehicles.
    if (TooCloseToFire(position, AiAdd(position, v), weaponClass))
        return false;
    if (!GridLineOfFire(ai.grid, position, targetPosition))
        return false;
    if (s.ai.squad)
        for (CSoldier* mate : s.ai.squad->Members())
            if (mate != &s && MateInLineOfFire(position, s.aimDirection, targetPosition, mate->GetPosition(), weaponClass))
                return false;
    // Vehicles block the shot only when the target is not in one.
    if (!target->vehicle)
        for (const CVehicle* vehicle : ai.world->vehicles)
            if (VehicleInLineOfFire(position, s.aimDirection, targetPosition, vehicle->body.position,
                                    vehicle->collision.sphere.radius))
                return false;
    return true;
}
