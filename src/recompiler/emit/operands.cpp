#include "recompiler/emit/operands.h"

#include "recompiler/emit/format.h"

namespace rc {
namespace {

struct RegisterPart {
  std::string_view read;
  std::string_view write;
};

constexpr RegisterPart kWord = {"(%s & 0xffffu)", "%s = (%s & 0xffff0000u) | ((%s) & 0xffffu);"};
constexpr RegisterPart kLowByte = {"(%s & 0xffu)", "%s = (%s & 0xffffff00u) | ((%s) & 0xffu);"};
constexpr RegisterPart kHighByte = {"((%s >> 8) & 0xffu)",
                                    "%s = (%s & 0xffff00ffu) | (((%s) & 0xffu) << 8);"};

const RegisterPart& PartOf(Register reg) {
  return IsLowByteRegister(reg) ? kLowByte : IsHighByteRegister(reg) ? kHighByte : kWord;
}

std::string_view LocalOf(Register reg) {
  if (!WholeRegister(reg)) throw Unsupported{Format("register %s", RegisterName(reg))};
  return RegisterName(WholeRegister(reg));
}

}  // namespace

std::string RegisterReadText(Register reg) {
  const std::string_view local = LocalOf(reg);
  return reg == WholeRegister(reg) ? std::string(local) : Format(PartOf(reg).read, local);
}

std::string RegisterWriteText(Register reg, std::string_view value) {
  const std::string_view local = LocalOf(reg);
  return reg == WholeRegister(reg) ? Format("%s = %s;", local, value)
                                   : Format(PartOf(reg).write, local, local, value);
}

std::string AddressText(const Operand& operand) {
  if (operand.segment == kCs || operand.segment == kGs) {
    throw Unsupported{Format("segment %s", RegisterName(operand.segment))};
  }
  std::string text = operand.segment == kFs ? "rc_fsbase(c) + (uint32_t)(" : "(uint32_t)(";
  const auto add_term = [&](std::string_view format, const auto&... values) {
    if (text.back() != '(') text += " + ";
    AppendFormat(text, format, {values...});
  };
  if (operand.base) add_term(RegisterName(operand.base));
  if (operand.index) {
    add_term(operand.scale == 1 ? "%s" : "%s*%du", RegisterName(operand.index), operand.scale);
  }
  if (operand.displacement || operand.IsFixedAddress()) add_term("0x%xu", operand.displacement);
  text += ')';
  return text;
}

std::string OperandReadText(const Operand& operand) {
  if (operand.IsRegister()) return RegisterReadText(operand.reg);
  if (operand.IsImmediate()) return Format("0x%xu", operand.Value());
  if (operand.IsMemory()) return Format("R%d(%s)", 8 * operand.size, AddressText(operand));
  throw Unsupported{"operand"};
}

std::string OperandWriteText(const Operand& operand, std::string_view value) {
  if (operand.IsRegister()) return RegisterWriteText(operand.reg, value);
  if (operand.IsMemory()) {
    return Format("W%d(%s, %s);", 8 * operand.size, AddressText(operand), value);
  }
  throw Unsupported{"write operand"};
}

}  // namespace rc
