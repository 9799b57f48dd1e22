#pragma once
// Plain text files as the editor of the program keeps them: CP932 bytes on disk with CR LF line
// ends, UTF-8 in memory with "\n".

#include <string>

namespace common {

// Reads a text file into UTF-8 lines joined by "\n" (CR LF or LF accepted). 0; 1 when the file
// does not exist (text empty: a new file); -1 when it cannot be read or is no CP932 text.
int ReadCp932TextFile(const std::string& path, std::string& utf8Text);
// Writes UTF-8 text as CP932 with CR LF line ends, replacing the file whole. 0; -2 when the
// text holds a character that CP932 has not (nothing written); -1 when the write failed.
int WriteCp932TextFile(const std::string& path, const std::string& utf8Text);

}  // namespace common
