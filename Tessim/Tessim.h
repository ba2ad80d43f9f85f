#pragma once
// Tessim: a pool of worker threads that runs queued callbacks.
// The functions keep C++ linkage: callers link against their decorated names.
#include "platform/WinTypes.h"

#define TESSIM_API TARSEL_EXPORT

typedef void(CALLBACK* TessimCallback)(void* argument);

// Accepted for compatibility; the pool sets no bound on its workers.
TESSIM_API void TESSIM_SetMaxThreadCount(int count);
// Runs callback(argument) once on a worker thread. Always returns 0.
TESSIM_API int TESSIM_AddTask(TessimCallback callback, void* argument);
// Asks running workers to end after their current task; queued tasks stay queued.
TESSIM_API void TESSIM_ClearTessim();
