// What the program does when its X server goes away under it.
#pragma once

// Installs Xlib's I/O error handler: it says why on stderr and ends the process at once with status 1. Xlib's
// own handler exits through the exit handlers, whose SDL_Quit then waits on the dead connection for ever.
// Call it before SDL opens the display: Xlib keeps a handler set before its first connection, and SDL sets none.
void endAtOnceWhenTheDisplayGoes();
