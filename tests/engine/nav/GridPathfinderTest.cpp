#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/nav/GridMap.h"
#include "engine/nav/GridPathfinder.h"

namespace {

// One text row per z, the first row being z = 0; '#' is blocked. Cells are 1 m, the grid's
// corner at the origin, so cell (x, z) has its centre at (x + 0.5, z + 0.5).
engine::GridMap MapOf(const std::vector<std::string>& rows) {
    engine::GridLayout layout;
    layout.cellSize = 1.0f;
    layout.width = static_cast<int>(rows.front().size());
    layout.depth = static_cast<int>(rows.size());
    engine::GridMap map;
    map.Reset(layout);
    int z = 0;
    for (const std::string& row : rows) {
        for (int x = 0; x < layout.width; ++x) map.SetWalkable(layout.Index(x, z), row[x] != '#');
        ++z;
    }
    map.Relabel();
    return map;
}

glm::vec2 Center(int x, int z) { return {x + 0.5f, z + 0.5f}; }

TEST(GridMap, LineOfSightNeverSlipsBetweenCellsMeetingAtACorner) {
    const engine::GridMap map = MapOf({
        "....",
        ".#..",
        "..#.",
        "....",
    });
    EXPECT_TRUE(map.LineOfSight(Center(0, 0), Center(3, 0)));
    EXPECT_FALSE(map.LineOfSight(Center(0, 0), Center(3, 3))) << "through both blocked cells";
    // From (1, 2) to (2, 1) the line passes exactly through the corner the blocked cells share.
    EXPECT_FALSE(map.LineOfSight(Center(1, 2), Center(2, 1)));
    EXPECT_TRUE(map.LineOfSight(Center(0, 1), Center(0, 3)));
    EXPECT_FALSE(map.LineOfSight(Center(0, 0), {-0.5f, 0.5f})) << "off the grid";
}

// The line walk cell by cell with every cell's bounds tested, as a reference for the walk
// over the framed cells.
bool CheckedLineOfSight(const engine::GridMap& map, const glm::vec2& from, const glm::vec2& to) {
    const glm::vec2 a = map.Layout().ToGrid(from);
    const glm::vec2 b = map.Layout().ToGrid(to);
    int x = static_cast<int>(std::floor(a.x));
    int z = static_cast<int>(std::floor(a.y));
    const int endX = static_cast<int>(std::floor(b.x));
    const int endZ = static_cast<int>(std::floor(b.y));
    const glm::vec2 d = b - a;
    const int stepX = d.x > 0.0f ? 1 : (d.x < 0.0f ? -1 : 0);
    const int stepZ = d.y > 0.0f ? 1 : (d.y < 0.0f ? -1 : 0);
    constexpr float Never = std::numeric_limits<float>::max();
    const float deltaX = stepX != 0 ? 1.0f / std::abs(d.x) : Never;
    const float deltaZ = stepZ != 0 ? 1.0f / std::abs(d.y) : Never;
    float maxX = stepX > 0 ? (static_cast<float>(x) + 1.0f - a.x) * deltaX
                           : (stepX < 0 ? (a.x - static_cast<float>(x)) * deltaX : Never);
    float maxZ = stepZ > 0 ? (static_cast<float>(z) + 1.0f - a.y) * deltaZ
                           : (stepZ < 0 ? (a.y - static_cast<float>(z)) * deltaZ : Never);
    int stepsLeft = std::abs(endX - x) + std::abs(endZ - z);
    while ((x != endX || z != endZ) && stepsLeft-- > 0) {
        if (!map.Walkable(x, z)) return false;
        if (maxX < maxZ) {
            x += stepX;
            maxX += deltaX;
        } else if (maxZ < maxX) {
            z += stepZ;
            maxZ += deltaZ;
        } else {
            if (!map.Walkable(x + stepX, z) || !map.Walkable(x, z + stepZ)) return false;
            x += stepX;
            z += stepZ;
            maxX += deltaX;
            maxZ += deltaZ;
            --stepsLeft;
        }
    }
    return map.Walkable(x, z) && map.Walkable(endX, endZ);
}

TEST(GridMap, LineOfSightAgreesWithAWalkThatTestsEveryCellsBounds) {
    // Open floors with scattered blocks, their edges open too, so that lines run along and
    // off the border; ends on cell corners and centres make the ties between the axes.
    engine::Random::Seed(17);
    int seen = 0;
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<std::string> rows(static_cast<std::size_t>(engine::Random::Range(1, 12)),
                                      std::string(static_cast<std::size_t>(engine::Random::Range(1, 12)), '.'));
        for (std::string& row : rows) {
            for (char& cell : row) cell = engine::Random::Range(0, 10) == 0 ? '#' : '.';
        }
        const engine::GridMap map = MapOf(rows);
        const float width = static_cast<float>(rows.front().size());
        const float depth = static_cast<float>(rows.size());
        auto point = [&] {
            const int kind = engine::Random::Range(0, 3);
            const float x = engine::Random::Range(-1.0f, width + 1.0f);
            const float z = engine::Random::Range(-1.0f, depth + 1.0f);
            if (kind == 0) return glm::vec2(std::round(x), std::round(z));
            if (kind == 1) return glm::vec2(std::floor(x) + 0.5f, std::floor(z) + 0.5f);
            return glm::vec2(x, z);
        };
        for (int line = 0; line < 200; ++line) {
            const glm::vec2 from = point();
            const glm::vec2 to = point();
            const bool expected = CheckedLineOfSight(map, from, to);
            seen += expected ? 1 : 0;
            ASSERT_EQ(map.LineOfSight(from, to), expected)
                << "trial " << trial << " from " << from.x << ", " << from.y << " to " << to.x << ", " << to.y;
        }
    }
    EXPECT_GT(seen, 400) << "enough of the lines are clear to compare walks that reach their end";
}

