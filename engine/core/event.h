// Synchronous multicast events. Handlers run in subscription order; subscribing or
// unsubscribing from inside a handler is safe (new handlers wait for the next dispatch).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using EventToken = uint64_t;

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler h) {
        EventToken t = ++nextToken_;
        handlers_.push_back({t, std::move(h), true});
        return t;
    }
    EventToken operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(EventToken token) {
        for (auto& e : handlers_)
            if (e.token == token) e.alive = false;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = handlers_.size();  // handlers added now wait for the next dispatch
        for (size_t i = 0; i < n; ++i) {
            if (!handlers_[i].alive) continue;
            Handler h = handlers_[i].fn;  // copy: the vector may grow while it runs
            h(args...);
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        for (auto& e : handlers_)
            e.alive = false;
        if (depth_ == 0) Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : handlers_)
            n += e.alive;
        return n;
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Entry {
        EventToken token;
        Handler fn;
        bool alive;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return !e.alive; });
    }
    std::vector<Entry> handlers_;
    EventToken nextToken_ = 0;
    int depth_ = 0;
};

}  // namespace engine
