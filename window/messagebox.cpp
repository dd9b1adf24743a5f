#include "window/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace toolkit {

namespace {

void showBox(QMessageBox::Icon icon, QWidget *owner, const std::string &prompt, const std::string &title)
{
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(prompt), QMessageBox::Ok, owner);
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