TEST(GridMap, NearestWalkableCellKeepsToTheAskedRegion) {
    const engine::GridMap map = MapOf({
        "..#...",
        "..#...",
        "..#...",
    });
    EXPECT_NE(map.Region(map.Layout().Index(0, 0)), map.Region(map.Layout().Index(3, 0)));
    const int left = map.Region(map.Layout().Index(0, 0));
    EXPECT_EQ(map.NearestWalkable({2.6f, 1.5f}, -1), map.Layout().Index(3, 1));
    EXPECT_EQ(map.NearestWalkable({2.6f, 1.5f}, left), map.Layout().Index(1, 1));
    EXPECT_EQ(map.NearestWalkable({-4.0f, 2.5f}, -1), map.Layout().Index(0, 2)) << "from off the grid";
}

// Cost of a path of neighbouring cells, checking that no step cuts a corner.
float PathCost(const engine::GridMap& map, const std::vector<int>& cells) {
    const engine::GridLayout& layout = map.Layout();
    float cost = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const int x = layout.X(cells[i - 1]);
        const int z = layout.Z(cells[i - 1]);
        const int dx = layout.X(cells[i]) - x;
        const int dz = layout.Z(cells[i]) - z;
        EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx != 0 || dz != 0)) << "step " << i;
        EXPECT_TRUE(map.Walkable(cells[i])) << "step " << i;
        if (dx != 0 && dz != 0) {
            EXPECT_TRUE(map.Walkable(x + dx, z) && map.Walkable(x, z + dz)) << "corner cut at step " << i;
        }
        cost += (dx != 0 && dz != 0) ? std::sqrt(2.0f) : 1.0f;
    }
    return cost;
}

// Plain Dijkstra over every cell: the costs a shortest path must match.
std::vector<float> Distances(const engine::GridMap& map, int start) {
    const engine::GridLayout& layout = map.Layout();
    std::vector<float> distance(static_cast<std::size_t>(layout.CellCount()), 1e30f);
    std::vector<bool> done(distance.size(), false);
    distance[start] = 0;
    for (;;) {
        int best = -1;
        for (int i = 0; i < layout.CellCount(); ++i) {
            if (!done[i] && distance[i] < 1e30f && (best < 0 || distance[i] < distance[best])) best = i;
        }
        if (best < 0) return distance;
        done[best] = true;
        const int x = layout.X(best);
        const int z = layout.Z(best);
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !map.Walkable(x + dx, z + dz)) continue;
                if (dx != 0 && dz != 0 && (!map.Walkable(x + dx, z) || !map.Walkable(x, z + dz))) continue;
                const int next = layout.Index(x + dx, z + dz);
                const float step = (dx != 0 && dz != 0) ? std::sqrt(2.0f) : 1.0f;
                distance[next] = std::min(distance[next], distance[best] + step);
            }
        }
    }
}

