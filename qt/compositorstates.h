#pragma once

namespace qtui {

// From here on, no window of the program is told of a Wayland configure
// that brings it a maximised or full-screen state without a size, which a
// compositor may hold it to: it stays in the last state it was given until
// the compositor configures it again. Call before the first window is
// shown; does nothing off Wayland, where there are no such configures.
void takeOnlyConfiguresThatCanBeObeyed();

} // namespace qtui
