/*
 * Checks how a Camera converts between window pixels and world points, how its view follows the
 * window's shape, and which camera counts as the main one. Tests that depend on the window set its
 * size on the InputSystem and read the camera straight away, with no runtime step between. The
 * expected numbers derive from the fixture's camera position and half height of 8, so changing
 * either shifts them.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// The runtime is declared first because the initializer of in uses it; it takes ownership of the
// system and in merely points there. The camera stands 10 units before the z = 0 plane, hence the
// depth of 10 in the tests.
struct CameraTest : ::testing::Test {
    Runtime rt;
    InputSystem* in = rt.AddSystem(std::make_unique<InputSystem>());
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* go = CreateObject("Main Camera");
        go->tag = Camera::kMainCameraTag;
        go->transform().localPosition = {3.0f, -2.0f, -10.0f};
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 8.0f;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenAndWorldRoundTripOnSeveralWindows) {
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        in->SetScreenSize(size.x, size.y);
        for (glm::vec3 w : {glm::vec3(0, 0, 0), glm::vec3(3, -2, 0), glm::vec3(-4.5f, 7.25f, 0),
                            glm::vec3(10, 1, 2)}) {
            // The z of s is the depth, and the way back needs it: (10, 1, 2) has depth 12 and
            // returns to z = 2.
            glm::vec3 s = cam->WorldToScreenPoint(w);
            ExpectNear(cam->ScreenToWorldPoint(s), w);
        }
    }
}

TEST_F(CameraTest, ScreenOriginIsTopLeftWithYDown) {
    in->SetScreenSize(1000, 2000);  // aspect 0.5: half width 4
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - 4, -2 + 8, 0});
    ExpectNear(cam->ScreenToWorldPoint({1000, 2000, 10}), {3 + 4, -2 - 8, 0});
    // 4 of the 16 visible units is a quarter of 2000 pixels, so y goes from 1000 at the centre to
    // 500.
    glm::vec3 s = cam->WorldToScreenPoint({3, -2 + 4, 0});  // halfway up
    EXPECT_NEAR(s.x, 500, 1e-3);
    EXPECT_NEAR(s.y, 500, 1e-3);
    EXPECT_NEAR(s.z, 10, 1e-4);  // depth in front of the camera
    EXPECT_NEAR(cam->WorldUnitsPerPixel(), 16.0f / 2000.0f, 1e-6);
}

TEST_F(CameraTest, RayThroughTheScreenCentreHitsTheBoardUnderTheCamera) {
    in->SetScreenSize(720, 1280);
    Ray ray = cam->ScreenPointToRay({360, 640});
    ExpectNear(ray.direction, {0, 0, 1});
    EXPECT_NEAR(ray.origin.z, -10 + cam->nearClipPlane, 1e-5);
    glm::vec3 hit;
    ASSERT_TRUE(ray.IntersectPlaneZ(0.0f, hit));
    ExpectNear(hit, {3, -2, 0});
    ExpectNear(cam->ScreenToPlanePoint({360, 640}), {3, -2, 0});
    // A ray pointing away never meets a plane behind it.
    Ray back{{0, 0, 5}, {0, 0, 1}};
    EXPECT_FALSE(back.IntersectPlaneZ(0.0f, hit));
}

TEST_F(CameraTest, AspectFollowsTheWindowUnlessOverridden) {
    in->SetScreenSize(1080, 1920);
    EXPECT_NEAR(cam->aspect(), 0.5625f, 1e-6);
    EXPECT_NEAR(cam->orthographicHalfWidth(), 4.5f, 1e-5);
    cam->SetAspect(2.0f);
    EXPECT_EQ(cam->aspect(), 2.0f);
    cam->ResetAspect();
    in->SetScreenSize(1920, 1080);
    EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-5);
}

// A camera fitted to 9:16 keeps its width on narrower windows and its height on wider ones, and
// every conversion sees the window of the moment: a resize reframes it without anyone's help.
TEST_F(CameraTest, AFittedViewKeepsItsWidthWhenNarrowerAndItsHeightWhenWider) {
    cam->fitAspect = 0.5625f;
    const struct {
        int w, h;
        float halfWidth, halfHeight;
    } cases[] = {
        {1080, 1920, 4.5f, 8.0f},
        {540, 1200, 4.5f, 10.0f},  // taller phone: more height
        {600, 1300, 4.5f, 4.5f * 1300.0f / 600.0f},
        {960, 540, 8.0f * 960.0f / 540.0f, 8.0f},  // landscape: more width
        {1080, 1080, 8.0f, 8.0f},
    };
    for (const auto& c : cases) {
        // The window's ratio against 0.5625 picks the side that is kept. 540x1200 is 0.45, so the
        // half width stays 8 * 0.5625 = 4.5 and the half height becomes 4.5 / 0.45 = 10.
        in->SetScreenSize(c.w, c.h);
        EXPECT_NEAR(cam->orthographicHalfWidth(), c.halfWidth, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->orthographicHalfHeight(), c.halfHeight, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->ViewMax().y - cam->ViewMin().y, 2.0f * c.halfHeight, 1e-3f);
        // The top-right corner of the window is the view's corner.
        ExpectNear(cam->ScreenToWorldPoint({static_cast<float>(c.w), 0.0f, 10.0f}),
                   {3.0f + c.halfWidth, -2.0f + c.halfHeight, 0.0f});
        EXPECT_NEAR(cam->WorldUnitsPerPixel(), 2.0f * c.halfHeight / static_cast<float>(c.h),
                    1e-6f);
    }
    // Zero turns the fitting off: the window that gave a half height of 10 now gives plain
    // orthographicSize.
    cam->fitAspect = 0.0f;
    in->SetScreenSize(540, 1200);
    EXPECT_FLOAT_EQ(cam->orthographicHalfHeight(), 8.0f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    GameObject* other = CreateObject("Other");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object rules a camera out just as disabling the component does, leaving
    // null when no candidate remains.
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
}  // namespace engine
