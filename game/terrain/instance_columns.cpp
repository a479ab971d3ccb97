/*
 * Sorts the terrain's collision instances into a grid of columns seen from above, so that a
 * vertical ray only needs the instances whose widened square covers its point. Build clears first,
 * then takes the union of every usable instance's square and cuts it into cells, about 32 along
 * the longer side. It lists each instance's index in every cell its square touches. At maps a
 * point to its cell's list, or to the empty list outside the grid. A grid left empty by Clear or a
 * refused Build holds no cells.
 */
#include "game/terrain/instance_columns.h"

#include <algorithm>
#include <cmath>

#include "game/terrain/terrain_tolerances.h"

namespace {

const int CellsAcross = 32;

// The sphere's square seen from above, widened well past what rounding in
// the ray's sphere test can reach.
bool Square(const CCollisionInstance& instance, float& x0, float& y0, float& x1, float& y1) {
    const Sphere& s = instance.sphere;
    if (!instance.attached || !instance.root || !std::isfinite(s.centre.x) ||
        !std::isfinite(s.centre.y) || !std::isfinite(s.radius) || s.radius < 0.0f)
        return false;
    // The widening grows with the distance from the origin, as rounding error does: centre (100,
    // 0, 0) and radius 2 give a reach of 2 + ColumnSlack + ColumnPerUnit x 102.
    float reach = s.radius + ColumnSlack + ColumnPerUnit * (std::fabs(s.centre.x) + std::fabs(s.centre.y) +
                                                            std::fabs(s.centre.z) + s.radius);
    x0 = s.centre.x - reach;
    x1 = s.centre.x + reach;
    y0 = s.centre.y - reach;
    y1 = s.centre.y + reach;
    return true;
}

}  // namespace

void CInstanceColumns::Clear() {
    cells.clear();
    columns = rows = 0;
}

void CInstanceColumns::Build(const std::vector<CCollisionInstance>& instances) {
    Clear();
    // Indices are stored as uint16_t, so more than 65535 instances leave the grid empty.
    if (instances.empty() || instances.size() > 65535)
        return;
    float lowX = 0, lowY = 0, highX = 0, highY = 0;
    bool any = false;
    for (const CCollisionInstance& instance : instances) {
        float x0, y0, x1, y1;
        if (!Square(instance, x0, y0, x1, y1))
            continue;
        lowX = any ? std::min(lowX, x0) : x0;
        lowY = any ? std::min(lowY, y0) : y0;
        highX = any ? std::max(highX, x1) : x1;
        highY = any ? std::max(highY, y1) : y1;
        any = true;
    }
    // An instance that can never be reached leaves the grid empty: the
    // caller then tests every instance as before.
    for (const CCollisionInstance& instance : instances) {
        float x0, y0, x1, y1;
        if (instance.attached && instance.root && !Square(instance, x0, y0, x1, y1))
            return;
    }
    // NaN or infinite spans also fail these comparisons, so the casts below never see such values.
    if (!any || !(highX - lowX < 1e7f) || !(highY - lowY < 1e7f))
        return;
    minX = lowX;
    minY = lowY;
    // Spans of 320 by 160 give cellSize 10, 33 columns and 17 rows; a span under 32 keeps cells 1
    // unit wide.
    cellSize = std::max(std::max(highX - lowX, highY - lowY) / CellsAcross, 1.0f);
    columns = (int)((highX - lowX) / cellSize) + 1;
    rows = (int)((highY - lowY) / cellSize) + 1;
    cells.assign((size_t)columns * rows, std::vector<uint16_t>());
    for (size_t i = 0; i < instances.size(); i++) {
        float x0, y0, x1, y1;
        if (!Square(instances[i], x0, y0, x1, y1))
            continue;
        int c0 = (int)((x0 - minX) / cellSize);
        int c1 = std::min((int)((x1 - minX) / cellSize), columns - 1);
        int r0 = (int)((y0 - minY) / cellSize);
        int r1 = std::min((int)((y1 - minY) / cellSize), rows - 1);
        // Clamping to 0 and to the last column and row keeps a square whose edge rounds just past
        // the grid inside it.
        for (int r = std::max(r0, 0); r <= r1; r++)
            for (int c = std::max(c0, 0); c <= c1; c++)
                cells[(size_t)r * columns + c].push_back((uint16_t)i);
    }
}

const std::vector<uint16_t>& CInstanceColumns::At(float x, float y) const {
    float fc = (x - minX) / cellSize, fr = (y - minY) / cellSize;
    // NaN coordinates fail these comparisons too and get the empty list.
    if (!(fc >= 0.0f && fr >= 0.0f && fc < (float)columns && fr < (float)rows))
        return none;
    return cells[(size_t)(int)fr * columns + (int)fc];
}
