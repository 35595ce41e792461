// Sections, in order: geometry helpers; construction (polygons in, outline, edge buckets,
// corner graph); point and segment tests; clamped movement; paths.
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace engine {
// ---- geometry helpers -------------------------------------------------------------------------

namespace {

using dvec2 = glm::dvec2;
// Stands for "not reached" in the path costs and "not visible" in the node table, and starts the
// minimum searches.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Positive when b points to the left of a, negative when it points to the right: (1,0) against
// (0,1) gives 1. BuildGraph reads the sign to tell which way the outline turns.
double Cross(dvec2 a, dvec2 b) {
    return a.x * b.y - a.y * b.x;
}
double LenSq(dvec2 a) {
    return a.x * a.x + a.y * a.y;
}
bool Finite(dvec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Squared distance from p to segment ab; t receives the parameter of the closest point.
double PointSegDistSq(dvec2 p, dvec2 a, dvec2 b, double* t = nullptr) {
    const dvec2 d = b - a;
    const double l2 = LenSq(d);
    // A zero-length segment would divide by zero, so it is treated as the point a.
    double u = l2 > 0.0 ? glm::dot(p - a, d) / l2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    if (t) *t = u;
    return LenSq(a + d * u - p);
}

// Says on which side of the line ab point c lies: 1 left, -1 right, 0 on the line. There is no
// tolerance, so nearly collinear points still get a side.
int Orient(dvec2 a, dvec2 b, dvec2 c) {
    const double v = Cross(b - a, c - a);
    return (v > 0.0) - (v < 0.0);
}

// Only compares against the box around ab, so the answer holds only for a p already known to be
// collinear with a and b.
bool OnSegment(dvec2 a, dvec2 b, dvec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Exact-as-doubles test, touching included; used to reject polygons that are not simple.
bool SegmentsTouch(dvec2 a, dvec2 b, dvec2 c, dvec2 d) {
    const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a),
              o4 = Orient(c, d, b);
    // An endpoint lying on the other line gives 0, which differs from the side of its partner, so
    // T-shaped contact is caught here too. Fully collinear segments give four zeros and are
    // decided by the box checks below.
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
           (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

// Parameter on ab where it crosses cd, when the two are not parallel and do cross.
bool CrossParam(dvec2 a, dvec2 b, dvec2 c, dvec2 d, double* t) {
    const dvec2 r = b - a, s = d - c;
    const double den = Cross(r, s);
    // The cross product is the product of both lengths and the sine of the angle, so this limit
    // depends on the angle alone. A zero-length segment gives 0 <= 0 and is refused as well, which
    // keeps the divisions below valid.
    if (std::fabs(den) <= 1e-14 * std::sqrt(LenSq(r) * LenSq(s))) return false;
    // Solves a + r*u = c + s*v; taking the cross product with s removes v. For a=(0,0), b=(4,0),
    // c=(1,-1), d=(1,1), den is 8 and u is 2/8 = 0.25, the crossing at (1,0).
    const double u = Cross(c - a, s) / den;
    const double v = Cross(c - a, r) / den;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) return false;
    *t = u;
    return true;
}

// Two segments that do not cross are closest at an endpoint of one of them, so four point
// distances are enough. Parallel segments, which CrossParam refuses, are covered the same way.
double SegSegDistSq(dvec2 a, dvec2 b, dvec2 c, dvec2 d) {
    double t;
    if (CrossParam(a, b, c, d, &t)) return 0.0;
    return std::min({PointSegDistSq(c, a, b), PointSegDistSq(d, a, b), PointSegDistSq(a, c, d),
                     PointSegDistSq(b, c, d)});
}

bool InsidePoly(const std::vector<dvec2>& pts, dvec2 p) {
    bool in = false;
    // Starting j at the last point makes the closing edge the first one visited.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const dvec2 a = pts[i], b = pts[j];
        // Counts the edges to the right of p; an odd count means inside. A vertex level with p.y
        // counts as not above, so a ray through a vertex is not counted twice, and horizontal
        // edges are skipped, which keeps the division below away from zero. Points exactly on an
        // edge may fall either way, so Walkable also looks at the distance.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) in = !in;
        }
    }
    return in;
}

double PolyDistSq(const std::vector<dvec2>& pts, dvec2 p) {
    double best = kInf;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        best = std::min(best, PointSegDistSq(p, pts[j], pts[i]));
    return best;
}

// Poly is a private type of NavMesh that this free function cannot name, hence the template
// parameter.
template <class P>
bool InBox(const P& poly, dvec2 p, double pad) {
    return p.x >= poly.min.x - pad && p.x <= poly.max.x + pad && p.y >= poly.min.y - pad &&
           p.y <= poly.max.y + pad;
}

// Event parameters along a segment; stays on the stack unless a segment grazes many edges.
class Events {
  public:
    // Events may arrive in any order and repeat, because AllIntervals sorts them. The heap is
    // touched only from the 65th event on.
    void Add(double t) {
        if (n_ < kCap)
            buf_[n_++] = t;
        else
            more_.push_back(t);
    }
    template <class Fn>
    bool AllIntervals(Fn&& fn) {
        std::sort(buf_, buf_ + n_);
        if (!more_.empty()) {
            more_.insert(more_.end(), buf_, buf_ + n_);
            std::sort(more_.begin(), more_.end());
            return Walk(more_.data(), static_cast<int>(more_.size()), fn);
        }
        return Walk(buf_, n_, fn);
    }

  private:
    template <class Fn>
    static bool Walk(const double* t, int n, Fn& fn) {
        // Calls fn with the middle of each interval and stops at the first refusal. Repeated
        // events leave gaps of practically zero, which are skipped: 0, 0.25, 0.25, 1 gives samples
        // at 0.125 and 0.625.
        for (int i = 0; i + 1 < n; ++i)
            if (t[i + 1] - t[i] > 1e-12 && !fn(0.5 * (t[i] + t[i + 1]))) return false;
        return true;
    }
    static constexpr int kCap = 64;
    // Left uninitialised; only the first n_ entries hold values.
    double buf_[kCap];
    int n_ = 0;
    std::vector<double> more_;
};

}  // namespace

// ---- construction -----------------------------------------------------------------------------

NavMesh::NavMesh(std::vector<NavPolygon> walkable, std::vector<NavPolygon> holes) {
    auto convert = [](const std::vector<NavPolygon>& in, const char* kind) {
        std::vector<Poly> out;
        for (std::size_t pi = 0; pi < in.size(); ++pi) {
            Poly poly;
            for (std::size_t k = 0; k < in[pi].size(); ++k) {
                const dvec2 p(in[pi][k]);
                if (!Finite(p))
                    throw std::invalid_argument(
                        fmt::format("nav mesh: {} {}: point {} is not finite", kind, pi, k));
                // Repeated points would make zero-length edges, which have no direction or normal.
                if (poly.pts.empty() || poly.pts.back() != p) poly.pts.push_back(p);
            }
            // Accepts rings that repeat their first point at the end.
            while (poly.pts.size() > 1 && poly.pts.front() == poly.pts.back())
                poly.pts.pop_back();
            if (poly.pts.size() < 3)
                throw std::invalid_argument(
                    fmt::format("nav mesh: {} {}: needs at least 3 distinct points", kind, pi));
            const std::size_t n = poly.pts.size();
            for (std::size_t i = 0; i < n; ++i) {
                // Adjacent edges share a vertex and would always touch, so pairing starts two
                // edges further on. A triangle therefore has no pairs to test.
                for (std::size_t j = i + 2; j < n; ++j) {
                    if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
                    if (SegmentsTouch(poly.pts[i], poly.pts[(i + 1) % n], poly.pts[j],
                                      poly.pts[(j + 1) % n]))
                        throw std::invalid_argument(
                            fmt::format("nav mesh: {} {}: edges {} and {} cross", kind, pi, i, j));
                }
            }
            double area = 0.0;
            poly.min = poly.max = poly.pts[0];
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                // Sums to twice the signed area. The sign depends on the winding, and only the
                // size is used, so both windings are accepted.
                area += Cross(poly.pts[j], poly.pts[i]);
                poly.min = glm::min(poly.min, poly.pts[i]);
                poly.max = glm::max(poly.max, poly.pts[i]);
            }
            const double extent = std::max(poly.max.x - poly.min.x, poly.max.y - poly.min.y);
            // The limit grows with the square of the extent, so it judges shape and not size: a
            // polygon 100 wide needs a sum above 1e-8. The negated comparison also refuses NaN.
            if (!(std::fabs(area) > 1e-12 * extent * extent))
                throw std::invalid_argument(fmt::format("nav mesh: {} {}: has no area", kind, pi));
            out.push_back(std::move(poly));
        }
        return out;
    };
    walkable_ = convert(walkable, "walkable polygon");
    holes_ = convert(holes, "hole");
    // Holes alone leave nothing to walk on. They have been validated by now, and dropping them
    // leaves the mesh without outline, buckets or nodes.
    if (walkable_.empty()) {
        holes_.clear();
        return;
    }
    boundsMin_ = walkable_[0].min;
    boundsMax_ = walkable_[0].max;
    for (const Poly& p : walkable_) {
        boundsMin_ = glm::min(boundsMin_, p.min);
        boundsMax_ = glm::max(boundsMax_, p.max);
    }
    const double extent = std::max(boundsMax_.x - boundsMin_.x, boundsMax_.y - boundsMin_.y);
    // A mesh 200 wide gets a tolerance of 0.002; anything smaller than 1 keeps 1e-5. Every later
    // step measures in multiples of this value, so it must be set before them.
    eps_ = 1e-5 * std::max(1.0, extent);
    // The order matters. The outline needs the polygons and eps_, the buckets need the outline
    // pieces, and the graph calls SegmentClear, which reads the buckets. With empty buckets
    // NoEdgesNear answers true, and all node pairs would count as visible to each other.
    BuildOutline();
    BuildBuckets();
    BuildGraph();
}

