/*
 * Keeps a team's squad together. Membership changes go through Join and Leave, so the member box
 * follows the list. The leader is the player's soldier when it is alive and belongs here,
 * otherwise the member with the most health plus armour. SendTo extends the shared route from the
 * leader's cell toward goal, first restarting it or cutting it back to what followers still walk,
 * and RouteMember sets one member on a visible route node or toward the leader. The commander
 * calls RenewOrders and Update on timers: RenewOrders checks nearby enemy squads for a threat,
 * then chooses targets, cover and a line formation, or heads for the nearest known enemy. The
 * player's commands split, gather, redirect or retarget the squad.
 */
#include "game/ai/squad.h"

#include <algorithm>
#include <cstdlib>

#include "core/random.h"
#include "game/ai/ai_math.h"
#include "game/ai/cover.h"
#include "game/ai/formation.h"
#include "game/ai/soldier_ai.h"
#include "game/ai/team_ai.h"
#include "game/ai/team_tasks.h"
#include "game/soldiers/soldier.h"
#include "game/soldiers/vehicle.h"
#include "game/world/world.h"

namespace {

// Squared distances, so 10000 is a range of 100: a vehicle counts as cover only if both the member
// and its target are nearer than that.
const float CoverRangeSq = 10000.0f;
// GatherNearby looks at other squads whose centre is within 80 of the leader (6400 squared), then
// takes their members within 60 (3600 squared).
const float GatherSquadRangeSq = 6400.0f;
const float GatherMemberRangeSq = 3600.0f;
// GatherNearby stops taking members once the squad holds six.
const int PlayerSquadLimit = 6;

// Members lose their place on a route that was restarted or cut.
void DropStaleRoute(CSoldier* member, const SquadRoute& route) {
    // A stale node becomes RouteEnd and both route flags are cleared, so the member follows
    // neither the squad route nor its own until it is routed again.
    if (route.Stale(member->ai.routeNode)) {
        member->ai.routeNode = RouteEnd;
        member->ai.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
    }
}

}  // namespace

// Read access to the commander for callers that hold only a const squad.
const CTeamCommander* SquadCommander(const CSquad* squad) { return squad->commander; }

CSquad::CSquad(CTeamAI* ai, CTeamCommander* commander) : ai(ai), commander(commander) {
    // Both timers start from values set by RandomSquadTimerStarts rather than zero;
    // CTeamCommander::Update adds dt to them and fires RenewOrders and Update when they pass their
    // limits.
    RandomSquadTimerStarts(centreTimer, orderTimer);
}

void CSquad::Join(CSoldier* soldier) {
    // There is no duplicate check: adding a soldier twice lists it twice, and only TakeMember
    // returns early for a soldier already in this squad.
    members_.push_back(soldier);
    RenewBox();
}

void CSquad::Leave(CSoldier* soldier) {
    // Erase-remove drops every copy of the pointer; for a soldier not in the list the members stay
    // unchanged, but the box is still rebuilt.
    members_.erase(std::remove(members_.begin(), members_.end(), soldier), members_.end());
    RenewBox();
}

void CSquad::RenewBox() {
    // boxPositions_ is reused scratch: clear keeps its capacity, so the rebuild allocates only
    // when the squad has grown.
    boxPositions_.clear();
    for (const CSoldier* m : members_)
        boxPositions_.push_back(m->GetPosition());
    box_ = MemberBoxAround(boxPositions_);
}

bool CSquad::IsMember(const CSoldier* soldier) const {
    return std::find(members_.begin(), members_.end(), soldier) != members_.end();
}

void CSquad::PlaceInBucket() {
    // Removal uses the column and row stored at the last placement, so it must run before the
    // centre's cell overwrites them.
    if (inBucket)
        ai->buckets.RemoveSquad(this, column, row);
    ai->buckets.ColumnRowOf(centre, column, row);
    ai->buckets.AddSquad(this, column, row);
    inBucket = true;
}

void CSquad::RecomputeCentre() {
    // An empty squad keeps its last centre instead of dividing by zero.
    if (members_.empty())
        return;
    Vector3 sum;
    for (CSoldier* m : members_)
        sum = AiAdd(sum, m->GetPosition());
    // The sum is scaled by one over the member count, so members at (0,0,0) and (10,4,0) give a
    // centre of (5,2,0).
    centre = AiScale(sum, 1.0f / float(members_.size()));
}

