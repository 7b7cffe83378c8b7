// The converter's window: a button for each of the four actions, a log, and a place to drop files.
// An action runs on the window's own thread, and a walk handles messages between its files. So a
// click or a drop can arrive in the middle of one, and is then turned away.
#pragma once

namespace texwain {

// Returns when the window has been closed.
void RunWindow();

}  // namespace texwain
