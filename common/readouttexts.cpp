#include "common/readouttexts.h"

#include <mutex>

namespace common {
namespace {
std::mutex g_readoutMutex;
ReadoutTexts g_readout;
}  // namespace

ReadoutTexts GetReadoutTexts() {
    std::lock_guard<std::mutex> lock(g_readoutMutex);
    return g_readout;
}

void SetReadoutTexts(const ReadoutTexts& texts) {
    std::lock_guard<std::mutex> lock(g_readoutMutex);
    g_readout = texts;
}

void UpdateReadoutTexts(const std::function<void(ReadoutTexts&)>& change) {
    std::lock_guard<std::mutex> lock(g_readoutMutex);
    change(g_readout);
}

}  // namespace common