NavMesh NavMesh::Rectangle(glm::vec2 min, glm::vec2 max, std::vector<NavPolygon> holes) {
    // Goes through the normal constructor, so a rectangle without width or height throws.
    return NavMesh({{min, {max.x, min.y}, max, {min.x, max.y}}}, std::move(holes));
}

bool NavMesh::Walkable(dvec2 p) const {
    if (!Finite(p)) return false;
    // The tolerance favours walking on both sides: a point up to eps_ outside a walkable polygon
    // or up to eps_ inside a hole still counts. One walkable polygon is enough to accept a point,
    // and one hole is enough to reject it.
    const double e2 = eps_ * eps_;
    bool in = false;
    for (const Poly& w : walkable_) {
        if (!InBox(w, p, eps_)) continue;
        if (InsidePoly(w.pts, p) || PolyDistSq(w.pts, p) <= e2) {
            in = true;
            break;
        }
    }
    if (!in) return false;
    for (const Poly& h : holes_) {
        // No padding here, since only points strictly inside a hole can be rejected.
        if (!InBox(h, p, 0.0)) continue;
        if (InsidePoly(h.pts, p) && PolyDistSq(h.pts, p) > e2) return false;
    }
    return true;
}

void NavMesh::BuildOutline() {
    struct Seg {
        dvec2 a, b;
    };
    std::vector<Seg> all;
    for (const auto* group : {&walkable_, &holes_})
        for (const Poly& p : *group)
            for (std::size_t i = 0, j = p.pts.size() - 1; i < p.pts.size(); j = i++)
                all.push_back({p.pts[j], p.pts[i]});

    const double e2 = eps_ * eps_;
    std::vector<double> ts;
    // Cuts each polygon edge wherever another edge meets it, then keeps the pieces that have
    // walkable ground on exactly one side.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const dvec2 a = all[i].a, d = all[i].b - all[i].a;
        const double len = std::sqrt(LenSq(d));
        if (len <= eps_) continue;
        ts.assign({0.0, 1.0});
        const dvec2 lo = glm::min(all[i].a, all[i].b) - eps_,
                    hi = glm::max(all[i].a, all[i].b) + eps_;
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (j == i) continue;
            const dvec2 c = all[j].a, e = all[j].b;
            if (std::max(c.x, e.x) < lo.x || std::min(c.x, e.x) > hi.x ||
                std::max(c.y, e.y) < lo.y || std::min(c.y, e.y) > hi.y)
                continue;
            double t;
            // Collinear overlaps have no single crossing and are refused by CrossParam, so the
            // cuts for them come from the endpoints tested next.
            if (CrossParam(all[i].a, all[i].b, c, e, &t)) ts.push_back(t);
            for (dvec2 q : {c, e})
                if (PointSegDistSq(q, all[i].a, all[i].b, &t) <= e2) ts.push_back(t);
        }
        std::sort(ts.begin(), ts.end());
        // Merge cut points closer than the tolerance, keeping both ends of the edge.
        std::size_t kept = 1;
        // Differences are turned into lengths before comparing. On an edge 10 long with eps_ 1e-4,
        // a cut at 0.500001 is 1e-5 from one at 0.5 and is dropped.
        for (std::size_t k = 1; k < ts.size(); ++k)
            if ((ts[k] - ts[kept - 1]) * len > eps_) ts[kept++] = ts[k];
        ts.resize(kept);
        // When the final 1.0 was merged into a cut just before it, that cut is moved to the end so
        // the pieces still cover the whole edge.
        ts.back() = 1.0;
        if (ts.size() < 2) continue;

        const dvec2 left = dvec2(-d.y, d.x) / len;
        // The probes must land well beyond the eps_ band in which Walkable forgives, or both sides
        // of a true border would look walkable.
        const double off = 8.0 * eps_;
        for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
            const dvec2 p0 = a + d * ts[k], p1 = a + d * ts[k + 1];
            const dvec2 m = 0.5 * (p0 + p1);
            const bool l = Walkable(m + left * off), r = Walkable(m - left * off);
            // Equal sides mean the piece is no border. The shared edge of two adjoining rectangles
            // is walkable on both sides and disappears here, joining them into one area.
            if (l == r) continue;
            BEdge be;
            // Swaps the ends when needed so the walkable side is on the left of a -> b. The turn
            // test in BuildGraph depends on this.
            be.a = l ? p0 : p1;
            be.b = l ? p1 : p0;
            be.inward = l ? left : -left;
            be.min = glm::min(be.a, be.b);
            be.max = glm::max(be.a, be.b);
            // Coincident edges of different polygons give the same piece twice.
            const bool dup = std::any_of(bedges_.begin(), bedges_.end(), [&](const BEdge& o) {
                // Comparing a with a and b with b is enough, because both copies were given the
                // same direction above.
                return LenSq(o.a - be.a) <= e2 && LenSq(o.b - be.b) <= e2;
            });
            if (!dup) bedges_.push_back(be);
        }
    }
    outline_.reserve(bedges_.size());
    for (const BEdge& be : bedges_)
        outline_.push_back({glm::vec2(be.a), glm::vec2(be.b), glm::vec2(be.inward)});
}

