// The C statements of one function, a line each, kept in one text and grouped by the instruction
// that they translate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recompiler/emit/format.h"

namespace rc {

// Stands in front of every line of a function's body.
constexpr std::string_view kNewLine = "\n    ";

class Statements {
 public:
  // What is added from now on belongs to the next instruction.
  void BeginInstruction() { starts_.push_back(text_.size()); }

  void Add(std::string_view statement) { text_.append(kNewLine).append(statement); }
  void Add(std::string_view format, const auto& first, const auto&... others) {
    AppendFormat(text_.append(kNewLine), format, {first, others...});
  }
  // Goes on with the last line.
  void Extend(std::string_view text) { text_ += text; }

  std::string_view Of(size_t position) const {
    const size_t end = position + 1 < starts_.size() ? starts_[position + 1] : text_.size();
    return std::string_view(text_).substr(starts_[position], end - starts_[position]);
  }

 private:
  std::string text_;
  std::vector<size_t> starts_;
};

}  // namespace rc
