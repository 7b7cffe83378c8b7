// HalvornTexwain turns the game's RSB textures into PNG pictures that players can edit or upscale,
// and turns those back. With arguments it works as a command; without, it opens a window.
#include "converter/command_line.h"
#include "converter/window.h"

int main() {
  const std::vector<texwain::AnsiText> arguments = texwain::ProgramArguments();
  if (!arguments.empty()) return texwain::RunCommandLine(arguments);
  texwain::RunWindow();
  return 0;
}
