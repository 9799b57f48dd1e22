#pragma once
// What the program's one wait (platform::WaitFor) waits on. A wait ends the moment what it waits
// for changes only if the change wakes it, so the values that waits are made of wake every
// running wait themselves on each change: a writer cannot forget the wake, and no wait ends on
// a later recheck. Awaited<T> is a flag word shared between threads (the link's flags, the
// state of a worker's window); Completion is the one-way "it is done" of a worker.

#include <atomic>

namespace platform {

// Makes every running WaitFor test its condition now (from any thread). The values below call
// it on every change; only a condition over something else (a count kept by a media library's
// thread) needs it called by hand.
void WakeWaiters();

template <typename T>
class Awaited {
public:
    constexpr Awaited() noexcept : value_{} {}
    constexpr Awaited(T value) noexcept : value_(value) {}  // NOLINT: reads like the atomic it replaces
    Awaited(const Awaited&) = delete;
    Awaited& operator=(const Awaited&) = delete;

    T load() const noexcept { return value_.load(); }
    operator T() const noexcept { return value_.load(); }  // NOLINT

    void store(T value) noexcept {
        value_.store(value);
        WakeWaiters();
    }
    T operator=(T value) noexcept {
        store(value);
        return value;
    }
    T exchange(T value) noexcept {
        const T old = value_.exchange(value);
        WakeWaiters();
        return old;
    }
    // Wakes only when it changed something.
    bool compare_exchange_strong(T& expected, T desired) noexcept {
        if (!value_.compare_exchange_strong(expected, desired)) return false;
        WakeWaiters();
        return true;
    }

private:
    std::atomic<T> value_;
};

// Set once by whoever finishes the work (a worker thread, a window), waited for by its owner.
class Completion {
public:
    void Set() noexcept { done_ = true; }
    bool IsSet() const noexcept { return done_.load(); }
    // For an owner that runs the work again.
    void Reset() noexcept { done_ = false; }

private:
    Awaited<bool> done_{false};
};

}  // namespace platform
