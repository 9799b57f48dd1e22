#pragma once
// A value that threads share: written and read whole under its own small lock, so a reader
// always gets one consistent copy. The one form of the lock-plus-value pair of the program
// (texts, records, hooks and settings that a worker and the user-interface thread both touch).

#include <functional>
#include <mutex>
#include <utility>

namespace platform {

template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T Get() const {
        std::lock_guard<std::mutex> lock(m_);
        return value_;
    }
    void Set(T value) {
        std::lock_guard<std::mutex> lock(m_);
        value_ = std::move(value);
    }
    // Runs fn on the record under the lock (read-modify-write, or a read without a copy).
    template <typename Fn>
    decltype(auto) With(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_);
        return std::forward<Fn>(fn)(value_);
    }
    template <typename Fn>
    decltype(auto) With(Fn&& fn) const {
        std::lock_guard<std::mutex> lock(m_);
        return std::forward<Fn>(fn)(value_);
    }

private:
    mutable std::mutex m_;
    T value_{};
};

}  // namespace platform