TEST(GridPathfinder, PathsAreAsShortAsAnExhaustiveSearchFinds) {
    engine::Random::Seed(5);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<std::string> rows;
        for (int z = 0; z < 18; ++z) {
            std::string row;
            for (int x = 0; x < 24; ++x) row += engine::Random::Range(0, 100) < 30 ? '#' : '.';
            rows.push_back(row);
        }
        const engine::GridMap map = MapOf(rows);
        const engine::GridLayout& layout = map.Layout();
        auto anyWalkable = [&] {
            for (;;) {
                const int cell = engine::Random::Range(0, layout.CellCount());
                if (map.Walkable(cell)) return cell;
            }
        };
        const int start = anyWalkable();
        const int goal = anyWalkable();
        const std::vector<float> distance = Distances(map, start);
        engine::GridPathfinder pathfinder;
        std::vector<int> cells;
        const bool found = pathfinder.Search(map, start, goal, cells);
        ASSERT_EQ(found, distance[goal] < 1e30f) << "trial " << trial;
        if (!found) continue;
        EXPECT_EQ(cells.front(), start);
        EXPECT_EQ(cells.back(), goal);
        EXPECT_NEAR(PathCost(map, cells), distance[goal], 1e-3f) << "trial " << trial;
    }
}

// A pathfinder keeps what it learnt of a map between searches; a map whose cells changed,
// or another map of the same size, must not be searched with what it learnt of the first.
TEST(GridPathfinder, ASearchAfterTheMapChangedFindsWhatAFreshPathfinderFinds) {
    engine::Random::Seed(9);
    auto randomMap = [] {
        std::vector<std::string> rows;
        for (int z = 0; z < 14; ++z) {
            std::string row;
            for (int x = 0; x < 20; ++x) row += engine::Random::Range(0, 100) < 25 ? '#' : '.';
            rows.push_back(row);
        }
        return MapOf(rows);
    };
    engine::GridMap map = randomMap();
    const engine::GridLayout& layout = map.Layout();
    engine::GridPathfinder kept;
    for (int trial = 0; trial < 30; ++trial) {
        if (trial % 3 == 2) {
            map = randomMap();
        } else {
            for (int flip = 0; flip < 12; ++flip) {
                const int cell = engine::Random::Range(0, layout.CellCount());
                map.SetWalkable(cell, !map.Walkable(cell));
            }
            map.Relabel();
        }
        int start = -1, goal = -1;
        for (int cell = 0; cell < layout.CellCount(); ++cell) {
            if (map.Walkable(cell) && start < 0) start = cell;
            if (map.Walkable(cell)) goal = cell;
        }
        ASSERT_GE(start, 0);
        std::vector<int> keptCells, freshCells;
        const bool found = kept.Search(map, start, goal, keptCells);
        engine::GridPathfinder fresh;
        ASSERT_EQ(found, fresh.Search(map, start, goal, freshCells)) << "trial " << trial;
        EXPECT_EQ(keptCells, freshCells) << "trial " << trial;
        if (found) {
            EXPECT_NEAR(PathCost(map, keptCells), Distances(map, start)[goal], 1e-3f) << "trial " << trial;
        }
    }
}

// Searches over seeded floors, from open ones with long diagonal runs to cluttered ones,
// folded into one number: the cells of every path, the jump points each search expanded and
// the corners of the straightened path. The number was taken from the search and the line
// walk as they were before either was made cheaper; any change to which of two equally
// short paths is found, to the order of the search or to the corners, changes it.
TEST(GridPathfinder, FindsTheSamePathsAsItAlwaysHas) {
    engine::Random::Seed(23);
    std::uint64_t digest = 14695981039346656037ull;
    auto fold = [&digest](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            digest ^= (value >> (8 * i)) & 0xffu;
            digest *= 1099511628211ull;
        }
    };
    engine::GridPathfinder pathfinder;
    int found = 0;
    for (int trial = 0; trial < 24; ++trial) {
        const int clutter = std::vector<int>{3, 12, 30}[static_cast<std::size_t>(trial % 3)];
        std::vector<std::string> rows;
        const int depth = engine::Random::Range(8, 40);
        const int width = engine::Random::Range(8, 48);
        for (int z = 0; z < depth; ++z) {
            std::string row;
            for (int x = 0; x < width; ++x) row += engine::Random::Range(0, 100) < clutter ? '#' : '.';
            rows.push_back(row);
        }
        const engine::GridMap map = MapOf(rows);
        const engine::GridLayout& layout = map.Layout();
        for (int search = 0; search < 8; ++search) {
            int start = engine::Random::Range(0, layout.CellCount());
            int goal = engine::Random::Range(0, layout.CellCount());
            if (!map.Walkable(start) || !map.Walkable(goal)) continue;
            std::vector<int> cells;
            const bool reached = pathfinder.Search(map, start, goal, cells);
            fold(reached ? 1u : 0u);
            fold(static_cast<std::uint32_t>(pathfinder.Expanded()));
            for (int cell : cells) fold(static_cast<std::uint32_t>(cell));
            if (!reached) continue;
            ++found;
            std::vector<glm::vec2> corners;
            const glm::vec2 from = layout.CellCenter(start) + glm::vec2(0.2f, -0.3f);
            const glm::vec2 to = layout.CellCenter(goal) + glm::vec2(-0.1f, 0.4f);
            engine::GridPathfinder::PullString(map, from, cells, to, corners);
            for (const glm::vec2& corner : corners) {
                std::uint32_t bits[2];
                std::memcpy(bits, &corner, sizeof(bits));
                fold(bits[0]);
                fold(bits[1]);
            }
        }
    }
    EXPECT_GT(found, 60);
    EXPECT_EQ(digest, 0x6af82c88b3a44153ull);
}

