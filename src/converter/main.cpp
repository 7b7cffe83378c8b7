// HalvornTexwain turns the game's RSB textures into PNG pictures that players can edit or upscale,
// and turns those back. With arguments it works as a command; without, it opens a window.
#include "converter/command_line.h"
#include "converter/window.h"

int main(int argc, char** argv) {
  if (argc > 1) return texwain::RunCommandLine({argv + 1, argv + argc});
  texwain::RunWindow();
  return 0;
}
