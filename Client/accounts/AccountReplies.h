#pragma once
#include <cstdint>
#include <functional>

class QObject;

// Answers of the account requests cross from the platform's threads to the GUI thread here. The
// library thread hands over only the request id and copies of the answer's data; on the GUI
// thread the request is looked up again in RequestTable, so an answer whose request has timed
// out, or whose window has gone, finds nothing instead of a freed object. Nothing waits on the
// library thread, so stopping the platform never blocks on a busy GUI thread.
namespace AccountReplies {

// Makes the receiver on the GUI thread; every sender's constructor calls it.
void Prepare();
// Runs work on the GUI thread, in the order posted.
void Post(std::function<void()> work);

inline uint32_t RequestId(const void* user) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)); }
inline void* UserValue(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

}  // namespace AccountReplies
