#include "recompiler/emit/register_events.h"

#include <algorithm>

namespace rc {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<RegisterEvent>& events)
      : text_(text), events_(events) {}

  void Scan() {
    while (offset_ < text_.size()) {
      if (const std::string_view word = IdentifierAt(text_, offset_); !word.empty()) {
        Identifier(word);
        at_statement_start_ = false;
        offset_ += word.size();
      } else {
        Character(text_[offset_++]);
      }
    }
  }

 private:
  void Character(char c) {
    switch (c) {
      case ' ':
      case '\n': return;
      case '"': SkipPast("\""); break;
      case '/':
        if (text_.substr(offset_).starts_with('*')) return SkipPast("*/");
        break;
      case '(': ++parentheses_; break;
      case ')': --parentheses_; break;
      case '{': ++braces_; break;
      case '}': --braces_; break;
      case ';':
        // Only now, after the uses on the right-hand side.
        if (assigned_) events_.push_back({RegisterEvent::Define, assigned_});
        assigned_ = 0;
        break;
      default: break;
    }
    at_statement_start_ = c == ';' || c == '{' || c == '}';
  }

  void SkipPast(std::string_view end) {
    offset_ = std::min(text_.find(end, offset_), text_.size()) + end.size();
  }

  void Identifier(std::string_view word) {
    if (const int number = GuestRegisterNumber(word); number >= 0) {
      GuestRegister(1 << number, text_.substr(0, offset_), text_.substr(offset_ + word.size()));
    } else if (word == "LOAD") {
      events_.push_back({RegisterEvent::Load, 0, offset_});
    } else if (word == "SAVE") {
      const bool comes_back = text_.find("LOAD", offset_) < text_.find("return", offset_);
      events_.push_back(
          {comes_back ? RegisterEvent::CallSave : RegisterEvent::ExitSave, 0, offset_});
    }
  }

  void GuestRegister(RegisterMask reg, std::string_view before, std::string_view after) {
    if (before.ends_with("->") || before.ends_with('.')) return;  // A field of that name.
    if (after.starts_with(' ')) after.remove_prefix(1);

    if (!after.starts_with('=') || after.starts_with("==")) {
      events_.push_back({RegisterEvent::Use, reg});
      if (IsUpdate(before, after)) events_.push_back({RegisterEvent::MayDefine, reg});
    } else if (at_statement_start_ && braces_ == 0 && parentheses_ == 0) {
      assigned_ = reg;
    } else {
      events_.push_back({RegisterEvent::MayDefine, reg});
    }
  }

  // A compound assignment, an increment or decrement, or its address taken.
  static bool IsUpdate(std::string_view before, std::string_view after) {
    constexpr std::string_view kOperators = "+-*/|&^%";
    if (after.size() >= 2 && after[1] == '=') return kOperators.find(after[0]) != kOperators.npos;
    return after.starts_with("<<=") || after.starts_with(">>=") || after.starts_with("++") ||
           after.starts_with("--") || before.ends_with("++") || before.ends_with("--") ||
           (before.ends_with('&') && !before.ends_with("&&"));
  }

  std::string_view text_;
  std::vector<RegisterEvent>& events_;
  uint32_t offset_ = 0;
  int parentheses_ = 0;
  int braces_ = 0;
  bool at_statement_start_ = true;
  RegisterMask assigned_ = 0;  // By the statement being read, whatever happens.
};

}  // namespace

void ScanRegisterEvents(std::string_view text, std::vector<RegisterEvent>& events) {
  Scanner(text, events).Scan();
}

}  // namespace rc
