#pragma once

class QWidget;

namespace qtui {

// Keeps a top-level window alive through the states a Wayland compositor
// gives it, also those it configures with no size the window can take.
// Does nothing off Wayland.
void followCompositorStates(QWidget &window);

} // namespace qtui
