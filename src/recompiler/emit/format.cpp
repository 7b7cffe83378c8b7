#include "recompiler/emit/format.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace rc {
namespace {

struct SizedWord {
  std::string_view name;
  std::string_view by_size[3];  // For 1, 2 and 4 bytes.
};

constexpr SizedWord kSizedWords[] = {
    {"$mask", {"0xffu", "0xffffu", "0xffffffffu"}},
    {"$top", {"7", "15", "31"}},
    {"$belowtop", {"6", "14", "30"}},
    {"$bits", {"8", "16", "32"}},
    {"$signbit", {"0x80u", "0x8000u", "0x80000000u"}},
    {"$int", {"int8_t", "int16_t", "int32_t"}},
    {"$extend", {"(int32_t)(int8_t)", "(int32_t)(int16_t)", "(int32_t)"}},
};

void AppendNumber(std::string& out, int64_t number, int base) {
  char digits[20];
  out.append(digits, std::to_chars(digits, std::end(digits), number, base).ptr - digits);
}

// Moves the text before the first `mark` to `out`. False when that was all of it.
bool CopyUpTo(char mark, std::string_view& pattern, std::string& out) {
  const size_t count = std::min(pattern.find(mark), pattern.size());
  out.append(pattern.data(), count);
  pattern.remove_prefix(count);
  return !pattern.empty();
}

[[noreturn]] void ThrowUnfilled(std::string_view from_hole) {
  throw std::logic_error("no value for " + std::string(from_hole));
}

}  // namespace

void AppendFormat(std::string& out, std::string_view format,
                  std::initializer_list<FormatValue> values) {
  for (const FormatValue* value = values.begin(); CopyUpTo('%', format, out);
       format.remove_prefix(2)) {
    if (format[1] != '%' && value == values.end()) ThrowUnfilled(format);
    switch (format[1]) {
      case 's': out += value++->text; break;
      case 'd': AppendNumber(out, value++->number, 10); break;
      case 'x': AppendNumber(out, static_cast<uint32_t>(value++->number), 16); break;
      default: out += format[1];
    }
  }
}

std::string Sized(std::string_view pattern, int size) {
  std::string text;
  while (CopyUpTo('$', pattern, text)) {
    const SizedWord* word = std::ranges::find_if(
        kSizedWords, [&](const SizedWord& known) { return pattern.starts_with(known.name); });
    if (word == std::end(kSizedWords)) ThrowUnfilled(pattern);
    text += word->by_size[size / 2];
    pattern.remove_prefix(word->name.size());
  }
  return text;
}

}  // namespace rc