// What a pathfinder learnt of a map is brought up to date after rounds of changes between
// two searches, few (the lines near them are redone) or many (all of it is), and after more
// changes than the map keeps a record of.
TEST(GridPathfinder, AKeptPathfinderFollowsRoundsOfChangesBetweenSearches) {
    struct Case {
        const char* what;
        int rounds;
        int flipsPerRound;
    };
    const Case cases[] = {
        {"no change", 0, 0},        {"one cell", 1, 1},         {"a few cells", 1, 12},
        {"three rounds", 3, 10},    {"most of the map", 1, 900}, {"past the record", 2, 4000},
    };
    engine::Random::Seed(31);
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (int z = 0; z < 40; ++z) {
            std::string row;
            for (int x = 0; x < 60; ++x) row += engine::Random::Range(0, 100) < 20 ? '#' : '.';
            rows.push_back(row);
        }
        engine::GridMap map = MapOf(rows);
        const engine::GridLayout& layout = map.Layout();
        auto anyWalkable = [&] {
            for (;;) {
                const int cell = engine::Random::Range(0, layout.CellCount());
                if (map.Walkable(cell)) return cell;
            }
        };
        engine::GridPathfinder kept;
        std::vector<int> cells;
        kept.Search(map, anyWalkable(), anyWalkable(), cells);
        for (int round = 0; round < c.rounds; ++round) {
            for (int flip = 0; flip < c.flipsPerRound; ++flip) {
                const int cell = engine::Random::Range(0, layout.CellCount());
                map.SetWalkable(cell, !map.Walkable(cell));
            }
            map.Relabel();
        }
        for (int search = 0; search < 12; ++search) {
            const int start = anyWalkable();
            const int goal = anyWalkable();
            std::vector<int> keptCells, freshCells;
            engine::GridPathfinder fresh;
            const bool found = kept.Search(map, start, goal, keptCells);
            ASSERT_EQ(found, fresh.Search(map, start, goal, freshCells)) << c.what << ", search " << search;
            EXPECT_EQ(keptCells, freshCells) << c.what << ", search " << search;
            EXPECT_EQ(kept.Expanded(), fresh.Expanded()) << c.what << ", search " << search;
        }
    }
}

TEST(GridPathfinder, FindsAShortestPathWithoutCuttingCorners) {
    const engine::GridMap map = MapOf({
        "......",
        ".####.",
        ".#....",
        ".#.##.",
        "......",
    });
    engine::GridPathfinder pathfinder;
    std::vector<int> cells;
    const engine::GridLayout& layout = map.Layout();
    ASSERT_TRUE(pathfinder.Search(map, layout.Index(2, 2), layout.Index(0, 0), cells));
    // Down and around the left wall takes 8 straight steps (every diagonal there would cut a
    // corner); around the right takes 10.
    EXPECT_NEAR(PathCost(map, cells), 8.0f, 1e-4f);
}

TEST(GridPathfinder, ReportsAGoalItCannotReach) {
    const engine::GridMap map = MapOf({
        "..#..",
        "..#..",
    });
    engine::GridPathfinder pathfinder;
    std::vector<int> cells;
    EXPECT_FALSE(pathfinder.Search(map, map.Layout().Index(0, 0), map.Layout().Index(4, 1), cells));
    EXPECT_TRUE(cells.empty());
}

