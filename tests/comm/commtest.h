#pragma once
// The fixture of the serial and link tests: the shared base (every area reset, a fresh folder
// with its own profile, so COM n can be pointed at a pseudo-terminal, the scripted seams, a
// failure for a message box the test did not take), and a scaled clock so that the protocol's
// second-long waits run in milliseconds.

#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "comm/commport.h"
#include "comm/link.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/serial.h"
#include "tests/support/isolation.h"

namespace commtest {

class CommFixture : public testsupport::IsolatedTest {
protected:
    // The profile that maps the ports; the serial layer is told its names, as the program tells
    // it its own.
    static constexpr const char* kProfileOrganization = "sorvik-tests";
    static constexpr const char* kProfileApplication = "comm";

    explicit CommFixture(double scale = 50.0) : clock_(scale) {}

    // The areas' resets (the link's workers joined, the ports closed) run in TearDown with the
    // scaled clock still in place.
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        platform::SetClock(&clock_);
    }

    // COM n opens path from now on.
    void MapPort(int com, const std::string& path) {
        platform::SetPortProfile(kProfileOrganization, kProfileApplication);
        QSettings profile(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kProfileOrganization),
                          QLatin1String(kProfileApplication));
        profile.setValue(QStringLiteral("Ports/COM%1").arg(com), QString::fromStdString(path));
        profile.sync();
    }

    // The error log as UTF-8 text (empty when nothing was logged).
    std::string ErrorLog() const {
        return platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir_.File("ERR.LOG")));
    }
    bool Logged(const std::string& text) const { return ErrorLog().find(text) != std::string::npos; }

    platform::Millis Now() { return platform::GetClock().Now(); }

    platform::ScaledClock clock_;
};

}  // namespace commtest
