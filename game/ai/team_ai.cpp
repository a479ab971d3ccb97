/*
 * Runs the AI for all teams. CTeamAI owns one CTeamCommander per team, a navigation grid over the
 * terrain and buckets that index squads by cell; each commander owns its squads, its known enemies
 * and its tasks. Init groups each team's soldiers into squads by distance. Each Update renews
 * squad boxes and projectile marks, then lets each commander run one phase per cycle (perceive,
 * rebuild influence, perceive, assign tasks) and its per-squad timers, and finally deletes squads
 * left empty. The player's command keys select squads and give them orders.
 */
#include "game/ai/team_ai.h"

#include <algorithm>

#include "core/random.h"
#include "game/ai/ai_math.h"
#include "game/ai/nav_marks.h"
#include "game/ai/perception.h"
#include "game/ai/soldier_ai.h"
#include "game/ai/squad.h"
#include "game/ai/team_tasks.h"
#include "game/soldiers/soldier.h"
#include "game/soldiers/vehicle.h"
#include "game/world/world.h"

namespace {

// Init joins a soldier to an existing squad only within 40 of its centre (1600 squared); the merge
// order and TryMerge use the same range.
const float JoinSquadRangeSq = 1600.0f;
// A squad of up to four may take one more soldier at Init, so Init's squads hold at most five.
const int JoinSquadMaxMembers = 4;
// Known enemies within 60 of a task (3600 squared) count toward its need.
const float KnownNearTaskSq = 3600.0f;

}  // namespace

bool CanSeePoint(const CSoldier& soldier, const Vector3& point) {
    return CanSeePoint(soldier.GetPosition(), soldier.facing, point);
}

CTeamAI::CTeamAI() : world(nullptr), originX(0.0f), originY(0.0f) {}

CTeamAI::~CTeamAI() { Clear(); }

// The world may already have deleted the soldiers: nothing here touches them.
void CTeamAI::Clear() {
    // Clearing deletes each commander, and each commander's destructor deletes its squads.
    commanders.clear();
    // The buckets are replaced whole, so no squad pointer survives in them.
    buckets = SquadBuckets();
}

void CTeamAI::Init(CWorld& w) {
    Clear();
    world = &w;
    const CTerrain& terrain = w.terrain;
    originX = terrain.GetMinX();
    originY = terrain.GetMinY();
    // The grid must span the terrain before MarkStaticProps marks props on it.
    grid.SetUpOver(terrain.GetMinX(), terrain.GetMaxX(), terrain.GetMinY(), terrain.GetMaxY(), 5);
    MarkStaticProps(grid, w);
    buckets.SetUp(terrain.GetMinX(), terrain.GetMaxX(), terrain.GetMinY(), terrain.GetMaxY());
    buckets.AddObstacle(AiObstacle{Vector3{105.0f, 105.0f, 0.0f}, 20.0f});
    buckets.AddObstacle(AiObstacle{Vector3{105.0f, 0.0f, 0.0f}, 20.0f});
    // Teams are numbered by their index in w.teams, and each commander's team bit is derived from
    // that number.
    for (size_t t = 0; t < w.teams.size(); t++) {
        commanders.push_back(std::make_unique<CTeamCommander>(this, int(t)));
        CTeamCommander& commander = *commanders.back();
        for (CSoldier* soldier : w.teams[t]) {
            // Each soldier's AI state is reset before it is grouped.
            soldier->ai = SoldierAIState();
            CSquad* best = nullptr;
            // The nearest squad within range wins: a soldier 30 from one centre (900) and 10 from
            // another (100) joins the second, provided it holds at most four members.
            float bestSq = JoinSquadRangeSq;
            for (CSquad* squad : commander.squads) {
                const float d = AiDistSq(soldier->GetPosition(), squad->centre);
                if (d < bestSq && squad->Count() <= JoinSquadMaxMembers) {
                    bestSq = d;
                    best = squad;
                }
            }
            if (!best) {
                best = commander.NewSquad();
                // A new squad's centre starts at its founder's position so that later soldiers
                // measure against it; AddMember then recomputes the mean as members join.
                best->centre = soldier->GetPosition();
                best->PlaceInBucket();
                // Team 0's new squads start with the escort order.
                if (t == 0)
                    best->orderKind = OrderEscort;
            }
            best->AddMember(soldier);
        }
    }
    PlacePlayerSquad();
}

