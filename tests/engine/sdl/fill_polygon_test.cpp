/*
 * Checks the polygons that BuildFillPolygon makes for partly filled images, without a window or a
 * renderer. The polygon lives in a unit square with v pointing up, and the table gives the area it
 * should have plus one point inside and one outside. The area alone can't tell a left half from a
 * right half; the two points settle which side was filled. A separate test covers amounts of zero,
 * not-a-number and above one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sdl/frame_drawer.h"

namespace {

using engine::FillMethod;
using engine::sdl::BuildFillPolygon;
using engine::sdl::FillVertex;

// Area and containment of the fan (a star-shaped polygon around its first vertex for radial
// fills, a convex quad otherwise).
double Area(const std::vector<FillVertex>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const FillVertex& u = p[i];
        const FillVertex& v = p[(i + 1) % p.size()];
        // The shoelace sum: each edge adds a cross product, and the last vertex joins up with the
        // first. For the quad (0,0), (0.3,0), (0.3,1), (0,1) the terms are 0, 0.3, 0.3 and 0, and
        // half of 0.6 is 0.3. Taking the absolute value makes the winding direction irrelevant.
        a += u.u * v.v - v.u * u.v;
    }
    return std::abs(a) * 0.5;
}

// Even-odd test: a ray goes from the point towards larger u, and each edge it crosses flips the
// answer. An empty polygon contains nothing, as the loop doesn't run.
bool Contains(const std::vector<FillVertex>& p, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // An edge counts only if its ends lie on different sides of the ray. That skips level
        // edges, so the division below is never by zero, and a vertex shared by two edges isn't
        // counted twice.
        if ((p[i].v > y) != (p[j].v > y) &&
            x < (p[j].u - p[i].u) * (y - p[i].v) / (p[j].v - p[i].v) + p[i].u)
            in = !in;
    }
    return in;
}

// One table row. What origin means depends on the method: 0 is the left for Horizontal but the
// bottom for Vertical and Radial360. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    double area;
    FillVertex inside, outside;
};

class FillPolygonTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPolygonTest, CoversTheExpectedPart) {
    const FillCase& c = GetParam();
    std::vector<FillVertex> poly;
    BuildFillPolygon(c.method, c.origin, c.amount, c.clockwise, poly);
    // Stops here on a degenerate polygon, since area and containment mean nothing below three
    // vertices.
    ASSERT_GE(poly.size(), 3u);
    EXPECT_NEAR(Area(poly), c.area, 1e-3);
    EXPECT_TRUE(Contains(poly, c.inside.u, c.inside.v));
    EXPECT_FALSE(Contains(poly, c.outside.u, c.outside.v));
}

using M = FillMethod;
// The lambda at the end names the tests by their row, as in
// Table/FillPolygonTest.CoversTheExpectedPart/VerticalFromTheTop, instead of by index.
INSTANTIATE_TEST_SUITE_P(
    Table, FillPolygonTest,
    ::testing::Values(
        FillCase{
            "HorizontalFromTheLeft", M::Horizontal, 0, 0.3f, true, 0.3, {0.1f, 0.5f}, {0.5f, 0.5f}},
        FillCase{"HorizontalFromTheRight",
                 M::Horizontal,
                 1,
                 0.3f,
                 true,
                 0.3,
                 {0.9f, 0.5f},
                 {0.5f, 0.5f}},
        FillCase{
            "VerticalFromTheBottom", M::Vertical, 0, 0.6f, true, 0.6, {0.5f, 0.5f}, {0.5f, 0.7f}},
        FillCase{"VerticalFromTheTop", M::Vertical, 1, 0.2f, true, 0.2, {0.5f, 0.9f}, {0.5f, 0.7f}},
        // From the bottom, half a turn clockwise fills the left half; anticlockwise the right.
        FillCase{"Radial360HalfFromTheBottomClockwise",
                 M::Radial360,
                 0,
                 0.5f,
                 true,
                 0.5,
                 {0.25f, 0.5f},
                 {0.75f, 0.5f}},
        FillCase{"Radial360HalfFromTheBottomAnticlockwise",
                 M::Radial360,
                 0,
                 0.5f,
                 false,
                 0.5,
                 {0.75f, 0.5f},
                 {0.25f, 0.5f}},
        // From the top, a quarter clockwise is the top-right quadrant.
        FillCase{"Radial360QuarterFromTheTopClockwise",
                 M::Radial360,
                 2,
                 0.25f,
                 true,
                 0.25,
                 {0.7f, 0.7f},
                 {0.3f, 0.7f}},
        FillCase{"Radial360FullFromTheRight",
                 M::Radial360,
                 1,
                 1.0f,
                 true,
                 1.0,
                 {0.9f, 0.1f},
                 {1.5f, 0.5f}},
        // Radial180 around the bottom edge: clockwise starts at the left.
        FillCase{
            "Radial180HalfClockwise", M::Radial180, 0, 0.5f, true, 0.5, {0.2f, 0.5f}, {0.8f, 0.5f}},
        // Radial90 around the bottom-left corner: half a quarter turn is the upper triangle
        // when clockwise.
        FillCase{
            "Radial90HalfClockwise", M::Radial90, 0, 0.5f, true, 0.5, {0.2f, 0.8f}, {0.8f, 0.2f}},
        FillCase{"Radial90HalfAnticlockwise",
                 M::Radial90,
                 0,
                 0.5f,
                 false,
                 0.5,
                 {0.8f, 0.2f},
                 {0.2f, 0.8f}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(FillPolygonEdgeTest, NothingForZeroOrBadAmounts) {
    // Starts with a leftover vertex, so an empty result shows that the builder clears its output
    // even when there is nothing to fill.
    std::vector<FillVertex> poly{{1, 1}};
    BuildFillPolygon(M::Radial360, 0, 0.0f, true, poly);
    EXPECT_TRUE(poly.empty());
    BuildFillPolygon(M::Horizontal, 0, std::nanf(""), true, poly);
    EXPECT_TRUE(poly.empty());
    // An amount above one counts as full: the area is 1, not 5.
    BuildFillPolygon(M::Horizontal, 0, 5.0f, true, poly);
    EXPECT_NEAR(Area(poly), 1.0, 1e-6);
}

}  // namespace
