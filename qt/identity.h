#pragma once

// Who the program is: its name, version, desktop id and icon, and what the
// application object needs before the first window.

class QApplication;
class QIcon;

namespace nubo {

inline constexpr const char *Name = "Nubo";
extern const char *const Version;
// The reverse-DNS id of the desktop entry, the AppStream file and the icons.
extern const char *const ApplicationId;

void setIdentity(QApplication &app);
// Everything the application object needs before the first window is built:
// its identity and what screen readers learn of the controls.
void startUp(QApplication &app);
// The blue disc with a white plus, at 16 and 32 pixels.
QIcon icon();

} // namespace nubo
