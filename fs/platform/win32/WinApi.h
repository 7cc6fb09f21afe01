// The Windows calls the platform layer is written over: the host's own, from
// its system header (lean, and without the min/max macros).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The file layer's own ReplaceFile (FileCore.h) is no Windows call: the
// header's macro that would rename it to ReplaceFileA goes.
#undef ReplaceFile
