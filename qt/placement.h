#pragma once

class QWidget;

namespace qtui {

// Centres a top-level window on the available area of its screen, the whole
// window as the player sees it, frame included, as far as the frame is known.
// Where the window is wider or taller than that area, its frame's left or top
// edge lies on the area's instead.
void centreOnScreen(QWidget &window);

// Centres a window that has just been shown. A window manager adds its frame
// only once it has mapped the window, a moment later; the window is then
// centred once more, frame and all. Where no frame comes, the window stays
// centred as it is. Nothing is placed on Wayland, where only the compositor
// places windows.
void centreShownWindow(QWidget &window);

} // namespace qtui
