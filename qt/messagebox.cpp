#include "qt/messagebox.h"

#include "qt/platform.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>

namespace qtui {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window around a box on Wayland. Its size and least size are the
// box's, taken once, when it is shown: the box wraps its text and sizes
// itself as it is shown, which comes before the dialog's own show and before
// the compositor sees the window. A least size that followed the box later would be sent
// to the compositor at any moment, with a commit that may come while a
// configure brings a size the window has not yet taken.
class BoxWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        setMinimumSize(minimumSizeHint());
        resize(minimumSize());
        QDialog::showEvent(event);
    }
};

void showBox(QMessageBox::Icon icon, QWidget *owner, std::string_view prompt, std::string_view title)
{
    const QString caption = qs(title);
    const QString text = qs(prompt);
    if (!nubo::onWayland()) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // A QMessageBox fixes its own size on every layout pass, while on
    // Wayland a window must take every size the compositor configures, as
    // when it maximises the box. There the message box is a plain control
    // centred in a dialog that asks only for a least size.
    BoxWindow window(owner);
    window.setWindowTitle(caption);
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, &window);
    box->setWindowFlags(Qt::Widget);
    box->setTextFormat(Qt::PlainText);
    auto *centring = new QGridLayout(&window);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(box, 0, 0, Qt::AlignCenter);
    centring->setSizeConstraint(QLayout::SetNoConstraint);
    QObject::connect(box, &QDialog::finished, &window, &QDialog::done);
    window.exec();
}

} // namespace

QMessageBox *openBox()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box;
    return modal ? modal->findChild<QMessageBox *>() : nullptr;
}

void MsgBox(QWidget *owner, std::string_view prompt, std::string_view title)
{
    showBox(QMessageBox::NoIcon, owner, prompt, title);
}

void errorBox(std::string_view text)
{
    showBox(QMessageBox::Critical, QApplication::activeWindow(), text, QApplication::applicationName().toStdString());
}

} // namespace qtui