TEST(GridPathfinder, StraightensThePathToTheCornersItMustTurnAt) {
    const engine::GridMap map = MapOf({
        "........",
        "........",
        "...##...",
        "...##...",
        "........",
    });
    engine::GridPathfinder pathfinder;
    std::vector<int> cells;
    const engine::GridLayout& layout = map.Layout();
    ASSERT_TRUE(pathfinder.Search(map, layout.Index(0, 3), layout.Index(7, 3), cells));
    std::vector<glm::vec2> corners;
    const glm::vec2 start(0.2f, 3.2f);
    const glm::vec2 goal(7.8f, 3.2f);
    engine::GridPathfinder::PullString(map, start, cells, goal, corners);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LE(corners.size(), 3u) << "over the block and down: at most two turns";
    EXPECT_EQ(corners.back(), goal);
    glm::vec2 from = start;
    float length = 0;
    for (const glm::vec2& corner : corners) {
        EXPECT_TRUE(map.LineOfSight(from, corner));
        length += glm::length(corner - from);
        from = corner;
    }
    EXPECT_LT(length, 9.0f) << "close to the taut string over the block";
}

// The string pulled by testing every line of sight cell by cell, as a reference for the
// pull that answers a line over open floor from the map's counts.
std::vector<glm::vec2> PulledByWalks(const engine::GridMap& map, const glm::vec2& start, const std::vector<int>& cells,
                                     const glm::vec2& goal) {
    std::vector<glm::vec2> points{start};
    for (int cell : cells) points.push_back(map.Layout().CellCenter(cell));
    points.push_back(goal);
    std::vector<glm::vec2> corners;
    glm::vec2 anchor = start;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        if (CheckedLineOfSight(map, anchor, points[i + 1])) continue;
        anchor = points[i];
        corners.push_back(anchor);
    }
    corners.push_back(goal);
    return corners;
}

// The pulled string is the one the cell-by-cell walks give, on floors from open to
// cluttered, from starts and to goals anywhere in their cells (or off the grid), and also
// right after cells changed without the regions (and the counts) being made again.
TEST(GridPathfinder, PullsTheStringTheWalksOfEveryLinePull) {
    engine::Random::Seed(29);
    engine::GridPathfinder pathfinder;
    int pulled = 0;
    int straight = 0;
    // The last trials are long floors, for lines of a few hundred cells (the longest a box
    // may answer for, and past it) along which the walk's rounding adds up most.
    for (int trial = 0; trial < 44; ++trial) {
        const bool longFloor = trial >= 40;
        const int clutter = longFloor ? 1 : std::vector<int>{0, 2, 8, 25}[static_cast<std::size_t>(trial % 4)];
        std::vector<std::string> rows;
        const int depth = longFloor ? engine::Random::Range(20, 90) : engine::Random::Range(4, 50);
        const int width = longFloor ? engine::Random::Range(230, 330) : engine::Random::Range(4, 70);
        for (int z = 0; z < depth; ++z) {
            std::string row;
            for (int x = 0; x < width; ++x) row += engine::Random::Range(0, 100) < clutter ? '#' : '.';
            rows.push_back(row);
        }
        engine::GridMap map = MapOf(rows);
        const engine::GridLayout& layout = map.Layout();
        for (int search = 0; search < 12; ++search) {
            if (search == 6) {
                // Cells blocked after the last Relabel: the counts are of the floor before.
                for (int block = 0; block < 6; ++block) map.SetWalkable(engine::Random::Range(0, layout.CellCount()), false);
            }
            const int start = engine::Random::Range(0, layout.CellCount());
            const int goal = engine::Random::Range(0, layout.CellCount());
            if (!map.Walkable(start) || !map.Walkable(goal)) continue;
            std::vector<int> cells;
            if (!pathfinder.Search(map, start, goal, cells)) continue;
            const float spread = search % 3 == 0 ? 0.0f : 0.49f;
            const glm::vec2 from = layout.CellCenter(start) + glm::vec2(engine::Random::Range(-spread, spread),
                                                                        engine::Random::Range(-spread, spread));
            const glm::vec2 to = search % 4 == 1 ? glm::vec2(-0.5f, -0.5f)
                                                 : layout.CellCenter(goal) + glm::vec2(engine::Random::Range(-spread, spread),
                                                                                       engine::Random::Range(-spread, spread));
            std::vector<glm::vec2> corners;
            engine::GridPathfinder::PullString(map, from, cells, to, corners);
            const std::vector<glm::vec2> expected = PulledByWalks(map, from, cells, to);
            ASSERT_EQ(corners.size(), expected.size()) << "trial " << trial << ", search " << search;
            ASSERT_EQ(std::memcmp(corners.data(), expected.data(), corners.size() * sizeof(glm::vec2)), 0)
                << "trial " << trial << ", search " << search;
            ++pulled;
            straight += corners.size() == 1 ? 1 : 0;
        }
    }
    EXPECT_GT(pulled, 250);
    EXPECT_GT(straight, 20) << "some lines over open floor all the way";
}

}  // namespace
