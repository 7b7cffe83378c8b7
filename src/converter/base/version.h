// The program's name and version, as its window and the files that it writes give them.
#pragma once

namespace texwain {

inline constexpr char kNameAndVersion[] = "Halvorn Texwain 1.0";

}  // namespace texwain