void CSquad::AddMember(CSoldier* soldier) {
    // Unlike TakeMember, this neither detaches the soldier from a previous squad nor counts it
    // toward a task; Init uses it to build squads.
    soldier->ai.squad = this;
    Join(soldier);
    RecomputeCentre();
    if (!leader) {
        leader = soldier;
    } else {
        // The distance grows with the count after joining, and is stored squared: the third member
        // gets (3*1.5+3)^2 = 7.5^2 = 56.25. These values hold until SetFollowDistances, run by
        // ChooseLeader, replaces them by rank.
        const float d = float(members_.size()) * 1.5f + 3.0f;
        soldier->ai.followDistance = d * d;
    }
}

void CSquad::ChooseLeader() {
    if (members_.empty()) {
        leader = nullptr;
        return;
    }
    // The player's soldier leads whenever it is alive and in this squad. Otherwise the sturdiest
    // member by health plus armour leads, and the earliest in the list wins ties.
    CSoldier* player = ai->PlayerSoldier();
    CSoldier* best = members_.front();
    if (player && player->IsAlive() && IsMember(player)) {
        best = player;
    } else {
        for (CSoldier* m : members_)
            if (m->health + m->armour > best->health + best->armour)
                best = m;
    }
    leader = best;
    // The new leader drops its route node and its moving flag, so it follows no old route until
    // SendTo gives it a new node, and AssignTasks sees it as halted.
    leader->ai.routeNode = RouteEnd;
    leader->ai.movementFlags &= ~AiMoving;
    SetFollowDistances();
}

void CSquad::SetFollowDistances() {
    // Followers are ranked 1, 2, 3 in list order, skipping the leader, and FollowDistanceSquared
    // gives each its distance by that rank.
    int k = 0;
    for (CSoldier* m : members_)
        if (m != leader)
            m->ai.followDistance = FollowDistanceSquared(++k);
}

void CSquad::LeaveTask() {
    if (!task)
        return;
    // The task counts soldiers, not squads, so the squad's whole member count is taken back,
    // floored at zero.
    task->assigned = std::max(0, task->assigned - Count());
    task->squads.erase(std::remove(task->squads.begin(), task->squads.end(), this), task->squads.end());
    task = nullptr;
}

void CSquad::TakeMember(CSoldier* soldier) {
    CSquad* old = soldier->ai.squad;
    // A soldier already here needs nothing done, which also keeps the member list free of
    // duplicates.
    if (old == this)
        return;
    soldier->ai.squad = this;
    // Route state from the old squad means nothing on this squad's route, so it is dropped before
    // joining.
    soldier->ai.routeNode = RouteEnd;
    soldier->ai.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
    Join(soldier);
    // Task bookkeeping counts soldiers, so each transfer adds one here and takes one from the old
    // squad's task below.
    if (task)
        task->assigned++;
    formationSet = false;
    // The leader is chosen again at once, so a player's soldier that moves in takes over
    // leadership immediately.
    ChooseLeader();
    if (!old)
        return;
    // The old squad loses the soldier only after this squad has it; by then the soldier's squad
    // pointer already names this squad.
    old->Leave(soldier);
    if (old->task)
        old->task->assigned = std::max(0, old->task->assigned - 1);
    if (!old->members_.empty()) {
        old->formationSet = false;
        if (old->leader == soldier)
            old->ChooseLeader();
    } else {
        // Deleted by the commander once nothing walks its lists.
        old->leader = nullptr;
    }
}

void CSquad::RemoveMember(CSoldier* soldier) {
    // A second removal of the same soldier returns here.
    if (!IsMember(soldier))
        return;
    Leave(soldier);
    // The soldier is left with no squad; OnSoldierLeavesTeamAI is the caller that also clears its
    // sight bits.
    soldier->ai.squad = nullptr;
    if (task)
        task->assigned = std::max(0, task->assigned - 1);
    if (leader == soldier)
        ChooseLeader();
    CWorld* world = ai->world;
    // When the removed soldier was the player's, control passes to this squad's new leader. If
    // this squad is now empty, it passes to the leader of the other squad whose centre is nearest
    // the removed soldier.
    if (world && world->playerSoldier == soldier) {
        CSoldier* next = leader;
        if (!next) {
            float bestSq = 0.0f;
            for (CSquad* other : commander->squads)
                if (other != this && other->leader) {
                    const float d = AiDistSq(other->centre, soldier->GetPosition());
                    if (!next || d < bestSq) {
                        next = other->leader;
                        bestSq = d;
                    }
                }
        }
        if (next) {
            soldier->playerControlled = 0;
            next->playerControlled = 1;
            world->playerSoldier = next;
            // next may lead another squad; that squad chooses its leader again, so the player's
            // new soldier leads it.
            if (next->ai.squad)
                next->ai.squad->ChooseLeader();
        }
    }
    if (members_.empty()) {
        leader = nullptr;
        return;
    }
    formationSet = false;
    // Squads already merging, led by the player or still holding more than two members stay as
    // they are; a squad left with one or two looks for a squad to merge into.
    if (orderKind == OrderMerge || (leader && leader == ai->PlayerSoldier()) || Count() > 2)
        return;
    PickMergeTarget(leader->GetPosition());
}

