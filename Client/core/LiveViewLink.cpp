/*
 * Holds the live view pointer, null until a view publishes itself.
 */
#include "LiveViewLink.h"

LiveViewLink* g_pMainLiveView = nullptr;
