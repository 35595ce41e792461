// The listener list of a widget (Button::onClick, Toggle::onValueChanged...): listeners run in
// the order they were added; adding or removing from inside a listener is safe.
#pragma once

#include <functional>

#include "engine/core/event.h"

namespace engine {

template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    EventToken AddListener(Listener fn) { return event_.Subscribe(std::move(fn)); }
    void RemoveListener(EventToken token) { event_.Unsubscribe(token); }
    void RemoveAllListeners() { event_.Clear(); }
    void Invoke(Args... args) { event_.Invoke(args...); }
    size_t listenerCount() const { return event_.Count(); }

  private:
    Event<Args...> event_;
};

}  // namespace engine