void CSquad::PickMergeTarget(const Vector3& from) {
    // Picks the squad whose leader stands nearest to from, skipping this squad and squads without
    // a leader.
    CSquad* best = nullptr;
    float bestSq = 0.0f;
    for (CSquad* other : commander->squads) {
        if (other == this || !other->leader)
            continue;
        const float d = AiDistSq(other->leader->GetPosition(), from);
        if (!best || d < bestSq) {
            best = other;
            bestSq = d;
        }
    }
    if (!best)
        return;
    orderKind = OrderMerge;
    // The goal is the target's centre as of now; AssignTasks calls TryMerge once this squad's
    // centre comes within range of it.
    goal = best->centre;
    SendTo(nullptr);
}

void CSquad::SendTo(CSoldier* member) {
    // With a member, only that member is routed; without one, the squad route is rebuilt for the
    // leader.
    if (member) {
        RouteMember(member);
        return;
    }
    if (!leader)
        return;
    // Routes run on the ground plane, so the goal's height is dropped.
    goal.z = 0.0f;
    const Vector3 from = leader->GetPosition();
    if (ai->grid.CellCount() == 0)
        return;   // no terrain, no routes
    // A reset, set by Update when every follower is in the leader's sight, or an empty route
    // restarts the route from the leader's cell.
    if (resetRoute || route.Empty()) {
        route.Clear();
        route.Push(ai->CellOf(from));
    } else {
        // Otherwise the route is cut back to what followers still walk: walked holds the nodes of
        // members on the squad route, and CutBack trims by them.
        std::vector<RouteNode> walked;
        for (CSoldier* m : members_)
            if (m != leader && (m->ai.movementFlags & AiSquadRoute))
                walked.push_back(m->ai.routeNode);
        route.CutBack(walked);
        if (route.Empty())
            route.Push(ai->CellOf(from));
    }
    // After a restart or a cut, members whose nodes are gone are taken off the route.
    for (CSoldier* m : members_)
        DropStaleRoute(m, route);
    // firstNew marks where this call's cells begin; everything before it is the kept part.
    const int firstNew = route.Size();
    // A clear line needs only the goal's cell. Otherwise the grid path is pushed from its last
    // entry to its first. A failed search pushes nothing, and the leader gets RouteEnd.
    if (ai->LineOfSight(from, goal)) {
        route.Push(ai->CellOf(goal));
    } else if (ai->FindPath(from, goal)) {
        const std::vector<int>& path = ai->grid.Path();
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            route.Push(*it);
    }
    if (route.Size() > firstNew) {
        // The leader walks the new turn cells in order.
        leader->ai.routeNode = route.NodeAt(firstNew);
        leader->ai.waypoint = ai->grid.CellCentre(route.CellAt(firstNew));
    } else {
        leader->ai.routeNode = RouteEnd;
    }
}

void CSquad::RouteMember(CSoldier* member) {
    SoldierAIState& a = member->ai;
    const Vector3 position = member->GetPosition();
    // The first choice is a route node the member can see, searched from the leader's current
    // node; with one found, the member walks the squad route.
    if (!route.Empty()) {
        const int index = FindVisibleRouteNode(route, leader ? leader->ai.routeNode : RouteEnd, position, ai->grid);
        if (index >= 0) {
            a.waypoint = ai->grid.CellCentre(route.CellAt(index));
            a.routeNode = route.NodeAt(index);
            a.movementFlags |= AiOwnRoute | AiSquadRoute;
            return;
        }
    }
    // With no visible node, the member walks its own route toward the centre of the last cell of
    // the grid's path to the leader, or straight at the leader's flattened position when no path
    // is found.
    a.movementFlags &= ~AiSquadRoute;
    a.movementFlags |= AiOwnRoute;
    if (!leader) {
        // With no leader to follow, the waypoint is the member's own spot on the ground.
        a.waypoint = AiFlat(position);
        return;
    }
    if (ai->FindPath(position, leader->GetPosition()) && !ai->grid.Path().empty())
        a.waypoint = ai->grid.CellCentre(ai->grid.Path().back());
    else
        a.waypoint = AiFlat(leader->GetPosition());
}