// The player's soldier may be marked after the squads were made: it leads
// its squad all the same.
void CTeamAI::PlacePlayerSquad() {
    if (CSoldier* player = PlayerSoldier())
        if (player->ai.squad)
            player->ai.squad->ChooseLeader();
}

CSoldier* CTeamAI::PlayerSoldier() const { return world ? world->playerSoldier : nullptr; }

// A soldier in a squad answers through its squad, one without a squad is matched by team number,
// and a null soldier gives null.
CTeamCommander* CTeamAI::CommanderOf(const CSoldier* soldier) {
    if (soldier && soldier->ai.squad)
        return soldier->ai.squad->commander;
    for (auto& commander : commanders)
        if (soldier && commander->team == soldier->team)
            return commander.get();
    return nullptr;
}

bool CTeamAI::FindPath(const Vector3& from, const Vector3& to) {
    const int start = CellOf(from), goal = CellOf(to);
    // A position off the grid gives a negative cell and fails without a search.
    return start >= 0 && goal >= 0 && ::FindPath(grid, start, goal);
}

void CTeamAI::Update(float dt) {
    if (!world)
        return;
    CSoldier* player = PlayerSoldier();
    // If the player's soldier is alive but not leading its squad, it is put back in charge before
    // any commander runs.
    if (player && player->ai.squad && player->ai.squad->leader != player && player->IsAlive())
        player->ai.squad->ChooseLeader();
    TakeLookups();
    for (auto& commander : commanders)
        commander->Update(dt);
    // The projectile marks taken at the start of this update are dropped after every commander has
    // used them.
    projectileMarks.Drop();
    // Empty squads are deleted only here, once every commander has finished walking the squad
    // lists.
    for (auto& commander : commanders)
        commander->DeleteEmptySquads();
}

void CTeamAI::TakeLookups() {
    if (world)
        projectileMarks.Take(world->projectiles);
    // Soldiers walked since the last update; the squads renew their boxes
    // themselves as members come and go during this one.
    for (auto& commander : commanders)
        for (CSquad* squad : commander->squads)
            squad->RenewBox();
}

void CTeamAI::OnProjectileRemoved(CProjectile* projectile) {
    if (!world)
        return;
    // Every soldier that remembers the removed projectile forgets it.
    for (CSoldier* soldier : world->soldiers)
        if (soldier->ai.rememberedGrenade == projectile)
            soldier->ai.rememberedGrenade = nullptr;
}

void CTeamAI::OnSoldierAttacked(CSoldier* soldier, CCollisionProjectile* attacker) {
    // Only soldiers in a squad react.
    if (soldier && soldier->ai.squad)
        SoldierReactToDamage(*this, *soldier, attacker);
}

void CTeamAI::OnSoldierLeavesTeamAI(CSoldier* soldier) {
    // Both sight bit sets are cleared, every commander forgets the soldier, and it leaves its
    // squad, where RemoveMember may pass on the player's control.
    soldier->ai.seenBits = 0;
    soldier->ai.knownBits = 0;
    for (auto& commander : commanders)
        commander->Forget(soldier);
    if (soldier->ai.squad)
        soldier->ai.squad->RemoveMember(soldier);
}

