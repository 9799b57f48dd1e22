#pragma once
// A fresh program directory, scripted user-interface seams and every area's state at its
// start values (default site, site list and system settings) for every settings test; a
// message box the test does not take fails it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "settings/password.h"
#include "tests/support/isolation.h"

namespace settingstest {

class SettingsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override;

    std::string Path(const std::string& name) const { return dir_.File(name); }
    std::string Bytes(const std::string& name) const { return testsupport::ReadFileBytes(Path(name)); }
    void Write(const std::string& name, const std::string& bytes) const {
        testsupport::WriteFileBytes(Path(name), bytes);
    }
    // CP932 bytes of a UTF-8 literal.
    static std::string Sj(const char* utf8);
    // The error log as UTF-8 text.
    std::string ErrorLog() const;
};

// The password kept in a map of the test's instead of the profile; while writable is false
// every write fails.
class PasswordStoreTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings::SetPasswordStore({[this](const char* entry) { return profile[entry]; },
                                    [this](const char* entry, const std::string& value) {
                                        if (!writable) return false;
                                        profile[entry] = value;
                                        return true;
                                    }});
    }
    std::map<std::string, std::string> profile;
    bool writable = true;
};

// An expected file image written field by field at the offsets of the format, independent of
// the code under test.
class LeImage {
public:
    explicit LeImage(std::size_t size, char fill = '\0') : b_(size, fill) {}
    void I8(std::size_t off, int v) { b_.at(off) = static_cast<char>(v); }
    void I16(std::size_t off, int v) {
        const auto u = static_cast<std::uint16_t>(v);
        b_.at(off) = static_cast<char>(u & 0xFF);
        b_.at(off + 1) = static_cast<char>(u >> 8);
    }
    void F64(std::size_t off, double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b_.at(off + i) = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    // text, then NUL bytes up to width.
    void Text(std::size_t off, std::size_t width, const std::string& text) {
        ASSERT_LE(text.size(), width);
        for (std::size_t i = 0; i < width; ++i) b_.at(off + i) = i < text.size() ? text[i] : '\0';
    }
    void Fill(std::size_t off, std::size_t n, char c) {
        for (std::size_t i = 0; i < n; ++i) b_.at(off + i) = c;
    }
    const std::string& bytes() const { return b_; }

private:
    std::string b_;
};

}  // namespace settingstest
