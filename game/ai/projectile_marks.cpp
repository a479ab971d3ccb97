/*
 * Take rebuilds the marks from live projectiles, filing each by its index, and records the list,
 * its removal count and last element, which Find checks.
 */
#include "game/ai/projectile_marks.h"

void ProjectileMarks::Take(CProjectileManager& projectiles) {
    marks_.clear();
    squares_.Clear();
    for (CProjectile& p : projectiles)
        if (p.alive) {
            squares_.Add(uint32_t(marks_.size()), p.GetPosition());
            marks_.push_back(Mark{p.GetPosition(), &p});
        }
    squares_.Sort();
    taken_ = &projectiles;
    removals_ = projectiles.Removals();
    listedAny_ = !projectiles.empty();
    if (listedAny_)
        lastMarked_ = std::prev(projectiles.end());
}