void NavMesh::BuildBuckets() {
    const dvec2 size = boundsMax_ - boundsMin_;
    // The longer side gets about 32 square cells: a 64 by 32 mesh has cells of 2 and a grid of 32
    // by 16. The lower bound keeps cells much larger than the eps_ padding.
    const double cell = std::max({size.x / 32.0, size.y / 32.0, 64.0 * eps_});
    bucketOrigin_ = boundsMin_;
    bucketInv_ = 1.0 / cell;
    bucketsX_ = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
    bucketsY_ = std::max(1, static_cast<int>(std::ceil(size.y / cell)));
    auto cellOf = [this](double v, double origin, int n) { return BucketOf(v, origin, n); };
    const std::size_t cells = static_cast<std::size_t>(bucketsX_) * bucketsY_;
    std::vector<std::vector<int>> lists(cells);
    for (std::size_t e = 0; e < bedges_.size(); ++e) {
        const BEdge& be = bedges_[e];
        const int x0 = cellOf(be.min.x - eps_, bucketOrigin_.x, bucketsX_);
        const int x1 = cellOf(be.max.x + eps_, bucketOrigin_.x, bucketsX_);
        const int y0 = cellOf(be.min.y - eps_, bucketOrigin_.y, bucketsY_);
        const int y1 = cellOf(be.max.y + eps_, bucketOrigin_.y, bucketsY_);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                lists[static_cast<std::size_t>(y) * bucketsX_ + x].push_back(static_cast<int>(e));
    }
    // The lists are flattened: bucket c owns the entries from bucketStart_[c] up to, but not
    // including, bucketStart_[c + 1]. Lists of 2, 0 and 3 entries give starts 0, 2, 2, 5.
    bucketStart_.assign(cells + 1, 0);
    for (std::size_t c = 0; c < cells; ++c)
        bucketStart_[c + 1] = bucketStart_[c] + static_cast<int>(lists[c].size());
    bucketEdges_.clear();
    for (const auto& l : lists)
        bucketEdges_.insert(bucketEdges_.end(), l.begin(), l.end());
    const std::size_t w = static_cast<std::size_t>(bucketsX_) + 1;
    // The extra row and column stay zero, so boxes touching the first row or column need no
    // special case.
    bucketSums_.assign(w * (static_cast<std::size_t>(bucketsY_) + 1), 0);
    for (int y = 0; y < bucketsY_; ++y)
        for (int x = 0; x < bucketsX_; ++x) {
            const std::size_t c = static_cast<std::size_t>(y) * bucketsX_ + x;
            // Adds the sums of the neighbouring row and column and takes away the part they share.
            // A piece lying in several buckets is counted in each, which is fine because the sums
            // are only compared with zero.
            bucketSums_[(y + 1) * w + x + 1] =
                static_cast<int>(lists[c].size()) + bucketSums_[y * w + x + 1] +
                bucketSums_[(y + 1) * w + x] - bucketSums_[y * w + x];
        }
}

