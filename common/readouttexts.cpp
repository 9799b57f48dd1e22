#include "common/readouttexts.h"

#include "platform/guarded.h"

namespace common {
namespace {
platform::Guarded<ReadoutTexts> g_readout;
}  // namespace

ReadoutTexts GetReadoutTexts() { return g_readout.Get(); }

void SetReadoutTexts(const ReadoutTexts& texts) { g_readout.Set(texts); }

void UpdateReadoutTexts(const std::function<void(ReadoutTexts&)>& change) { g_readout.With(change); }

}  // namespace common