void CSquad::RenewOrders() {
    // Threat is recomputed on each call. It is set when any member of an enemy squad around this
    // squad's bucket carries this team's seen bit, which Perceive maintains.
    threat = false;
    ai->ForEachEnemySquadAround(column, row, commander, [&](CSquad* other) {
        for (CSoldier* m : other->members_)
            if (m->ai.seenBits & commander->teamBit)
                threat = true;
        // The callback returns false once a threat has been found.
        return !threat;
    });
    if (!leader)
        return;
    // A squad led by the player fights like any other; it only keeps no
    // formation and seeks no enemy while there is no threat.
    if (!threat && leader == ai->PlayerSoldier()) {
        formationSet = false;
        return;
    }
    if (threat) {
        // An idle squad under threat routes to its leader's own flattened spot, which rebuilds the
        // route from where it stands.
        if (orderKind == OrderIdle) {
            goal = AiFlat(leader->GetPosition());
            SendTo(nullptr);
        }
        for (CSoldier* m : members_)
            SoldierChooseTarget(*ai, *m);
        TakeCover();
        // The line is formed only when the leader has a target and the squad has at least three
        // members; formationSet then blocks repeats until something clears it.
        if (!formationSet && leader && leader->ai.target && Count() > 2)
            FormLine();
    } else if (orderKind == OrderIdle) {
        formationSet = false;
        // A quiet, idle squad seeks the nearest enemy its commander knows of.
        HeadForNearestKnownEnemy();
    }
}

void CSquad::FormLine() {
    // followers and positions stay index-aligned, so offsets[i] belongs to followers[i].
    std::vector<CSoldier*> followers;
    std::vector<Vector3> positions, offsets;
    for (CSoldier* m : members_)
        if (m != leader) {
            followers.push_back(m);
            positions.push_back(m->GetPosition());
        }
    // RenewOrders calls this only when the leader has a target, so its target is read without a
    // null test.
    if (!FormLineAbreast(leader->GetPosition(), leader->ai.target->GetPosition(), positions, offsets))
        return;
    for (size_t i = 0; i < followers.size(); i++) {
        followers[i]->ai.formationOffset = offsets[i];
        // Formation offsets replace routes, so both route flags are cleared.
        followers[i]->ai.movementFlags &= ~(AiOwnRoute | AiSquadRoute);
    }
    formationSet = true;
}

void CSquad::HeadForNearestKnownEnemy() {
    const KnownEnemy* nearest = nullptr;
    float bestSq = 0.0f;
    for (const KnownEnemy& k : commander->known) {
        const float d = AiDistSq(k.position, centre);
        if (!nearest || d < bestSq) {
            nearest = &k;
            bestSq = d;
        }
    }
    if (!nearest)
        return;
    // goal is set even when no move follows below.
    goal = nearest->position;
    int gc, gr;
    ai->buckets.ColumnRowOf(goal, gc, gr);
    // Within one column and one row of the enemy (abs < 2 is the same as <= 1), the squad goes
    // straight at it. Farther away, it heads for the bucket that LowestInfluenceAround picks
    // around the enemy's bucket on the commander's influence map.
    if (std::abs(gc - column) <= 1 && std::abs(gr - row) < 2) {
        SendTo(nullptr);
        return;
    }
    int bc, br;
    if (LowestInfluenceAround(commander->influence, ai->buckets.Columns(), ai->buckets.Rows(), gc, gr, bc, br)) {
        goal = ai->buckets.Centre(bc, br);
        SendTo(nullptr);
    }
}

void CSquad::TakeCover() {
    CSoldier* player = ai->PlayerSoldier();
    for (CSoldier* m : members_) {
        CSoldier* target = m->ai.target;
        // The player's soldier and members without a target get no cover choice and keep their
        // current flags.
        if (!target || m == player)
            continue;
        CVehicle* previous = m->ai.cover;
        CVehicle* best = nullptr;
        // bestSq starts at the range, so only vehicles within 100 of the member qualify. The
        // vehicle must also be nearer the member than the target is, and within 100 of the target:
        // member 30 and target 60 away qualifies, member 70 and target 50 does not.
        float bestSq = CoverRangeSq;
        for (CVehicle* v : ai->world->vehicles) {
            const float d = AiDistSq(v->body.position, m->GetPosition());
            if (d < bestSq && d < AiDistSq(v->body.position, target->GetPosition()) &&
                AiDistSq(v->body.position, target->GetPosition()) < CoverRangeSq) {
                best = v;
                bestSq = d;
            }
        }
        m->ai.cover = best;
        if (!best) {
            m->ai.movementFlags &= ~AiInCover;
            continue;
        }
        m->ai.movementFlags |= AiInCover;
        // A new cover vehicle restarts the hiding cycle; keeping the same vehicle leaves the
        // counter running.
        if (best != previous) {
            CoverCycle cycle;
            StartHiding(cycle);
            m->ai.coverCounter = cycle.counter;
            m->ai.movementFlags |= AiHiding;
        }
    }
}

