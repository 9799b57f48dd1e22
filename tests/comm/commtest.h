#pragma once
// The fixture of the serial and link tests: its own program directory and profile (so COM n
// can be pointed at a pseudo-terminal), the scripted user-interface seams, and a scaled clock
// so that the protocol's second-long waits run in milliseconds.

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
#include "tests/support/fakes.h"

namespace commtest {

class CommFixture : public ::testing::Test {
protected:
    // The profile that maps the ports; the serial layer is told its names, as the program tells
    // it its own.
    static constexpr const char* kProfileOrganization = "sorvik-tests";
    static constexpr const char* kProfileApplication = "comm";

    explicit CommFixture(double scale = 50.0) : clock_(scale) {}

    void SetUp() override {
        common::SetProgramDir(dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.path()));
        platform::SetClock(&clock_);
        ui_ = std::make_unique<testsupport::FakeUi>();
        bridge_ = std::make_unique<testsupport::FakeBridge>();
        comm::ResetLink();
    }

    void TearDown() override {
        comm::ResetLink();
        platform::SetPortProfile("", "");
        bridge_.reset();
        ui_.reset();
        platform::SetClock(nullptr);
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

    testsupport::TempDir dir_;
    platform::ScaledClock clock_;
    std::unique_ptr<testsupport::FakeUi> ui_;
    std::unique_ptr<testsupport::FakeBridge> bridge_;
};

}  // namespace commtest
