#pragma once
// The rename command of the view (32858): a data file chosen in the site's data directory, a
// new base name from CDlgRename, then the renames of review/rename.h.

namespace review {

void OnRenameDataFile();

}  // namespace review
