// The files that lie beside RainbowSix.exe: the game's constants, without which it does not run,
// and its voice codec, without which it does.
#include "host/files.h"
#include "setup/install/copy_steps.h"
#include "setup/install/paths.h"

// Copies single files over those in the destination: a failure with Constants.txt returns false to
// the caller, while the voice codec's function returns nothing, so the install can go on without
// it.
bool CopyConstants(const InstallState& state, const std::string& constants,
                   const std::string& destination) {
  const std::string target = destination + "data\\Constants.txt";
  if (!CopyOverFile(constants, target)) {
    return state.Fail("Could not copy Constants.txt" + WhyCopyFailed(constants, target));
  }
  state.Log("  Constants.txt copied to data.");
  return true;
}

// The second file is tried even when the first is missing or fails, and one such file is enough to
// clear complete. The target takes the name's spelling on disk, not the one in the list.
void CopyVoiceCodec(const InstallState& state, const std::string& source,
                    const std::string& destination) {
  bool complete = true;
  for (const std::string name : {"VCT32150.dll", "MVoice.vxp"}) {
    const std::string file = source + name;
    if (!IsFile(file)) {
      complete = false;
    } else if (const std::string target = destination + OnDiskName(file);
               !CopyOverFile(file, target)) {
      complete = state.Fail("  could not copy " + name + WhyCopyFailed(file, target));
    }
  }
  state.Log(complete ? "  The voice codec (VCT32150.dll, MVoice.vxp) copied."
                     : "  (the voice codec, VCT32150.dll and MVoice.vxp, is not in the Rainbow Six "
                       "folder: voice chat works without compression)");
}
