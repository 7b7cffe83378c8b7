// Paths as text, in the ANSI code page. Both slashes separate names when a path is taken apart; the
// converter itself joins with a backslash, and carries folders without one at their end.
//
// In the code pages of Japanese, Chinese and Korean Windows a character may take two bytes, and
// the second of them may be the byte of a backslash or of a capital letter. Paths are taken apart,
// and names lower-cased, by characters.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace texwain {

inline constexpr std::string_view kSeparators = "\\/";

// The bytes that begin a character of two.
using LeadBytes = std::bitset<256>;
// Those of the ANSI code page, as Windows gives them; none in the native build, where a test may
// choose others.
const LeadBytes& LeadBytesInUse();
void UseLeadBytes(const LeadBytes& lead_bytes);

bool EndsInSeparator(std::string_view path);

std::string LowerCase(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A dot in the name of a folder starts no extension.
std::string StripExtension(std::string_view path);
// In lower case, with its dot; empty when there is none.
std::string ExtensionOf(std::string_view path);

std::string FileNameOf(std::string_view path);
// "." for a bare name.
std::string ParentFolder(std::string_view path);

// The path of `name` relative to some root, given that of its folder, which is empty at the root.
std::string JoinRelative(const std::string& relative_folder, const std::string& name);

// Whether a folder, a backslash and this name can mean only a file in that very folder.
bool IsPlainFileName(std::string_view name);

}  // namespace texwain
