#include "recompiler/emit/function_writer.h"

#include "recompiler/analysis/game_code.h"
#include "recompiler/emit/register_liveness.h"
#include "recompiler/emit/register_variables.h"
#include "recompiler/emit/translate.h"

namespace rc {
namespace {

std::string Head(uint32_t entry) { return Format("static void RCF_%x%s", entry, kFunctionHeadEnd); }

std::string StopText(uint32_t address, std::string_view what, std::string_view why) {
  return Format("rc_unsupported(c, 0x%xu, \"%s: %s\"); return;", address, what, why);
}

void LabelJumpTargets(FunctionEmitter& emitter) {
  const InstructionMap& instructions = emitter.instructions;
  for (size_t i = 0; i < instructions.Count(); ++i) {
    const auto& [insn, flow, target] = instructions[i];
    // A jump to the very next instruction is a goto like any other.
    const bool runs_on = !NeverFallsThrough(flow) && !(flow == FlowBranch && target == insn.Next());
    for (const size_t successor : instructions.Successors(i)) {
      if (!runs_on || instructions[successor].insn.address != insn.Next()) {
        emitter.labels[successor] = true;
      }
    }
    if (instructions.NextIsAdjacent(i)) continue;
    if (const auto next = instructions.PositionOf(insn.Next())) emitter.labels[*next] = true;
  }
}

void LabelContinuations(FunctionEmitter& emitter) {
  std::erase_if(emitter.continuations, [&](uint32_t address) {
    return address == emitter.entry || !emitter.instructions.PositionOf(address);
  });
  for (const uint32_t address : emitter.continuations) {
    emitter.labels[*emitter.instructions.PositionOf(address)] = true;
  }
}

void FuseCompares(FunctionEmitter& emitter) {
  for (size_t i = 0; i < emitter.instructions.Count(); ++i) {
    emitter.fused_compares[i] =
        CanFuseCompare(emitter.instructions, emitter.liveness, emitter.labels, i);
  }
}

void TranslateOrStop(FunctionEmitter& emitter, const Insn& insn) {
  try {
    TranslateInstruction(emitter);
  } catch (const Unsupported& refusal) {
    emitter.statements.Add(StopText(insn.address, insn.mnemonic.Text(), refusal.text));
    emitter.x87.Abandon();
    emitter.has_stop = true;
  }
}

void TranslateAll(FunctionEmitter& emitter) {
  const InstructionMap& instructions = emitter.instructions;
  for (size_t i = 0; i < instructions.Count(); ++i) {
    const Insn& insn = instructions[i].insn;
    // Still among the statements of the instruction before, and so ahead of the label.
    if (emitter.labels[i] || !ContinuesX87Run(insn.mnemonic)) emitter.x87.Flush();

    emitter.position = i;
    emitter.statements.BeginInstruction();
    TranslateOrStop(emitter, insn);

    if (!instructions.RunsOn(i) && FallsThrough(emitter.image, instructions[i])) {
      emitter.x87.Flush();
      emitter.statements.Add(JumpText(emitter, insn.Next()));
    }
  }
}

std::string Declarations(const FunctionEmitter& emitter, const std::string& entry_loads,
                         FlagMask flags_in) {
  std::string text = Format("%s uint32_t cf, pf, af, zf, sf, of; uint32_t t0, t1, t2; uint64_t q0;",
                            kRegisterDeclaration);
  if (!entry_loads.empty()) text.append(kNewLine).append(entry_loads);
  if (flags_in) text += Format("%s%s ", kNewLine, ZeroFlags(flags_in));
  return text + emitter.x87.Declarations();
}

// A catch resumes in the C frame of the function that had the try block: the runtime comes back
// through sj, as longjmp does through setjmp, and names the place.
std::string ContinuationDispatch(const FunctionEmitter& emitter) {
  std::string cases;
  for (const uint32_t address : emitter.continuations) {
    cases += Format(" case 0x%xu: goto L_%x;", address, address);
  }
  return Format(
      "\n    RcTry tr;"
      "\n    if (rt->sj(tr.jb)) {"
      "\n        eax = c->eax; ecx = c->ecx; edx = c->edx; ebx = c->ebx;"
      " esp = c->esp; ebp = c->ebp; esi = c->esi; edi = c->edi;"
      "\n        cf = pf = af = zf = sf = of = 0;"
      "\n        switch (tr.target) {%s"
      " default: rt->unsupported(c, 0x%xu, \"a continuation it has no place for\"); return; }"
      "\n    }"
      "\n    rt->try_push(c, &tr, 0x%xu);",
      cases, emitter.entry, emitter.entry);
}

void AppendWithTryPops(std::string& text, std::string_view statements) {
  constexpr std::string_view kReturn = "return;";
  for (size_t found; (found = statements.find(kReturn)) != statements.npos;) {
    text.append(statements.substr(0, found)).append("{ rt->try_pop(&tr); return; }");
    statements.remove_prefix(found + kReturn.size());
  }
  text += statements;
}

void AppendBody(std::string& text, const FunctionEmitter& emitter) {
  for (size_t i = 0; i < emitter.instructions.Count(); ++i) {
    if (emitter.labels[i]) {
      AppendFormat(text, "%sL_%x:;", {kNewLine, emitter.instructions[i].insn.address});
    }
    if (emitter.continuations.empty()) {
      text += emitter.statements.Of(i);
    } else {
      AppendWithTryPops(text, emitter.statements.Of(i));
    }
  }
}

}  // namespace

std::string WriteFunction(FunctionEmitter& emitter) {
  const uint32_t entry = emitter.entry;
  const std::optional<size_t> entry_position = emitter.instructions.PositionOf(entry);
  if (!entry_position) {
    emitter.has_stop = true;
    return Format("%s    %s\n}\n", Head(entry), StopText(entry, "entry", "does not decode"));
  }

  LabelJumpTargets(emitter);
  LabelContinuations(emitter);
  FuseCompares(emitter);
  const bool begins_elsewhere = *entry_position != 0;
  if (begins_elsewhere) emitter.labels[*entry_position] = true;
  TranslateAll(emitter);
  const std::string entry_loads =
      ResolveSaveLoad(emitter.instructions, *entry_position, emitter.statements);

  std::string text =
      Head(entry) + Declarations(emitter, entry_loads, emitter.liveness.flags_in[*entry_position]);
  if (!emitter.continuations.empty()) text += ContinuationDispatch(emitter);
  if (begins_elsewhere) text.append(kNewLine).append(JumpText(emitter, entry));
  AppendBody(text, emitter);
  text += "\n}\n";
  UseRegisterVariables(text);
  return text;
}

}  // namespace rc
