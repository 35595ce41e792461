// The walkable area agents move on: polygons on the z = 0 plane minus hole polygons, with point
// queries, movement clamped to the area and shortest paths around the holes.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

using NavPolygon = std::vector<glm::vec2>;

enum class PathStatus {
    Complete,  // ends at the (nearest walkable point to the) goal
    Partial,   // the goal is cut off; ends at the reachable corner closest to it
    Invalid,   // no walkable area, or nowhere to go
};

// The walkable area is every point inside (or on the edge of) at least one walkable polygon and
// not strictly inside any hole. Polygons may be convex or concave, in either winding, may touch or
// overlap; each must be simple (no crossing edges). Paths run on a visibility graph over the
// corners the area bends around, so they are shortest paths for meshes of a few hundred corners.
class NavMesh {
  public:
    // A piece of the area's outline, oriented so that the walkable side is on the left of a -> b.
    struct Edge {
        glm::vec2 a{0.f};
        glm::vec2 b{0.f};
        glm::vec2 inward{0.f};  // unit normal towards the walkable side
    };

    // Reusable buffers for FindPath, so repeated searches do not allocate.
    struct PathScratch {
        std::vector<double> cost;
        std::vector<int> prev;
        std::vector<unsigned char> done;
    };

    NavMesh() = default;  // nothing walkable
    // Throws std::invalid_argument with a one-line reason naming the polygon, e.g.
    // "nav mesh: hole 1: edges 0 and 2 cross".
    explicit NavMesh(std::vector<NavPolygon> walkable, std::vector<NavPolygon> holes = {});
    static NavMesh Rectangle(glm::vec2 min, glm::vec2 max, std::vector<NavPolygon> holes = {});

    bool Empty() const { return walkable_.empty(); }
    glm::vec2 BoundsMin() const { return glm::vec2(boundsMin_); }
    glm::vec2 BoundsMax() const { return glm::vec2(boundsMax_); }
    // Distance within which points count as on an edge; scales with the mesh size.
    float Tolerance() const { return static_cast<float>(eps_); }

    bool IsOnWalkable(glm::vec2 p) const;
    // p itself when walkable; else the nearest point of the area's outline when it lies within
    // maxDistance (inclusive); else nothing.
    std::optional<glm::vec2> SamplePosition(glm::vec2 p, float maxDistance) const;
    // True when every point of the segment is walkable.
    bool IsSegmentWalkable(glm::vec2 a, glm::vec2 b) const;
    // Where a walker at `from` ends up when it tries to go to `to`: `to` when the way is clear,
    // otherwise the motion slides along the outline. From an unwalkable `from` it returns the
    // walkable point nearest to `to`.
    glm::vec2 ClampMove(glm::vec2 from, glm::vec2 to) const;
    // The same for a caller that keeps its walkers on the area and so knows `from` is walkable.
    glm::vec2 ClampMoveOnArea(glm::vec2 from, glm::vec2 to) const;

    // Fills `corners` with the points to walk through after `start`, the last one being the goal
    // (or its nearest walkable point). Start or goal off the area are first moved onto it.
    PathStatus FindPath(glm::vec2 start, glm::vec2 goal, std::vector<glm::vec2>& corners,
                        PathScratch& scratch) const;
    PathStatus FindPath(glm::vec2 start, glm::vec2 goal, std::vector<glm::vec2>& corners) const;

    const std::vector<Edge>& Outline() const { return outline_; }
    const std::vector<glm::vec2>& Waypoints() const { return nodes_; }

  private:
    struct Poly {
        std::vector<glm::dvec2> pts;
        glm::dvec2 min{0.0}, max{0.0};
    };
    struct BEdge {
        glm::dvec2 a{0.0}, b{0.0}, inward{0.0};
        glm::dvec2 min{0.0}, max{0.0};
    };
    struct Nearest {
        glm::dvec2 point{0.0};
        glm::dvec2 inward{0.0};
        double distSq = -1.0;  // < 0: no outline at all
    };

    bool Walkable(glm::dvec2 p) const;
    bool SegmentClear(glm::dvec2 a, glm::dvec2 b) const;  // assumes Walkable(a)
    // The rest of SegmentClear, for a segment whose box [lo, hi] meets some outline bucket.
    [[gnu::noinline]] bool SegmentClearNearEdges(glm::dvec2 a, glm::dvec2 b, glm::dvec2 lo,
                                                 glm::dvec2 hi) const;
    // Whether no outline piece is bucketed in the buckets under the box [lo, hi].
    bool NoEdgesNear(glm::dvec2 lo, glm::dvec2 hi) const;
    Nearest NearestOutlinePoint(glm::dvec2 p) const;
    glm::dvec2 ProjectInside(glm::dvec2 p) const;  // p, or a point just inside the outline
    void BuildOutline();
    void BuildBuckets();
    void BuildGraph();
    // Calls fn(edge) once for every outline piece whose box meets [lo, hi].
    template <class Fn>
    void ForEachEdgeNear(glm::dvec2 lo, glm::dvec2 hi, Fn&& fn) const;
    int BucketOf(double v, double origin, int n) const {
        const double f = (v - origin) * bucketInv_;
        if (!(f >= 0.0)) return 0;  // also NaN
        return f >= n ? n - 1 : static_cast<int>(f);
    }

    std::vector<Poly> walkable_;
    std::vector<Poly> holes_;
    std::vector<BEdge> bedges_;
    std::vector<Edge> outline_;
    std::vector<glm::vec2> nodes_;
    std::vector<glm::dvec2> dnodes_;
    std::vector<double> nodeCost_;  // nodes x nodes, +inf where not mutually visible
    // Outline pieces bucketed on a coarse grid, so short moves test only the pieces nearby.
    std::vector<int> bucketStart_;
    std::vector<int> bucketEdges_;
    // Entries of buckets [0, x) x [0, y) at (y * (bucketsX_ + 1) + x): whether a box of buckets
    // holds any outline piece, in four reads.
    std::vector<int> bucketSums_;
    glm::dvec2 bucketOrigin_{0.0};
    double bucketInv_ = 1.0;
    int bucketsX_ = 0, bucketsY_ = 0;
    glm::dvec2 boundsMin_{0.0}, boundsMax_{0.0};
    double eps_ = 1e-5;
};

}  // namespace engine
