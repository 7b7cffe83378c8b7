// Calls, returns and jumps. A guest call is a C call, made after the return address has been pushed
// on the guest's own stack; a jump within the function is a goto; all else goes to the runtime.

#include <algorithm>

#include "recompiler/analysis/game_code.h"
#include "recompiler/emit/translate.h"

namespace rc {
namespace {

std::string CallText(const FunctionEmitter& emitter, uint32_t target) {
  return Format(emitter.IsCallable(target) ? "RCF_%x(c);" : "rc_call(c, 0x%xu);", target);
}

std::string CallTargetText(const FunctionEmitter& emitter, uint32_t target) {
  return emitter.analysis.functions.contains(target) ? CallText(emitter, target)
                                                     : Format("rc_jump(c, 0x%xu);", target);
}

// The name comes from the executable. It must not end the comment, and the passes that read the
// generated text must not take anything in it for a statement or an operator.
std::string CommentText(std::string name) {
  constexpr std::string_view kUnsafe = "*/\\;&";
  std::ranges::replace_if(
      name, [&](char c) { return c < ' ' || c > '~' || kUnsafe.find(c) != kUnsafe.npos; }, '_');
  return name;
}

void TranslateCall(FunctionEmitter& emitter, const FlowInsn& call) {
  Statements& out = emitter.statements;
  const Insn& insn = call.insn;
  const std::string push = Format("esp -= 4; W32(esp, 0x%xu);", insn.Next());
  const auto imported = emitter.image.imports.find(call.target);

  if (call.flow == FlowCallSlot && imported != emitter.image.imports.end()) {
    out.Add(push);
    out.Add("SAVE; rc_call(c, R32(0x%xu)); LOAD; /* %s */", call.target,
            CommentText(imported->second));
    if (IsNoReturnImport(imported->second)) out.Add("return;");
  } else if (call.flow != FlowCall) {
    out.Add("t0 = %s; %s SAVE; rc_call(c, t0); LOAD;", OperandReadText(insn.operands[0]), push);
  } else if (emitter.settings.patched_calls.contains(insn.address)) {
    out.Add(push);
    out.Add("t0 = 0x%xu + R32(0x%xu); SAVE; rc_call(c, t0); LOAD;", insn.Next(), insn.address + 1);
  } else {
    out.Add(push);
    out.Add("SAVE; %s LOAD;", CallText(emitter, call.target));
  }
  out.Add(ZeroFlags(emitter.LiveFlags()));
}

void TranslateReturn(FunctionEmitter& emitter, const Insn& insn) {
  if (insn.mnemonic != "ret") throw Unsupported{"instruction"};
  emitter.statements.Add("esp += %du; SAVE; return;", 4 + insn.operands[0].immediate);
}

// The target is read from the game's memory, as the original does, and then looked for among the
// places that the function's tables are known to name.
void TranslateIndirectJump(FunctionEmitter& emitter, const Insn& insn) {
  emitter.statements.Add("t0 = %s;", OperandReadText(insn.operands[0]));
  std::string cases;
  for (const size_t successor : emitter.instructions.Successors(emitter.position)) {
    const uint32_t target = emitter.instructions[successor].insn.address;
    AppendFormat(cases, "case 0x%xu: goto L_%x; ", {target, target});
  }
  if (!cases.empty()) emitter.statements.Add("switch (t0) { %sdefault: break; }", cases);
  emitter.statements.Add("SAVE; rc_jump(c, t0); return;");
}

struct Loop {
  Mnemonic mnemonic;
  std::string_view head;
};

constexpr Loop kLoops[] = {
    {"jecxz", "if (ecx == 0)"},
    {"loop", "ecx -= 1; if (ecx != 0)"},
    {"loope", "ecx -= 1; if (ecx != 0 && zf)"},
    {"loopne", "ecx -= 1; if (ecx != 0 && !zf)"},
};

std::string BranchHead(FunctionEmitter& emitter, Mnemonic mnemonic) {
  static constexpr ByMnemonic kByMnemonic(kLoops);
  if (const Loop* loop = kByMnemonic[mnemonic]) return std::string(loop->head);

  const Condition& condition = *FindCondition(mnemonic);
  if (!emitter.fused_pending) return Format("if (%s)", condition.test);
  const std::string fused = FusedConditionText(*emitter.fused_pending, condition);
  emitter.fused_pending.reset();
  return Format("if (%s)", fused);
}

void TranslateBranch(FunctionEmitter& emitter, const FlowInsn& branch) {
  emitter.statements.Add(
      emitter.instructions.LabelPositionOf(branch.target) ? "%s %s" : "%s { %s }",
      BranchHead(emitter, branch.insn.mnemonic), JumpText(emitter, branch.target));
}

}  // namespace

std::string JumpText(FunctionEmitter& emitter, uint32_t target) {
  if (emitter.instructions.LabelPositionOf(target)) return Format("goto L_%x;", target);
  // No generated function begins there, so the runtime finds nothing to run: a stop as well.
  if (!emitter.analysis.functions.contains(target) &&
      !emitter.analysis.inner_entries.contains(target)) {
    emitter.has_stop = true;
  }
  return Format("SAVE; %s return;", CallTargetText(emitter, target));
}

bool TranslateControlFlow(FunctionEmitter& emitter, const FlowInsn& instruction) {
  const Insn& insn = instruction.insn;
  switch (instruction.flow) {
    case FlowNone: return false;
    case FlowStop: emitter.statements.Add("SAVE; rc_trap(c, 0x%xu); return;", insn.address); break;
    case FlowReturn: TranslateReturn(emitter, insn); break;
    case FlowCall:
    case FlowCallSlot:
    case FlowCallOther: TranslateCall(emitter, instruction); break;
    case FlowJump: emitter.statements.Add(JumpText(emitter, instruction.target)); break;
    case FlowJumpSlot:
    case FlowJumpTable:
    case FlowJumpOther: TranslateIndirectJump(emitter, insn); break;
    case FlowBranch: TranslateBranch(emitter, instruction); break;
  }
  return true;
}

}  // namespace rc
