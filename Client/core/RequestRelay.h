#pragma once
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QSendToServerBuffer;

// How answers of library threads and time-outs of the GUI thread settle a pending request, so
// that exactly one of them ends it and neither touches a request whose owner has gone.
//
// The owner of a request deletes it only after taking it out of the request table (the owner's
// destructor removes the ids of its pending children first).

// From any thread: takes the request out of the table and runs onGuiThread(request) later on the
// GUI thread, unless the request was deleted meanwhile. False when the id is no longer registered
// (timed out, or answered already): the answer is dropped.
bool DeliverTakenRequest(uint64_t id, std::function<void(QSendToServerBuffer*)> onGuiThread);

// GUI thread: starts the request's 100 ms timer from now. Once more than limitMs have passed since
// its start tick, the request is taken out of the table, onTimedOut runs and the request is
// deleted. A request taken by its answer first is left alone (its answer stops the timer).
void WatchRequestTimeout(QSendToServerBuffer* request, int limitMs, std::function<void()> onTimedOut);

// Removes the ids of the pending requests among owner's children, before they are deleted with it.
void ForgetChildRequests(QObject* owner);

// Runs fn on the GUI thread, queued (also when called there).
void PostToGuiThread(std::function<void()> fn);