// Selects by bounding box only, so fn must do its own exact test, and callers add any tolerance to
// lo and hi beforehand.
template <class Fn>
void NavMesh::ForEachEdgeNear(dvec2 lo, dvec2 hi, Fn&& fn) const {
    auto cellOf = [this](double v, double origin, int n) { return BucketOf(v, origin, n); };
    const int x0 = cellOf(lo.x, bucketOrigin_.x, bucketsX_);
    const int x1 = cellOf(hi.x, bucketOrigin_.x, bucketsX_);
    const int y0 = cellOf(lo.y, bucketOrigin_.y, bucketsY_);
    const int y1 = cellOf(hi.y, bucketOrigin_.y, bucketsY_);
    // Most boxes on an open field hold no outline at all.
    if (NoEdgesNear(lo, hi)) return;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(y) * bucketsX_ + x;
            for (int k = bucketStart_[c]; k < bucketStart_[c + 1]; ++k) {
                const BEdge& e = bedges_[static_cast<std::size_t>(bucketEdges_[k])];
                if (e.max.x < lo.x || e.min.x > hi.x || e.max.y < lo.y || e.min.y > hi.y) continue;
                // A piece spanning several visited cells is handled in the first one only.
                const int ex = std::max(x0, cellOf(e.min.x - eps_, bucketOrigin_.x, bucketsX_));
                const int ey = std::max(y0, cellOf(e.min.y - eps_, bucketOrigin_.y, bucketsY_));
                // The first cell is computed and not remembered, so no visited marks are needed in
                // this const method. A piece in columns 2 to 5 met by a query over columns 4 to 6
                // is handled in column 4.
                if (ex != x || ey != y) continue;
                fn(e);
            }
        }
    }
}