// Keys: F escort, G move, J stand down, E take over, R gather, T attack;
// digits and numeric pad 1-6 select squads 1-6, 0 and numeric pad 9 all.
void CTeamAI::OnCommandKey(int key, const Vector3& aimPoint) {
    CSoldier* player = PlayerSoldier();
    if (!player || !player->ai.squad)
        return;
    CSquad* own = player->ai.squad;
    CTeamCommander* commander = own->commander;
    // Each entry pairs a key code with a squad number for SelectSquad, where 0 means all squads.
    static const int selectKeys[][2] = {{0x02, 1}, {0x03, 2}, {0x04, 3}, {0x05, 4}, {0x06, 5}, {0x07, 6},
                                        {0x4F, 1}, {0x50, 2}, {0x51, 3}, {0x4B, 4}, {0x4C, 5}, {0x4D, 6},
                                        {0x0B, 0}, {0x49, 0}};
    for (const auto& k : selectKeys)
        if (k[0] == key) {
            commander->SelectSquad(own, k[1]);
            return;
        }
    // The gather and attack keys act only on the player's own squad; attack also needs a target
    // and at least one other member.
    if (key == 0x13) {
        own->GatherNearby();
    } else if (key == 0x14) {
        if (player->ai.target && own->Count() > 1)
            own->AttackTarget(player->ai.target);
    } else {
        // Other orders go to the selected squad, or to every squad when the all-squads flag is
        // set, or otherwise to none.
        std::vector<CSquad*> addressed;
        if (own->selected)
            addressed.push_back(own->selected);
        else if (commander->flags & CommanderAllSquads)
            addressed = commander->squads;
        for (CSquad* squad : addressed) {
            if (squad->Members().empty())
                continue;
            if (key == 0x21) {
                squad->orderKind = OrderEscort;
            } else if (key == 0x24) {
                squad->orderKind = OrderIdle;
            } else if (key == 0x22) {
                squad->PlayerOrder(aimPoint.x, aimPoint.y);
            } else if (key == 0x12 && own->selected && squad->leader && squad->leader != player) {
                CSoldier* next = squad->leader;
                player->playerControlled = 0;
                next->playerControlled = 1;
                world->playerSoldier = next;
                squad->ChooseLeader();
                break;
            }
        }
    }
    // PlayerOrder may have split off empty squads; they are deleted here for every commander.
    for (auto& c : commanders)
        c->DeleteEmptySquads();
}

// teamBit takes every second bit: team 0 gives 1 and team 3 gives 64, and the mask wraps team 16
// back to 1. Perceive uses the bit just above it as the known bit.
CTeamCommander::CTeamCommander(CTeamAI* ai, int team)
    : ai(ai), team(team), teamBit(1u << (2 * (team & 15))), flags(CommanderTakesVehicles), cycleTimer(0.0f),
      cyclePhase(0) {
    // The cycle starts at a value from RandomCycleStart rather than zero.
    cycleTimer = RandomCycleStart();
    // The influence map matches the bucket grid, so the buckets must be set up before commanders
    // are made, as Init does.
    influence.SetUp(ai->buckets.Columns(), ai->buckets.Rows());
}

CTeamCommander::~CTeamCommander() {
    // Commanders own their squads through raw pointers and delete them here.
    for (CSquad* squad : squads)
        delete squad;
}

CSquad* CTeamCommander::NewSquad() {
    // A new squad is in no bucket until its caller runs PlaceInBucket.
    CSquad* squad = new CSquad(ai, this);
    squads.push_back(squad);
    return squad;
}

void CTeamCommander::DeleteEmptySquads() {
    for (auto it = squads.begin(); it != squads.end();) {
        CSquad* squad = *it;
        if (!squad->Members().empty()) {
            ++it;
            continue;
        }
        // Before deletion the squad gives back its task, leaves its bucket and is unselected in
        // every other squad, so no pointer to it remains.
        squad->LeaveTask();
        if (squad->inBucket)
            ai->buckets.RemoveSquad(squad, squad->column, squad->row);
        for (CSquad* other : squads)
            if (other->selected == squad)
                other->selected = nullptr;
        delete squad;
        it = squads.erase(it);
    }
}

