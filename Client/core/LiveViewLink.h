#pragma once

// What the main window and the core need of the main live view, the preview grid. The live view
// implements it and publishes its first instance in g_pMainLiveView for as long as that exists;
// until then there is no stream to act on, and callers skip the request. GUI thread only.
class LiveViewLink {
public:
    virtual ~LiveViewLink() = default;

    // true pauses and false resumes every open stream of the live view.
    virtual void SuspendAll(bool suspend) = 0;
};

extern LiveViewLink* g_pMainLiveView;
