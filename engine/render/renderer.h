// Shared base of everything drawn in the world (sprites, lines, trails, particles): sorting
// and registration with the RenderWorld while active and enabled.
//
// World coordinates: world units, x right, y UP; the board lies in the plane z = 0 and the
// camera sits in front of it at negative z (typically z = -10) looking along +z. Draw order is
// decided by sorting layer, then sorting order, then (for equal keys) higher y first, then
// the order in which renderers were enabled; z does not affect order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {

class Canvas;

// Named sorting layers, back to front. Any int works as a layer value; these are the names.
struct SortingLayer {
    static constexpr int Background = 0;
    static constexpr int Default = 1;
    static constexpr int Units = 2;
    static constexpr int Effects = 3;
    static constexpr int Foreground = 4;
    // Case-sensitive name lookup ("Background", "Default", "Units", "Effects", "Foreground");
    // returns false and leaves `out` alone for any other name.
    static bool FromName(std::string_view name, int& out);
    // The name for one of the five values, else "" .
    static std::string_view Name(int value);
};

// Axis-aligned box (centre and half size), as renderers report their extent.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const;
    void Encapsulate(const glm::vec3& p);
};

enum class RendererKind : uint8_t { Sprite, Line, Trail, Particles };

class Renderer : public Component {
  public:
    explicit Renderer(RendererKind kind) : kind_(kind) {}
    RendererKind kind() const { return kind_; }

    int sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;
    // Unknown names log a warning and keep the current layer.
    void SetSortingLayerName(std::string_view name);
    std::string_view sortingLayerName() const { return SortingLayer::Name(sortingLayer); }

    // World-space extent of what is drawn.
    virtual Bounds bounds() const = 0;
    // The canvas this renderer sits under (then it is drawn with that canvas, in UI units),
    // or null for the world. Looked up when the renderer is enabled; re-enable after moving
    // it between the world and a canvas.
    Canvas* canvas() const;
    // Enable sequence number: the last tie-breaker of draw order.
    uint64_t enableSequence() const { return sequence_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;
    RendererKind kind_;
    uint64_t sequence_ = 0;
    int registryIndex_ = -1;
    int advanceIndex_ = -1;  // in RenderWorld's list of what advances each step
    Ref<Canvas> canvas_;
};

}  // namespace engine
