/*
 * Keeps one process-wide sealed flag and one refusal counter, both atomic so that threads may ask
 * freely: MayChangeRegistry passes changes until the seal, then counts and logs each.
 */
#include "platform/hooks.h"

#include <QDebug>
#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_sealed{false};
std::atomic<int> g_refused{0};
}  // namespace

void SealRegistries() { g_sealed = true; }
bool RegistriesSealed() { return g_sealed.load(); }

bool MayChangeRegistry(const char* registry) {
    if (!g_sealed.load()) return true;
    ++g_refused;
    qCritical("registry %s: changed after start-up, refused", registry);
    return false;
}

int RefusedRegistryChanges() { return g_refused.load(); }

void UnsealRegistries() {
    g_sealed = false;
    g_refused = 0;
}

}  // namespace platform
