#pragma once

class CtreeitemData;
class QDevTreeView;

// A list page whose prepared row payloads a FetchDevListCacheThread drains into its view. The page
// deletes a running worker before its queue goes (the worker's destructor waits for it).
class PendingRowSource {
public:
    virtual ~PendingRowSource() = default;
    // Takes the first queued payload of the list named by stepArgument; null when the queue is
    // empty. Called on the worker thread while the page no longer adds to that queue.
    virtual CtreeitemData* TakePendingRow(int stepArgument) = 0;
    // The view the rows of that list go to; read once on the GUI thread when the worker is made.
    virtual QDevTreeView* PendingRowView(int stepArgument) = 0;
};
