/*
 * Turns a renderer kind into a newly made renderer owned by the caller, or null for a value
 * outside the enumerators handled.
 */
#include "platform/window/VideoRenderer.h"

#include "GlRenderer.h"

#include "platform/window/ImageRenderer.h"

namespace platform::window {

std::unique_ptr<VideoRenderer> MakeRenderer(RendererKind kind) {
    switch (kind) {
    case RendererKind::Image:
        return std::make_unique<ImageRenderer>();
    case RendererKind::Accelerated:
        return std::make_unique<GlRenderer>();
    }
    return nullptr;
}

} // namespace platform::window
