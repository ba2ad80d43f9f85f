/*
 * Keeps one unowned pointer to the current host; Instance() returns null while none is registered,
 * so callers must check.
 */
#include "PanelHost.h"

namespace {
// Touched on the GUI thread only.
PanelHost* g_panelHost = nullptr;
}  // namespace

PanelHost::~PanelHost()
{
    Unregister(this);
}

PanelHost* PanelHost::Instance()
{
    return g_panelHost;
}

void PanelHost::Register(PanelHost* host)
{
    g_panelHost = host;
}

void PanelHost::Unregister(PanelHost* host)
{
    if (g_panelHost == host)
        g_panelHost = nullptr;
}
