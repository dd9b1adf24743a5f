#pragma once

// The toolkit's modal message boxes.

#include <string_view>

class QMessageBox;
class QWidget;

namespace qtui {

// One OK button, no icon, plain text; returns when the box is closed. The
// window behind takes no input meanwhile.
void MsgBox(QWidget *owner, std::string_view prompt, std::string_view title);

// The box that reports a run-time error, titled with the program's name.
void errorBox(std::string_view text);

// The message box open now, if any: the modal window itself, or the box
// that a modal window holds.
QMessageBox *openBox();

} // namespace qtui
