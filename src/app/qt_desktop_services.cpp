#include "app/qt_desktop_services.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quor {

std::optional<QStringList> QtDesktopServices::runOpenPanel(const OpenPanel& panel)
{
    QStringList files = QFileDialog::getOpenFileNames(window_, panel.message);
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

std::optional<QString> QtDesktopServices::runSavePanel(const SavePanel& panel)
{
    QString file = QFileDialog::getSaveFileName(window_, panel.message, panel.suggestedName);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

void QtDesktopServices::showError(const QString& message)
{
    QMessageBox::warning(window_, QString(), message);
}

int QtDesktopServices::runAlert(const Alert& alert)
{
    QMessageBox box(window_);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons << box.addButton(title, QMessageBox::ActionRole);
    box.exec();
    return 1000 + int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
}

std::optional<QString> QtDesktopServices::runTextPrompt(const QString& title, const QString& initial)
{
    bool ok = false;
    QString text = QInputDialog::getText(window_, title, title, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void QtDesktopServices::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtDesktopServices::revealInFileManager(const QString&) {}

}  // namespace quor
