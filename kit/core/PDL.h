// The tablet's plug-in library: start-up and shut-down only. On a desktop there is nothing to do.
#pragma once

typedef int PDL_Err;
#define PDL_NOERROR 0

PDL_Err PDL_Init(unsigned int flags);
void PDL_Quit();