void CSquad::Update() {
    if (!leader)
        return;
    int c, r;
    // Bucket membership here follows the leader's cell, not the centre that PlaceInBucket uses.
    ai->buckets.ColumnRowOf(leader->GetPosition(), c, r);
    if (c != column || r != row) {
        if (inBucket)
            ai->buckets.RemoveSquad(this, column, row);
        column = c;
        row = r;
        ai->buckets.AddSquad(this, column, row);
        inBucket = true;
    }
    // resetRoute stays true only if every follower is in the leader's sight; then the next SendTo
    // restarts the route instead of cutting it back.
    resetRoute = true;
    for (CSoldier* m : members_) {
        if (m == leader || ai->LineOfSight(leader->GetPosition(), m->GetPosition()))
            continue;
        resetRoute = false;
        // Out-of-sight members without their own route get one from RouteMember.
        if (!(m->ai.movementFlags & AiOwnRoute))
            RouteMember(m);
    }
}

void CSquad::UpdatePlayerTrail() {
    // Runs only while the leader is flagged as in cover.
    if (!leader || !(leader->ai.movementFlags & AiInCover))
        return;
    RouteNode dropped = RouteEnd, next = RouteEnd;
    const bool reset = resetRoute;
    // AdvanceTrail moves the route on to the leader's current cell; when it reports a cut, dropped
    // is the node removed and next is the node that replaces it.
    const bool cut = AdvanceTrail(route, ai->CellOf(leader->GetPosition()), reset, ai->grid, dropped, next);
    // The leader itself never walks this trail.
    leader->ai.routeNode = RouteEnd;
    for (CSoldier* m : members_) {
        // Members that stood on the dropped node move to next, and to its cell centre if next is
        // still on the route.
        if (cut && (m->ai.movementFlags & AiSquadRoute) && m->ai.routeNode == dropped) {
            m->ai.routeNode = next;
            const int index = route.IndexOf(next);
            if (index >= 0)
                m->ai.waypoint = ai->grid.CellCentre(route.CellAt(index));
        }
        DropStaleRoute(m, route);
    }
}

void CSquad::PlayerOrder(float x, float y) {
    // The squad gives up any commander task before it takes the player's order.
    LeaveTask();
    CSoldier* player = ai->PlayerSoldier();
    // The player's own squad leaves its unmarked members_ behind; the player's
    // soldier stays with the squad it leads.
    if (player && IsMember(player) && Count() > 1) {
        CSquad* rest = commander->NewSquad();
        // The loop walks a copy, because TakeMember edits members_ while it runs.
        const std::vector<CSoldier*> moving = members_;
        for (CSoldier* m : moving)
            if (!m->ai.selected && m != player)
                rest->TakeMember(m);
        // rest stays empty when every other member is selected; DeleteEmptySquads at the end of
        // OnCommandKey then removes it.
        rest->RecomputeCentre();
        rest->PlaceInBucket();
    }
    // The order's target lies on the ground plane.
    goal = Vector3{x, y, 0.0f};
    orderKind = OrderPlayer;
    SendTo(nullptr);
}

void CSquad::GatherNearby() {
    CSoldier* player = ai->PlayerSoldier();
    // Only a squad led by the player and holding five or fewer members gathers.
    if (!player || leader != player || Count() > 5)
        return;
    for (CSquad* other : commander->squads) {
        if (other == this || AiDistSq(other->centre, leader->GetPosition()) >= GatherSquadRangeSq)
            continue;
        const bool single = other->Count() == 1;
        // The loop walks a copy, because TakeMember removes soldiers from other's list.
        const std::vector<CSoldier*> candidates = other->members_;
        for (CSoldier* m : candidates) {
            // Six is the cap, so a squad of five takes at most one more soldier.
            if (Count() >= PlayerSquadLimit)
                return;
            if (AiDistSq(m->GetPosition(), leader->GetPosition()) >= GatherMemberRangeSq)
                continue;
            TakeMember(m);
            if (single)
                break;
        }
    }
}

void CSquad::AttackTarget(CSoldier* target) {
    // Null or dead targets are ignored; otherwise every member, the player's soldier included,
    // gets the same target.
    if (!target || !target->IsAlive())
        return;
    for (CSoldier* m : members_)
        m->ai.target = target;
}