KnownEnemy* CTeamCommander::FindKnown(CSoldier* soldier) {
    for (KnownEnemy& k : known)
        if (k.soldier == soldier)
            return &k;
    return nullptr;
}

void CTeamCommander::Forget(CSoldier* soldier) {
    // Every entry for the soldier is removed.
    known.erase(std::remove_if(known.begin(), known.end(), [&](const KnownEnemy& k) { return k.soldier == soldier; }),
                known.end());
}

void CTeamCommander::SelectSquad(CSquad* playerSquad, int n) {
    if (!playerSquad)
        return;
    // Any earlier selection is cleared first, so a number with no matching squad leaves nothing
    // selected.
    playerSquad->selected = nullptr;
    if (n == 0) {
        flags |= CommanderAllSquads;
        return;
    }
    // Any squad number clears the all-squads flag.
    flags &= uint8_t(~CommanderAllSquads);
    if (int(squads.size()) < n)
        return;
    // Number 1 is the player's own squad, and number n picks the (n-1)th other squad in list
    // order: with squads [A, P, B] and P the player's, 2 picks A and 3 picks B.
    if (n == 1) {
        playerSquad->selected = playerSquad;
        return;
    }
    int k = 0;
    for (CSquad* squad : squads)
        if (squad != playerSquad && ++k == n - 1) {
            playerSquad->selected = squad;
            return;
        }
}

void CTeamCommander::Update(float dt) {
    cycleTimer += dt;
    // Only one phase runs per cycle, so perception comes every second cycle, and influence and
    // tasks every fourth.
    if (cycleTimer >= TeamCycleTime) {
        cycleTimer = 0.0f;
        if (cyclePhase == 0 || cyclePhase == 2)
            Perceive();
        else if (cyclePhase == 1)
            RebuildInfluence();
        else
            AssignTasks();
        cyclePhase = (cyclePhase + 1) & 3;
    }
    CSoldier* player = ai->PlayerSoldier();
    // Squads made meanwhile (player orders) wait for the next frame.
    const size_t count = squads.size();
    for (size_t i = 0; i < count; i++) {
        CSquad* squad = squads[i];
        if (squad->Members().empty())
            continue;
        squad->orderTimer += dt;
        // RenewOrders runs before Update, so the member updates below see this renewal's threat
        // and targets.
        if (squad->orderTimer > SquadOrderTime) {
            squad->orderTimer = 0.0f;
            squad->RenewOrders();
        }
        squad->centreTimer += dt;
        if (squad->centreTimer >= SquadCentreTime && !squad->Members().empty()) {
            squad->centreTimer = 0.0f;
            squad->Update();
            // Members may die or move during their own updates.
            const std::vector<CSoldier*> members = squad->Members();
            for (CSoldier* member : members) {
                // Members that changed squad or died during earlier updates are skipped.
                if (member->ai.squad != squad || !member->IsAlive())
                    continue;
                // The player's soldier gets no AI; while it is under player control, the squad's
                // trail update runs for it instead.
                if (member == player) {
                    if (member->playerControlled)
                        squad->UpdatePlayerTrail();
                    continue;
                }
                SoldierUpdateAI(*ai, *member);
                // A member aims and fires only if its AI update left it alive and in this squad.
                if (member->ai.squad == squad && member->IsAlive())
                    SoldierAimAndFire(*ai, *member);
            }
            // The centre is refreshed after the members have moved.
            squad->RecomputeCentre();
        }
    }
}

