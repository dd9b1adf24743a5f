#include "window/messagebox.h"

#include "window/identity.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

namespace toolkit {

namespace {

// A message box that can take any size it is given. QMessageBox fixes its
// size on every layout pass; on Wayland a window must take the size the
// compositor configures for a maximised or full-screen window, so there the
// box keeps its size as the least it may have, and no more.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            letGrow();
        return handled;
    }
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        letGrow();
    }

private:
    void letGrow()
    {
        if (nubo::onWayland())
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
};

void showBox(QMessageBox::Icon icon, QWidget *owner, const std::string &prompt, const std::string &title)
{
    MessageBox box(icon, QString::fromStdString(title), QString::fromStdString(prompt), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MsgBox(QWidget *owner, const std::string &prompt, const std::string &title)
{
    showBox(QMessageBox::NoIcon, owner, prompt, title);
}

void errorBox(const std::string &text)
{
    showBox(QMessageBox::Critical, QApplication::activeWindow(), text, QApplication::applicationName().toStdString());
}

} // namespace toolkit