// Places a node just off each corner where a shortest path can bend, then records which nodes see
// each other.
void NavMesh::BuildGraph() {
    // Joins within two tolerances, since pieces cut from different edges may end at slightly
    // different points.
    const double join2 = 4.0 * eps_ * eps_;
    for (const BEdge& p : bedges_) {
        const dvec2 dp = glm::normalize(p.b - p.a);
        for (const BEdge& q : bedges_) {
            if (&q == &p || LenSq(q.a - p.b) > join2) continue;
            const dvec2 dq = glm::normalize(q.b - q.a);
            // Walkable side on the left: the outline turns right where the area bends around
            // an obstacle corner, and doubles back at the tip of a spike.
            const bool spike = glm::dot(dp, dq) < -0.999;
            // Left turns and straight joins give no node, because a shortest path does not bend
            // there.
            if (!(Cross(dp, dq) < -1e-9 || spike)) continue;
            dvec2 dir = p.inward + q.inward;
            double stretch = 1.0;
            // At a spike the two normals cancel out, so the node goes straight on past the tip.
            if (spike || LenSq(dir) < 1e-12) {
                dir = dp;
            } else {
                dir = glm::normalize(dir);
                // Keeps the node equally far from both edges. At a right-angled corner the dot
                // product is 0.707, so the node sits about 22.6 eps_ from the corner and 16 eps_
                // from each edge. The floor of 0.25 limits the stretch to 4 at sharp corners.
                stretch = 1.0 / std::max(glm::dot(dir, p.inward), 0.25);
            }
            const double clearance = 16.0 * eps_ * stretch;
            dvec2 node = p.b;
            // In tight places a quarter of the distance is tried next, and after that the corner
            // itself remains.
            for (double f : {1.0, 0.25}) {
                const dvec2 c = p.b + dir * (clearance * f);
                if (Walkable(c)) {
                    node = c;
                    break;
                }
            }
            if (!Walkable(node)) continue;
            const bool dup = std::any_of(dnodes_.begin(), dnodes_.end(), [&](const dvec2& o) {
                return LenSq(o - node) <= 16.0 * eps_ * eps_;
            });
            if (!dup) dnodes_.push_back(node);
        }
    }
    const std::size_t n = dnodes_.size();
    nodes_.reserve(n);
    for (dvec2 d : dnodes_)
        nodes_.push_back(glm::vec2(d));
    // Symmetric n by n table, so its memory and the visibility tests grow with the square of the
    // corner count. SegmentClear may be called here since each node was checked with Walkable.
    nodeCost_.assign(n * n, kInf);
    for (std::size_t i = 0; i < n; ++i) {
        nodeCost_[i * n + i] = 0.0;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (SegmentClear(dnodes_[i], dnodes_[j])) {
                const double c = std::sqrt(LenSq(dnodes_[i] - dnodes_[j]));
                nodeCost_[i * n + j] = nodeCost_[j * n + i] = c;
            }
        }
    }
}

