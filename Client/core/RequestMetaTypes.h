#pragma once

// Registers the pointer types of the core's pending requests ("CNormalSendBuffer*"...) with the
// meta-type system, so that result signals carrying them can be queued across threads.
void RegisterRequestMetaTypes();
