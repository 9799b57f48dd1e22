#pragma once
// The document of the single-document template: it holds nothing and is never saved (the data
// file commands work on the data store).

namespace app {

class CZelDoc {
public:
    bool OnNewDocument() { return true; }
    bool IsModified() const { return false; }
};

}  // namespace app
