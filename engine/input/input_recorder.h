// What a run's input system is told, step by step, and the same fed back into another run: a
// deterministic run given the same events at the same fixed steps does the same thing again.
// Events are taken as a tick applies them (so whatever injected them, window, script or test,
// is covered) and screen sizes as they change. The game itself never injects input; if it did,
// a replay would deliver those events twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

namespace engine {

struct RecordedInput {
    uint32_t step = 0;    // logic steps finished before it reached the game
    bool screen = false;  // a new screen size (`size`) rather than an event
    InputEvent event;
    glm::ivec2 size{0};
    bool operator==(const RecordedInput&) const = default;
};

class InputRecorder final : public InputObserver {
  public:
    // Observes `input` until Stop or destruction; `input` must outlive the recording or Stop be
    // called first.
    explicit InputRecorder(InputSystem& input);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Stop();
    // The owner counts the steps: what arrives from now on belongs to step `n`.
    void SetStep(uint32_t n) { step_ = n; }
    uint32_t step() const { return step_; }
    const std::vector<RecordedInput>& log() const { return log_; }
    std::vector<RecordedInput> TakeLog() { return std::move(log_); }

    void OnInputApplied(const InputEvent& e) override;
    void OnScreenSize(int width, int height) override;

  private:
    InputSystem* input_;
    uint32_t step_ = 0;
    std::vector<RecordedInput> log_;
};

// Feeds a log back: call Deliver(input, k) right before running step k.
class InputPlayer {
  public:
    InputPlayer() = default;
    explicit InputPlayer(std::vector<RecordedInput> log) : log_(std::move(log)) {}

    // Queues the events of step `step` and applies its screen sizes at once; entries of steps
    // before it that were never delivered are skipped. Returns how many were delivered.
    int Deliver(InputSystem& input, uint32_t step);
    bool done() const { return next_ >= log_.size(); }
    // The step of the next entry still to deliver; UINT32_MAX when none is left.
    uint32_t nextStep() const;
    void Rewind() { next_ = 0; }
    const std::vector<RecordedInput>& log() const { return log_; }

  private:
    std::vector<RecordedInput> log_;
    size_t next_ = 0;
};

// A compact byte form of a log (each entry one header byte of kind and step gap, positions as
// small deltas in quarter pixels where that is exact, else the float's own bits).
std::string EncodeInputLog(const std::vector<RecordedInput>& log);
// Exactly `count` entries from `bytes`, which must hold nothing else; false with a one-line
// `error` for bytes that are not such a log (cut short, unknown kinds, steps going back).
bool DecodeInputLog(std::string_view bytes, size_t count, std::vector<RecordedInput>& out,
                    std::string& error);

}  // namespace engine