// ---- point and segment tests ------------------------------------------------------------------

bool NavMesh::NoEdgesNear(dvec2 lo, dvec2 hi) const {
    // No buckets were built, so there is no outline to meet.
    if (bucketSums_.empty()) return true;
    const int x0 = BucketOf(lo.x, bucketOrigin_.x, bucketsX_);
    const int x1 = BucketOf(hi.x, bucketOrigin_.x, bucketsX_);
    const int y0 = BucketOf(lo.y, bucketOrigin_.y, bucketsY_);
    const int y1 = BucketOf(hi.y, bucketOrigin_.y, bucketsY_);
    const int* sums = bucketSums_.data();
    const std::size_t w = static_cast<std::size_t>(bucketsX_) + 1;
    // Each sum stops before its own column and row, hence the + 1 on the far side: for columns 2
    // to 3 it subtracts the sum at 2 from the sum at 4. A nonzero result only means that a piece
    // shares a bucket, not that it is close.
    return sums[(y1 + 1) * w + x1 + 1] - sums[y0 * w + x1 + 1] - sums[(y1 + 1) * w + x0] +
               sums[y0 * w + x0] ==
           0;
}

bool NavMesh::SegmentClear(dvec2 a, dvec2 b) const {
    if (!Finite(b)) return false;
    // Far from every outline piece the segment stays on a's side of the outline; most moves on
    // an open field end here, before any of the work below.
    const dvec2 lo = glm::min(a, b) - eps_, hi = glm::max(a, b) + eps_;
    if (NoEdgesNear(lo, hi)) return true;
    return SegmentClearNearEdges(a, b, lo, hi);
}

bool NavMesh::SegmentClearNearEdges(dvec2 a, dvec2 b, dvec2 lo, dvec2 hi) const {
    const double e2 = eps_ * eps_;
    Events events;
    bool near = false;
    ForEachEdgeNear(lo, hi, [&](const BEdge& e) {
        if (SegSegDistSq(a, b, e.a, e.b) > e2) return;
        near = true;
        double t;
        // Walkability along the segment can change where it crosses a piece or passes within
        // tolerance of a piece's end, so both become events.
        if (CrossParam(a, b, e.a, e.b, &t)) events.Add(t);
        for (dvec2 q : {e.a, e.b})
            if (PointSegDistSq(q, a, b, &t) <= e2) events.Add(t);
    });
    // Far from every outline piece the segment stays on a's side of the outline.
    if (!near) return true;
    // The ends close the first and last interval. With a hole crossed at 0.4 and 0.6, the samples
    // are 0.2, 0.5 and 0.8, and the one at 0.5 fails. The midpoints never sample b itself, so it
    // is tested separately.
    events.Add(0.0);
    events.Add(1.0);
    // Between two events the segment crosses no outline, so one sample decides each interval.
    return events.AllIntervals([&](double t) { return Walkable(a + (b - a) * t); }) && Walkable(b);
}

