// What the program does when its X server goes away under it.
#pragma once

// Installs Xlib's I/O error handler: it says why on stderr and ends the process at once with status 1. Xlib's
// own handler exits through the exit handlers, whose SDL_Quit then waits on the dead connection for ever.
// Call it once SDL's video is up (SDL may install a handler of its own as it starts).
void endAtOnceWhenTheDisplayGoes();
