#pragma once

// The toolkit's modal message boxes.

#include <string>

class QMessageBox;
class QWidget;

namespace toolkit {

// One OK button, no icon, plain text; returns when the box is closed. The
// window behind takes no input meanwhile.
void MsgBox(QWidget *owner, const std::string &prompt, const std::string &title);

// The box that reports a run-time error, titled with the program's name.
void errorBox(const std::string &text);

// The message box open now, if any: the modal window itself, or the box
// that a modal window holds.
QMessageBox *openBox();

} // namespace toolkit