NavMesh::Nearest NavMesh::NearestOutlinePoint(dvec2 p) const {
    Nearest best;
    // Scans all pieces instead of the buckets, so the cost grows with the outline. On a tie, as at
    // a corner shared by two pieces, the earlier piece supplies the normal.
    for (const BEdge& e : bedges_) {
        double t;
        const double d = PointSegDistSq(p, e.a, e.b, &t);
        if (best.distSq < 0.0 || d < best.distSq) {
            best.distSq = d;
            best.point = e.a + (e.b - e.a) * t;
            best.inward = e.inward;
        }
    }
    return best;
}

dvec2 NavMesh::ProjectInside(dvec2 p) const {
    if (Walkable(p)) return p;
    const Nearest n = NearestOutlinePoint(p);
    // Without an outline p comes back unchanged and still unwalkable, which is why FindPath tests
    // the result again.
    if (n.distSq < 0.0) return p;
    // A hair inside, so a walker pressed against an edge is not touching it on the next move.
    const dvec2 q = n.point + n.inward * (3.0 * eps_);
    // In a sharp corner the step along one edge's normal can leave through the other edge; the
    // point on the outline is used then.
    return Walkable(q) ? q : n.point;
}

bool NavMesh::IsOnWalkable(glm::vec2 p) const {
    return Walkable(dvec2(p));
}

std::optional<glm::vec2> NavMesh::SamplePosition(glm::vec2 p, float maxDistance) const {
    const dvec2 dp(p);
    // The negated comparison turns away NaN as well as negative distances.
    if (!(maxDistance >= 0.f) || !Finite(dp)) return std::nullopt;
    if (Walkable(dp)) return p;
    const Nearest n = NearestOutlinePoint(dp);
    if (n.distSq < 0.0) return std::nullopt;
    const double md = maxDistance;
    if (n.distSq > md * md) return std::nullopt;
    // Returns the outline point itself, without the inward step of ProjectInside, so the result
    // stays within maxDistance up to float rounding.
    return glm::vec2(n.point);
}

bool NavMesh::IsSegmentWalkable(glm::vec2 a, glm::vec2 b) const {
    const dvec2 da(a);
    // SegmentClear takes its first point as walkable, so that has to be established first.
    return Walkable(da) && SegmentClear(da, dvec2(b));
}

// ---- clamped movement -------------------------------------------------------------------------

glm::vec2 NavMesh::ClampMove(glm::vec2 from, glm::vec2 to) const {
    if (Empty()) return from;
    // From off the area there is no valid line to follow, so the way to `to` is not tested and the
    // result may lie on the far side of a hole.
    if (!Walkable(dvec2(from)))
        return Finite(dvec2(to)) ? glm::vec2(ProjectInside(dvec2(to))) : from;
    return ClampMoveOnArea(from, to);
}

glm::vec2 NavMesh::ClampMoveOnArea(glm::vec2 from, glm::vec2 to) const {
    if (Empty()) return from;
    const dvec2 a(from), b(to);
    if (!Finite(b)) return from;
    if (SegmentClear(a, b)) return to;
    // Projecting the target gives the slide. With a wall at x = 5, a move from (4,0) to (6,3) ends
    // just short of (5,3), keeping the motion along the wall.
    const dvec2 q = ProjectInside(b);
    if (SegmentClear(a, q)) return glm::vec2(q);
    // Rare: the slide target is cut off (a thin wall); go as far as the straight line allows.
    double lo = 0.0, hi = 1.0;
    // Bisects with lo on a clear part of the line and hi on a blocked one. After 24 halvings the
    // stop is known to about 6e-8 of the move's length, and lo is used so the result stays on the
    // clear side.
    for (int i = 0; i < 24; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SegmentClear(a, a + (b - a) * mid) ? lo : hi) = mid;
    }
    return glm::vec2(a + (b - a) * lo);
}

// ---- paths ------------------------------------------------------------------------------------

PathStatus NavMesh::FindPath(glm::vec2 start, glm::vec2 goal,
                             std::vector<glm::vec2>& corners) const {
    PathScratch scratch;
    return FindPath(start, goal, corners, scratch);
}

