/*
 * Keeps the process's one voice state, default-built on first use.
 */
#include "VoiceState.h"

VoiceState& CurrentVoiceState()
{
    static VoiceState state;
    return state;
}
