#include "app/qt_desktop_services.h"

#include "io/paper_error.h"
#include "ui/theme.h"
#include "workspace/appearance.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace quor {
namespace {

const QString windowTitle = QStringLiteral("Quor");

// Every dialog is modal to the window when there is one, else to the whole application, and
// takes the palette of the current appearance.
void prepareDialog(QDialog& dialog, QWidget* window)
{
    dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setPalette(Theme::palette(Appearance::shared().dark()));
    dialog.setFont(Theme::font(13));
}

// Messages carry file names, which must read as written and never as markup.
void setPlainTexts(QMessageBox& box, const QString& text, const QString& informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    // The question reads first and bold; both texts get room for a line of a sentence.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setFont(Theme::font(13, QFont::DemiBold));
        label->setMinimumWidth(300);
    }
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(300);
    }
}

// The label of a filter for the given extensions: what a person calls those files.
QString filterLabel(const QStringList& extensions)
{
    const bool pdf = extensions.contains(QStringLiteral("pdf"));
    const bool others = extensions.size() > (pdf ? 1 : 0);
    if (pdf && !others)
        return localized("PDF 文档");
    if (pdf)
        return localized("PDF 或图片");
    return localized("图片");
}

// The Chinese texts of the labels Qt's own file dialog shows.
// The user's documents folder, or the home folder where there is none.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void labelFileDialog(QFileDialog& dialog, const QString& accept)
{
    dialog.setLabelText(QFileDialog::LookIn, localized("位置："));
    dialog.setLabelText(QFileDialog::FileName, localized("名称："));
    dialog.setLabelText(QFileDialog::FileType, localized("类型："));
    dialog.setLabelText(QFileDialog::Reject, localized("取消"));
    dialog.setLabelText(QFileDialog::Accept, accept);
}

}  // namespace

QString QtDesktopServices::nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& extension : extensions) {
        const QString lower = extension.toLower();
        patterns << QStringLiteral("*.") + lower;
        if (lower.toUpper() != lower)
            patterns << QStringLiteral("*.") + lower.toUpper();
    }
    return filterLabel(extensions) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
        + QLatin1Char(')');
}

QString QtDesktopServices::withAllowedSuffix(const QString& path,
                                             const QStringList& allowedExtensions,
                                             const QString& defaultSuffix)
{
    if (path.isEmpty() || defaultSuffix.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = name.mid(dot + 1).toLower();
        for (const QString& allowed : allowedExtensions) {
            if (!extension.isEmpty() && extension == allowed.toLower())
                return path;
        }
    }
    if (path.endsWith(QLatin1Char('.')))
        return path + defaultSuffix;
    return path + QLatin1Char('.') + defaultSuffix;
}

QTranslator* QtDesktopServices::installToolkitTexts(QCoreApplication& app)
{
    auto* texts = new QTranslator(&app);
    if (!texts->load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return nullptr;
    }
    return texts;
}

std::optional<QStringList> QtDesktopServices::runOpenPanel(const OpenPanel& panel)
{
    QFileDialog dialog(window_);
    prepareDialog(dialog, window_);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, !panel.createFolders);

    QString accept;
    if (panel.chooseFolders) {
        // A folder panel that may also pick files still answers folders: Qt's dialog cannot
        // answer both kinds at once.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, !panel.chooseFiles);
        accept = localized("选择");
    } else {
        dialog.setFileMode(panel.multipleSelection ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile);
        const QString filter = nameFilter(panel.allowedExtensions);
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        accept = localized("打开");
    }
    const QString confirm = panel.prompt.isEmpty() ? accept : panel.prompt;
    labelFileDialog(dialog, confirm);
    dialog.setWindowTitle(panel.message.isEmpty() ? confirm : panel.message);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (!panel.multipleSelection && chosen.size() > 1)
        chosen = chosen.mid(0, 1);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDesktopServices::runSavePanel(const SavePanel& panel)
{
    QFileDialog dialog(window_);
    prepareDialog(dialog, window_);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The writer refuses an existing file with its own message; Qt must not offer to replace it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString filter = nameFilter(panel.allowedExtensions);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(panel.defaultSuffix);
    // Without a folder of its own the panel starts in the user's documents, not in whatever
    // folder the program was started from.
    dialog.setDirectory(panel.directory.isEmpty() ? documentsFolder() : panel.directory);
    if (!panel.suggestedName.isEmpty())
        dialog.selectFile(panel.suggestedName);

    const QString accept = panel.prompt.isEmpty() ? localized("存储") : panel.prompt;
    labelFileDialog(dialog, accept);
    dialog.setWindowTitle(panel.message.isEmpty() ? accept : panel.message);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return std::nullopt;
    // Qt appends its default suffix only to a name without any dot; "报告.v2" needs it too.
    return withAllowedSuffix(chosen, panel.allowedExtensions, panel.defaultSuffix);
}

void QtDesktopServices::showError(const QString& message)
{
    QMessageBox box(window_);
    prepareDialog(box, window_);
    box.setWindowTitle(windowTitle);
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, message, {});
    QPushButton* ok = box.addButton(localized("好"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

int QtDesktopServices::runAlert(const Alert& alert)
{
    QMessageBox box(window_);
    prepareDialog(box, window_);
    box.setWindowTitle(windowTitle);
    box.setIcon(QMessageBox::NoIcon);
    setPlainTexts(box, alert.messageText, alert.informativeText);

    // Every button takes the same role, so the box keeps them left to right in the order they
    // were added, whatever the desktop's usual order of roles.
    std::vector<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.push_back(box.addButton(title, QMessageBox::ActionRole));
    if (!buttons.empty())
        box.setDefaultButton(buttons.front());
    const auto at = [&buttons](int index) -> QPushButton* {
        return index >= 0 && index < int(buttons.size()) ? buttons[size_t(index)] : nullptr;
    };
    // Without an Escape button Qt's own rule stays: Escape presses the only button, if there is
    // just one, and does nothing otherwise.
    if (QPushButton* escape = at(alert.escapeButton))
        box.setEscapeButton(escape);
    if (QPushButton* destructive = at(alert.destructiveButton)) {
        QPalette red = destructive->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive})
            red.setColor(group, QPalette::ButtonText, Theme::pageSelection.color());
        destructive->setPalette(red);
    }

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            return 1000 + int(i);
    }
    return at(alert.escapeButton) ? 1000 + alert.escapeButton : noButton;
}

std::optional<QString> QtDesktopServices::runTextPrompt(const QString& title,
                                                        const QString& initial)
{
    QDialog dialog(window_);
    prepareDialog(dialog, window_);
    dialog.setWindowTitle(title);

    auto* message = new QLabel(title, &dialog);
    message->setFont(Theme::font(13, QFont::DemiBold));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);

    auto* field = new QLineEdit(initial, &dialog);
    field->setObjectName(QStringLiteral("promptField"));
    field->setFixedSize(340, 28);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(localized("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(localized("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Typing starts at once and replaces the initial text.
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

void QtDesktopServices::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtDesktopServices::revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // Asynchronous, so a slow file manager never freezes the window; no answer means no file
    // manager took the request, and the folder is opened instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* done) {
                         if (done->isError())
                             QDesktopServices::openUrl(folder);
                         done->deleteLater();
                     });
}

}  // namespace quor