PathStatus NavMesh::FindPath(glm::vec2 start, glm::vec2 goal, std::vector<glm::vec2>& corners,
                             PathScratch& scratch) const {
    corners.clear();
    dvec2 s(start), g(goal);
    if (Empty() || !Finite(s) || !Finite(g)) return PathStatus::Invalid;
    if (!Walkable(s)) {
        s = ProjectInside(s);
        if (!Walkable(s)) return PathStatus::Invalid;
        // The caller has to walk onto the area first, so the moved start becomes the first corner.
        corners.push_back(glm::vec2(s));
    }
    const bool goalWalkable = Walkable(g);
    if (!goalWalkable) {
        g = ProjectInside(g);
        if (!Walkable(g)) return PathStatus::Invalid;
    }
    // A walkable goal is handed back exactly as given, without a trip through the projection.
    const glm::vec2 goalOut = goalWalkable ? goal : glm::vec2(g);
    if (SegmentClear(s, g)) {
        corners.push_back(goalOut);
        return PathStatus::Complete;
    }

    // A* over the corner nodes plus the goal (index n); the straight-line heuristic is
    // consistent, so the goal is final when it is picked. Ties pick the lower index.
    const int n = static_cast<int>(dnodes_.size());
    auto dist = [](dvec2 u, dvec2 v) { return std::sqrt(LenSq(u - v)); };
    scratch.cost.assign(n + 1, kInf);
    // -1 marks a node reached directly from the start and ends the walk back through prev.
    scratch.prev.assign(n + 1, -1);
    scratch.done.assign(n + 1, 0);
    for (int k = 0; k < n; ++k)
        if (SegmentClear(s, dnodes_[k])) scratch.cost[k] = dist(s, dnodes_[k]);
    bool found = false;
    for (;;) {
        int pick = -1;
        double pickF = kInf;
        // A plain scan replaces a heap, so a search costs at most on the order of n squared steps,
        // in line with the node table.
        for (int k = 0; k <= n; ++k) {
            if (scratch.done[k] || scratch.cost[k] == kInf) continue;
            const double f = scratch.cost[k] + (k < n ? dist(dnodes_[k], g) : 0.0);
            if (f < pickF) {
                pickF = f;
                pick = k;
            }
        }
        if (pick < 0) break;
        scratch.done[pick] = 1;
        if (pick == n) {
            found = true;
            break;
        }
        const double base = scratch.cost[pick];
        // The goal is not in the node table, so its visibility is tested only for nodes that are
        // picked.
        if (SegmentClear(dnodes_[pick], g)) {
            const double c = base + dist(dnodes_[pick], g);
            if (c < scratch.cost[n]) {
                scratch.cost[n] = c;
                scratch.prev[n] = pick;
            }
        }
        const double* row = nodeCost_.data() + static_cast<std::size_t>(pick) * n;
        for (int j = 0; j < n; ++j) {
            if (scratch.done[j] || row[j] == kInf) continue;
            const double c = base + row[j];
            if (c < scratch.cost[j]) {
                scratch.cost[j] = c;
                scratch.prev[j] = pick;
            }
        }
    }

    int last = n;
    PathStatus status = PathStatus::Complete;
    if (!found) {
        // Head for the reached corner closest to the goal, if any is closer than the start.
        status = PathStatus::Partial;
        last = -1;
        double bestD = dist(s, g);
        for (int k = 0; k < n; ++k) {
            // The search ran dry, so the done nodes are exactly those reachable from the start.
            if (!scratch.done[k]) continue;
            const double d = dist(dnodes_[k], g);
            if (d < bestD) {
                bestD = d;
                last = k;
            }
        }
        // Partial can therefore come with no corners, or with only the moved start.
        if (last < 0) return status;
    }
    const std::size_t first = corners.size();
    if (last == n) corners.push_back(goalOut);
    // Follows prev from the end towards the start. With prev[n] = 4, prev[4] = 2 and prev[2] = -1,
    // the order is goal, 4, 2, and the reversal makes it 2, 4, goal.
    for (int k = (last == n ? scratch.prev[n] : last); k >= 0; k = scratch.prev[k])
        corners.push_back(nodes_[k]);
    // Begins at `first` so that a moved start stays in front.
    std::reverse(corners.begin() + static_cast<std::ptrdiff_t>(first), corners.end());
    return status;
}

}  // namespace engine
