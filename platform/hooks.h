#pragma once
// Hooks and their registries. A hook is a function that a higher area fills into a lower
// area's registry at start-up (the shell's hooks, command table and view-creation steps; the
// settings', the link's and the record's hooks; the month table's access), so the lower area
// can call work it does not know. CallHook is the one way to call a hook: an empty hook is
// skipped. Once the frame runs, the program seals the registries: a change after that is
// refused and counted, so no reader (worker threads included) ever sees an entry replaced
// under it.

#include <utility>

namespace platform {

// Calls hook with args unless it is empty.
template <typename F, typename... A>
void CallHook(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}

// The hook's result, or fallback when it is empty.
template <typename R, typename F, typename... A>
R CallHookOr(R fallback, const F& hook, A&&... args) {
    if (!hook) return fallback;
    return static_cast<R>(hook(std::forward<A>(args)...));
}

// Makes every registry read-only (the program calls it once the frame runs).
void SealRegistries();
bool RegistriesSealed();
// For a registry's change: true while the registries are open; once sealed false, and the
// refusal of that registry's change is counted and written to the debug output.
bool MayChangeRegistry(const char* registry);
int RefusedRegistryChanges();
// Open again, nothing refused (part of ResetPlatformState).
void UnsealRegistries();

// The storage of a registry that readers take by reference (Get). Filled in at start-up
// (Set, or Edit entry by entry) before its readers run, and read-only once sealed; so it
// needs no lock. Reset is the area reset's way back to no hooks, sealed or not.
template <typename T>
class Registry {
public:
    explicit Registry(const char* name) : name_(name) {}

    const T& Get() const { return value_; }
    // False, and nothing changes, once sealed.
    bool Set(T value) {
        if (!MayChangeRegistry(name_)) return false;
        value_ = std::move(value);
        return true;
    }
    // The entries to fill in; once sealed a copy whose changes go nowhere.
    T& Edit() {
        if (MayChangeRegistry(name_)) return value_;
        refused_ = value_;
        return refused_;
    }
    void Reset() { value_ = T{}; }

private:
    const char* name_;
    T value_{};
    T refused_{};
};

}  // namespace platform
