#include "qt/messagebox.h"

#include "qt/identity.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

namespace qtui {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

void showBox(QMessageBox::Icon icon, QWidget *owner, std::string_view prompt, std::string_view title)
{
    MessageBox box(icon, qs(title), qs(prompt), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MsgBox(QWidget *owner, std::string_view prompt, std::string_view title)
{
    showBox(QMessageBox::NoIcon, owner, prompt, title);
}

void errorBox(std::string_view text)
{
    showBox(QMessageBox::Critical, QApplication::activeWindow(), text, QApplication::applicationName().toStdString());
}

} // namespace qtui
