#pragma once
// The rows of the loaded KP file (the distance form of a recording), which the KP graph of the
// KP file plots. Nothing loads them yet: until a KP file is chosen they are empty, and the KP
// graph of the KP file refuses. User-interface thread only.

#include <array>
#include <vector>

#include "common/datetime.h"

namespace review {

constexpr int kKpRowLimit = 30000;

struct KpRow {
    common::DateTimeRecord time;          // four-digit year
    std::array<float, 28> values{};       // -32767 missing
};

struct KpRows {
    std::vector<KpRow> rows;  // at most kKpRowLimit
    int count() const { return static_cast<int>(rows.size()); }
};

KpRows& CurrentKpRows();

}  // namespace review