void CTeamCommander::Perceive() {
    // Each team's known bit sits just above its seen bit.
    const uint32_t knownBit = teamBit << 1;
    for (auto& other : ai->commanders) {
        if (other.get() == this)
            continue;
        for (CSquad* enemySquad : other->squads) {
            for (CSoldier* enemy : enemySquad->Members()) {
                if (!enemy->IsAlive())
                    continue;
                // The seen bit is cleared and is set again only if a nearby squad's member sees
                // the enemy in this pass.
                enemy->ai.seenBits &= ~teamBit;
                for (CSquad* squad : squads) {
                    // Only squads in the enemy squad's bucket or the eight around it look.
                    if (squad->Members().empty() || std::abs(squad->column - enemySquad->column) > 1 ||
                        std::abs(squad->row - enemySquad->row) > 1)
                        continue;
                    bool seen = false;
                    for (CSoldier* member : squad->Members())
                        if (CanSeePoint(*member, enemy->GetPosition())) {
                            seen = true;
                            break;
                        }
                    if (!seen)
                        continue;
                    enemy->ai.seenBits |= teamBit;
                    // The known bit spares a search of known for enemies never seen; an enemy
                    // already known only gets its position updated.
                    if (KnownEnemy* k = (enemy->ai.knownBits & knownBit) ? FindKnown(enemy) : nullptr) {
                        k->position = enemy->GetPosition();
                    } else {
                        known.push_back(KnownEnemy{enemy, enemy->GetPosition()});
                        enemy->ai.knownBits |= knownBit;
                    }
                    // One sighting is enough, so other squads do not look at this enemy.
                    break;
                }
            }
        }
    }
    // Vehicle tasks need the takes-vehicles flag and a team below 16, since the vehicle bits are
    // 16 wide.
    if (!(flags & CommanderTakesVehicles) || team >= 16)
        return;
    const uint16_t vehicleBit = uint16_t(1u << team);
    for (CVehicle* vehicle : ai->world->vehicles) {
        // A vehicle this team has already spotted makes no new task.
        if (vehicle->teamBits & vehicleBit)
            continue;
        int vc, vr;
        ai->buckets.ColumnRowOf(vehicle->body.position, vc, vr);
        bool seen = false;
        for (CSquad* squad : squads) {
            if (std::abs(squad->column - vc) > 1 || std::abs(squad->row - vr) > 1)
                continue;
            for (CSoldier* member : squad->Members())
                if (CanSeePoint(*member, vehicle->body.position)) {
                    seen = true;
                    break;
                }
            if (seen)
                break;
        }
        if (!seen)
            continue;
        vehicle->teamBits |= vehicleBit;
        // The number of known enemies near the vehicle sets the task's kind and size through
        // VehicleTaskNeed.
        int near = 0;
        for (const KnownEnemy& k : known)
            if (AiDistSq(k.position, vehicle->body.position) < KnownNearTaskSq)
                near++;
        const TaskNeed need = VehicleTaskNeed(near);
        SquadTask task;
        task.position = vehicle->body.position;
        task.kind = need.kind;
        task.needed = need.needed;
        task.radius = vehicle->collision.sphere.radius;
        task.vehicle = vehicle;
        tasks.push_back(task);
    }
}

void CTeamCommander::RebuildInfluence() {
    // Own living soldiers add their health plus armour around their bucket, and known enemies
    // subtract theirs plus 20, so a cell turns negative where known enemies outweigh.
    influence.Clear();
    for (CSquad* squad : squads)
        for (CSoldier* soldier : squad->Members()) {
            if (!soldier->IsAlive())
                continue;
            int c, r;
            ai->buckets.ColumnRowOf(soldier->GetPosition(), c, r);
            influence.Spread(c, r, soldier->health + soldier->armour);
        }
    for (const KnownEnemy& k : known) {
        int c, r;
        ai->buckets.ColumnRowOf(k.position, c, r);
        influence.Spread(c, r, -(k.soldier->health + k.soldier->armour + 20.0f));
    }
}

