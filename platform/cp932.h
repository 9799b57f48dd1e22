#pragma once
// Shift-JIS (code page 932) text at the file and screen boundary. Inside the program, texts
// that the user sees are UTF-8; texts stored in files and records stay CP932 bytes as stored.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True for a byte that opens a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char c);

// UTF-8 -> CP932. Characters CP932 lacks become '?'; ok (when given) turns false then.
std::string Utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

// CP932 -> UTF-8. Invalid bytes become U+FFFD; ok (when given) turns false then.
std::string Cp932ToUtf8(std::string_view cp932, bool* ok = nullptr);

// Byte length of a UTF-8 text once it is converted to CP932.
std::size_t Cp932Length(std::string_view utf8);

// The longest prefix of a CP932 text of at most maxBytes bytes that does not split a
// double-byte character.
std::string_view Cp932Cut(std::string_view cp932, std::size_t maxBytes);

// A CP932 text cut (on a character boundary) and blank-padded to exactly width bytes.
std::string Cp932Pad(std::string_view cp932, std::size_t width);

// Upper-cases ASCII letters only, never the second byte of a double-byte character.
std::string Cp932ToUpperAscii(std::string_view cp932);

}  // namespace platform
