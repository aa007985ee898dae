#pragma once
// What the window manager is told beyond what Qt tells it.

class QWindow;

namespace rt {

// Marks a window that is not yet shown as modal, so that the window manager keeps it above
// its transient parent and gives it the focus meant for that parent (_NET_WM_STATE_MODAL on
// X11). Qt writes that hint only for windows under its own modality, which blocks more
// windows than the runtime's. Does nothing on other window systems.
void MarkModal(QWindow* window);

}  // namespace rt
