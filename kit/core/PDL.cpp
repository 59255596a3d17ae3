/*
 * PDL_Init ignores its flags and always reports PDL_NOERROR; PDL_Quit does nothing.
 */
#include "PDL.h"

PDL_Err PDL_Init(unsigned int) { return PDL_NOERROR; }
void PDL_Quit() {}
