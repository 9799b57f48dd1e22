#pragma once
// Guarded<T> lives in platform/guarded.h; this name stays for code written against it here.

#include "platform/guarded.h"

namespace store {
using platform::Guarded;
}  // namespace store
