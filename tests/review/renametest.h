#pragma once
// The fixture of the rename tests: a data folder in the program directory (the error log is
// kept there too) and helpers to make and list its files.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "tests/support/isolation.h"

namespace renametest {

class RenameFixture : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        ::mkdir(Data().c_str(), 0755);
    }
    std::string Data() const { return dir_.File("data"); }
    std::string Path(const std::string& name) const { return Data() + "/" + name; }
    void Make(std::initializer_list<const char*> names) {
        for (const char* n : names) testsupport::WriteFileBytes(Path(n), n);
    }
    // The names in the data folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(Data())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace renametest