void CTeamCommander::AssignTasks() {
    CSoldier* player = ai->PlayerSoldier();
    CSquad* playerSquad = player ? player->ai.squad : nullptr;
    for (SquadTask& task : tasks) {
        // A task short of soldiers takes the nearest squad that has no task, is not the player's
        // and has members, one squad per task per pass.
        if (task.assigned < task.needed) {
            CSquad* best = nullptr;
            float bestSq = 0.0f;
            for (CSquad* squad : squads) {
                if (squad->task || squad == playerSquad || squad->Members().empty())
                    continue;
                const float d = AiDistSq(task.position, squad->centre);
                if (!best || d < bestSq) {
                    best = squad;
                    bestSq = d;
                }
            }
            if (best) {
                // assigned counts soldiers, so a squad of three adds three.
                task.assigned += best->Count();
                task.squads.push_back(best);
                best->task = &task;
                best->orderKind = task.kind;
                best->goal = task.position;
                best->SendTo(nullptr);
            }
        }
        int c, r;
        ai->buckets.ColumnRowOf(task.position, c, r);
        // Where influence is negative, each known enemy in range beyond the assigned count raises
        // the need: five enemies near a task with three assigned add two.
        if (influence.Value(c, r) < 0.0f) {
            int near = 0;
            for (const KnownEnemy& k : known)
                if (AiDistSq(k.position, task.position) < KnownNearTaskSq)
                    near++;
            if (near > task.assigned)
                task.needed += near - task.assigned;
        }
    }
    const size_t count = squads.size();
    for (size_t i = 0; i < count; i++) {
        CSquad* squad = squads[i];
        CSoldier* leader = squad->leader;
        // A squad whose leader is under player control gets no commander orders.
        if (!leader || leader->playerControlled)
            continue;
        // halted means the leader has no moving flag, which ChooseLeader also clears.
        const bool halted = !(leader->ai.movementFlags & AiMoving);
        // Escorting nobody (no player's soldier) is patrolling.
        const int kind = squad->orderKind == OrderEscort && !player ? OrderIdle : squad->orderKind;
        switch (kind) {
        case OrderIdle:
        case OrderTake:
            if (halted) {
                // Idle and take squads patrol to a random goal whenever their leader stops.
                squad->goal = RandomPatrolGoal();
                squad->SendTo(nullptr);
            }
            break;
        case OrderInvestigate:
            if (halted && squad->task) {
                squad->goal = RandomGoalNear(squad->task->position);
                squad->SendTo(nullptr);
            }
            break;
        case OrderMerge:
            // A merging squad tries to merge once its centre is within 40 of its goal.
            if (AiDistSq(squad->centre, squad->goal) < JoinSquadRangeSq)
                TryMerge(squad);
            break;
        case OrderEscort:
            // Escorts rejoin the player when their leader is over 20 away (400 squared). Nearer, a
            // squad still on a route is routed to its leader's own spot.
            if (AiDistSq(leader->GetPosition(), player->GetPosition()) > 400.0f) {
                squad->goal = AiFlat(player->GetPosition());
                squad->SendTo(nullptr);
            } else if (!squad->route.Empty() && leader->ai.routeNode != RouteEnd) {
                squad->goal = leader->GetPosition();
                squad->SendTo(nullptr);
            }
            break;
        default:
            break;
        }
    }
}

void CTeamCommander::TryMerge(CSquad* squad) {
    // Only squads of one or two with a leader merge. They join the first squad in list order that
    // has fewer than six members, a centre within 40 of theirs and the merging leader in line of
    // sight.
    if (squad->Count() > 2 || !squad->leader)
        return;
    for (CSquad* other : squads) {
        if (other == squad || other->Members().empty() || other->Count() >= 6)
            continue;
        if (AiDistSq(other->centre, squad->centre) >= JoinSquadRangeSq ||
            !ai->LineOfSight(other->centre, squad->leader->GetPosition()))
            continue;
        // The loop walks a copy, because TakeMember empties the squad's list; DeleteEmptySquads
        // deletes the empty squad later.
        const std::vector<CSoldier*> moving = squad->Members();
        for (CSoldier* soldier : moving)
            other->TakeMember(soldier);
        return;
    }
}
