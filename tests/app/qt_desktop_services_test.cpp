// The Qt desktop services driven as a person would: alerts (button order, default button,
// Escape, the destructive tone, the answers), the text prompt, the file panels (their set-up,
// the suffix a saved name gets, no question about existing files) and the clipboard.
#include "app/qt_desktop_services.h"
#include "modal_driver.h"
#include "qt_print.h"
#include "support/input_method.h"
#include "ui/theme.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quor {
namespace {

using testing::ModalDriver;
using testing::composeChinese;

// The message box's buttons from left to right as shown.
std::vector<QPushButton*> buttonsLeftToRight(QWidget* box)
{
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        // Hidden buttons are skipped, because their position says nothing about the order a person
        // sees.
        if (button->isVisible())
            buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end(), [box](QPushButton* a, QPushButton* b) {
        // A button's own x counts from its parent, which need not be the box, so both corners are
        // mapped to the box before they are compared.
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    return buttons;
}

QPushButton* buttonTitled(QWidget* dialog, const QString& title)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // The whole text must match, including an ampersand that marks a shortcut letter. Without
        // a match the result is null.
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void press(QWidget* dialog, Qt::Key key)
{
    // A real key press goes to the focused child, so the key is sent there; the dialog itself gets
    // it when no child has the focus.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

// The last two numbers are indices into the buttons: 1 is the one Escape presses and 2 the
// destructive one. The cases below use -1 for none.
const DesktopServices::Alert leaveAlert{
    QStringLiteral("要先导出「报告.pdf」的副本吗？"),
    QStringLiteral("关闭后，尚未导出的修改将丢失。原文件保持不变。"),
    {QStringLiteral("导出副本…"), QStringLiteral("取消"), QStringLiteral("放弃修改")},
    1,
    2,
};

TEST(QtDesktopServicesAlert, ShowsTextsAndButtonsInOrderWithTheFirstAsDefault)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    QtDesktopServices desktop;
    desktop.setWindow(&window);
    // Set after the checks in the lambda. A failing ASSERT there leaves the lambda but not the
    // test, so this flag shows that the checks ran to the end.
    bool checked = false;
    // The driver must exist before runAlert, which blocks until the dialog is answered. Its timer
    // fires inside the dialog's event loop and runs this lambda there.
    ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Modal to its window only.
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), leaveAlert.messageText);
        EXPECT_EQ(box->informativeText(), leaveAlert.informativeText);
        const std::vector<QPushButton*> shown = buttonsLeftToRight(box);
        ASSERT_EQ(shown.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[size_t(i)]->text(), leaveAlert.buttons[i]) << i;
        EXPECT_TRUE(shown[0]->isDefault());
        EXPECT_FALSE(shown[1]->isDefault());
        EXPECT_EQ(box->escapeButton(), shown[1]);
        // Only the destructive button's text takes the red tone.
        const QColor red = Theme::pageSelection.color();
        EXPECT_EQ(shown[2]->palette().color(QPalette::ButtonText), red);
        EXPECT_NE(shown[0]->palette().color(QPalette::ButtonText), red);
        EXPECT_NE(shown[1]->palette().color(QPalette::ButtonText), red);
        checked = true;
        shown[1]->click();
    });
    // The lambda clicked the button at index 1, hence 1000 + 1.
    EXPECT_EQ(desktop.runAlert(leaveAlert), 1001);
    EXPECT_TRUE(checked);
}

TEST(QtDesktopServicesAlert, AnswersTheButtonThatEndedIt)
{
    struct Case {
        const char* name;
        DesktopServices::Alert alert;
        std::function<void(QWidget*)> act;
        int answer;
    };
    DesktopServices::Alert noEscape = leaveAlert;
    // Without this index Escape must leave a box with several buttons open, since none of them is
    // marked as the one to press.
    noEscape.escapeButton = -1;
    // With a single button and no Escape index, Escape still presses that button, so the answer is
    // 1000 + 0 = 1000.
    DesktopServices::Alert single{QStringLiteral("无法读取"), {}, {QStringLiteral("好")}, -1, -1};

    const std::vector<Case> cases = {
        {"Return presses the default", leaveAlert, [](QWidget* w) { press(w, Qt::Key_Return); },
         1000},
        {"Escape presses the Escape button", leaveAlert,
         [](QWidget* w) { press(w, Qt::Key_Escape); }, 1001},
        {"the third button", leaveAlert,
         [](QWidget* w) { buttonTitled(w, QStringLiteral("放弃修改"))->click(); }, 1002},
        {"the first button", leaveAlert,
         [](QWidget* w) { buttonTitled(w, QStringLiteral("导出副本…"))->click(); }, 1000},
        {"without an Escape button Escape does nothing", noEscape,
         [](QWidget* w) {
             press(w, Qt::Key_Escape);
             // Runs the event loop for a moment, so that a close set off by Escape would have
             // happened before visibility is checked.
             QTest::qWait(20);
             EXPECT_TRUE(w->isVisible());
             // The alert still needs an answer, or runAlert would not return; the driver gives up
             // on an open dialog after 300 polls of 10 ms, about three seconds.
             buttonTitled(w, QStringLiteral("取消"))->click();
         },
         1001},
        {"a single button is pressed by Escape", single,
         [](QWidget* w) { press(w, Qt::Key_Escape); }, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDesktopServices desktop;
        // A driver runs its action once, so each case needs a new one.
        ModalDriver driver(c.act);
        EXPECT_EQ(desktop.runAlert(c.alert), c.answer);
        // Catches a runAlert that returned an answer without having shown a dialog.
        EXPECT_TRUE(driver.acted());
    }
}

TEST(QtDesktopServicesAlert, FileNamesReadAsWrittenNotAsMarkup)
{
    QtDesktopServices desktop;
    const QString message = QStringLiteral("无法打开「<b>报告</b>.pdf」");
    ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // With Qt's automatic text format the bold marks in the name could be read as markup and
        // vanish from view. text() returns the raw string either way, so this format check is the
        // one that guards the display.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), message);
        const std::vector<QPushButton*> shown = buttonsLeftToRight(box);
        // showError takes no buttons from the caller; one button is expected, and Escape is enough
        // to dismiss it.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->text(), QStringLiteral("好"));
        press(box, Qt::Key_Escape);
    });
    desktop.showError(message);
    EXPECT_TRUE(driver.acted());
}

TEST(QtDesktopServicesPrompt, FieldHoldsTheInitialTextSelectedAndFocused)
{
    QtDesktopServices desktop;
    bool checked = false;
    ModalDriver driver([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("编辑批注"));
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->size(), QSize(340, 28));
        EXPECT_EQ(field->text(), QStringLiteral("旧的文字"));
        EXPECT_EQ(field->selectedText(), QStringLiteral("旧的文字"));
        EXPECT_EQ(dialog->focusWidget(), field);
        QPushButton* ok = buttonTitled(dialog, QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr);
        // Return in the field presses the default button, which is how the last key below confirms
        // the prompt.
        EXPECT_TRUE(ok->isDefault());
        EXPECT_NE(buttonTitled(dialog, QStringLiteral("取消")), nullptr);
        checked = true;
        // No clearing is needed before typing: the old text is selected, so the first letter
        // replaces it.
        QTest::keyClicks(field, QStringLiteral("new"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    // Typing replaced the selected initial text.
    EXPECT_EQ(desktop.runTextPrompt(QStringLiteral("编辑批注"), QStringLiteral("旧的文字")),
              std::optional<QString>(QStringLiteral("new")));
    EXPECT_TRUE(checked);
}

TEST(QtDesktopServicesPrompt, KeepsChineseComposedByAnInputMethod)
{
    QtDesktopServices desktop;
    ModalDriver driver([&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // Moves the cursor to the end and drops the selection. Otherwise the composed text would
        // replace the initial name and not follow it.
        field->end(false);
        composeChinese(field, QStringLiteral("的批注"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(desktop.runTextPrompt(QStringLiteral("编辑批注"), QStringLiteral("张三")),
              std::optional<QString>(QStringLiteral("张三的批注")));
    EXPECT_TRUE(driver.acted());
}

TEST(QtDesktopServicesPrompt, AnswersTheTextOnlyWhenConfirmed)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        // No value stands for a cancelled prompt, which keeps it apart from a prompt confirmed
        // with whatever text the field held.
        std::optional<QString> answer;
    };
    const std::vector<Case> cases = {
        {"Return confirms", [](QWidget* w) { press(w, Qt::Key_Return); },
         QStringLiteral("  初始 ")},
        {"确定 confirms", [](QWidget* w) { buttonTitled(w, QStringLiteral("确定"))->click(); },
         QStringLiteral("  初始 ")},
        {"Escape cancels", [](QWidget* w) { press(w, Qt::Key_Escape); }, std::nullopt},
        {"取消 cancels", [](QWidget* w) { buttonTitled(w, QStringLiteral("取消"))->click(); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDesktopServices desktop;
        // The spaces around the initial text, two before and one after, would reveal any trimming
        // on the way through the prompt.
        ModalDriver driver(c.act);
        // The text comes back untouched; trimming is the caller's.
        EXPECT_EQ(desktop.runTextPrompt(QStringLiteral("标题"), QStringLiteral("  初始 ")),
                  c.answer);
        EXPECT_TRUE(driver.acted());
    }
}

TEST(QtDesktopServicesPanels, SavedNamesEndInAnAllowedExtension)
{
    const QStringList pdf{QStringLiteral("pdf")};
    const QStringList pdfOrPng{QStringLiteral("pdf"), QStringLiteral("png")};
    // What counts is the ending after the last dot of the file name, in either case. So .PDF
    // stays, while .v2 becomes .v2.pdf and .pdf.txt becomes .pdf.txt.pdf. A trailing dot is used
    // and not doubled, and a dot in a folder's name does not count.
    struct Case {
        QString typed;
        QStringList allowed;
        QString answer;
    } cases[] = {
        {"/t/报告", pdf, "/t/报告.pdf"},
        {"/t/报告.pdf", pdf, "/t/报告.pdf"},
        {"/t/报告.PDF", pdf, "/t/报告.PDF"},
        {"/t/季度 报告.v2", pdf, "/t/季度 报告.v2.pdf"},
        {"/t/x.pdf.txt", pdf, "/t/x.pdf.txt.pdf"},
        {"/t/报告.", pdf, "/t/报告.pdf"},
        {"/t/a.pdf/报告", pdf, "/t/a.pdf/报告.pdf"},
        {"/t/图.png", pdfOrPng, "/t/图.png"},
        {"", pdf, ""},
    };
    for (const Case& c : cases) {
        // The second argument lists the endings that are accepted as typed and the third is the
        // one to append. That is why the .png name stays unchanged when png is in the list.
        EXPECT_EQ(QtDesktopServices::withAllowedSuffix(c.typed, c.allowed,
                                                       QStringLiteral("pdf")),
                  c.answer)
            << c.typed.toStdString();
    }
}

TEST(QtDesktopServicesPanels, NameFiltersListBothCases)
{
    // The label depends on the list: pdf alone reads as documents, and together with image types
    // as documents or images. Each ending appears in lower and in upper case.
    EXPECT_EQ(QtDesktopServices::nameFilter({QStringLiteral("pdf")}),
              QStringLiteral("PDF 文档 (*.pdf *.PDF)"));
    EXPECT_EQ(QtDesktopServices::nameFilter({"pdf", "jpg", "jpeg", "png", "heic", "heif"}),
              QStringLiteral("PDF 或图片 (*.pdf *.PDF *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG "
                             "*.heic *.HEIC *.heif *.HEIF)"));
    // Without extensions there is nothing to filter by, so the result is empty rather than a label
    // with an empty pattern list.
    EXPECT_EQ(QtDesktopServices::nameFilter({}), QString());
}

TEST(QtDesktopServicesPanels, SavePanelAppendsTheSuffixAndNeverAsksAboutExistingFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile existing(folder.filePath(QStringLiteral("旧.pdf")));
    // Opened for writing just to create the file, so that the last case picks a name that is
    // already taken.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    DesktopServices::SavePanel panel;
    panel.suggestedName = QStringLiteral("季度 报告 - 副本.pdf");
    panel.message = QStringLiteral("导出包含当前更改的新 PDF。请选择未使用的文件名。");
    panel.prompt = QStringLiteral("导出");
    panel.directory = folder.path();

    struct Case {
        QString typed;  // empty: keep the suggested name
        QString answer;
    } cases[] = {
        {{}, QStringLiteral("季度 报告 - 副本.pdf")},
        {QStringLiteral("季度.v2"), QStringLiteral("季度.v2.pdf")},
        {QStringLiteral("旧.pdf"), QStringLiteral("旧.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        QtDesktopServices desktop;
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Qt's own dialog is built from widgets that the test can find and inspect; a native
            // one would offer none of them.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->windowTitle(), panel.message);
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), panel.prompt);
            EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PDF 文档 (*.pdf *.PDF)")});
            // The object name that Qt's own file dialog gives to its name field. It belongs to Qt,
            // so the null check matters if it should ever differ.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), panel.suggestedName);
            if (!c.typed.isEmpty())
                name->setText(c.typed);
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
            // The call is virtual, so QFileDialog's version still runs.
            static_cast<QDialog*>(dialog)->accept();  // as the confirm button does
        });
        // The name in the dialog counts from panel.directory, and the answer is a full path:
        // "季度.v2" comes back as that folder plus "季度.v2.pdf". A question about the existing file
        // would be a second dialog, which the driver does not answer.
        EXPECT_EQ(desktop.runSavePanel(panel),
                  std::optional<QString>(folder.filePath(c.answer)));
        EXPECT_TRUE(driver.acted());
    }
}

TEST(QtDesktopServicesPanels, OpenPanelIsSetUpForFilesOrFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    DesktopServices::OpenPanel merge;
    merge.allowedExtensions = {"pdf", "png"};
    merge.multipleSelection = true;
    merge.message = QStringLiteral("选择 PDF 或图片，合并后可拖动调整页序。");
    merge.prompt = QStringLiteral("新建合并文档");

    DesktopServices::OpenPanel folders;
    folders.chooseFiles = false;
    folders.chooseFolders = true;
    folders.createFolders = true;
    folders.prompt = QStringLiteral("导出到此处");

    struct Case {
        const char* name;
        DesktopServices::OpenPanel panel;
        QFileDialog::FileMode mode;
        // The title is the panel's message, or its prompt when there is no message, as in the
        // folder case.
        QString title;
        QStringList filters;
        bool accept;
    };
    const std::vector<Case> cases = {
        {"merge", merge, QFileDialog::ExistingFiles, merge.message,
         {QStringLiteral("PDF 或图片 (*.pdf *.PDF *.png *.PNG)")}, false},
        {"folder", folders, QFileDialog::Directory, folders.prompt, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDesktopServices desktop;
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->fileMode(), c.mode);
            EXPECT_EQ(dialog->testOption(QFileDialog::ShowDirsOnly), c.panel.chooseFolders);
            // ReadOnly is what takes away the dialog's means of creating folders, so it must be
            // the opposite of createFolders.
            EXPECT_EQ(dialog->testOption(QFileDialog::ReadOnly), !c.panel.createFolders);
            EXPECT_EQ(dialog->windowTitle(), c.title);
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), c.panel.prompt);
            // The folder case lists no filters, and then the dialog's own default is not compared
            // with anything.
            if (!c.filters.isEmpty()) {
                EXPECT_EQ(dialog->nameFilters(), c.filters);
            }
            if (c.accept) {
                // Nothing is picked in the list, so accepting answers the folder being shown,
                // which is set here to the temporary one.
                dialog->setDirectory(folder.path());
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        const std::optional<QStringList> chosen = desktop.runOpenPanel(c.panel);
        if (c.accept)
            EXPECT_EQ(chosen, std::optional<QStringList>(QStringList{folder.path()}));
        else
            EXPECT_EQ(chosen, std::nullopt);
        EXPECT_TRUE(driver.acted());
    }
}

TEST(QtDesktopServices, CopiesPlainTextToTheClipboard)
{
    QtDesktopServices desktop;
    // The line break and the bold marks must come back as they were given, which would fail if the
    // text were treated as rich text.
    desktop.copyToClipboard(QStringLiteral("第一行\n<b>第二行</b>"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\n<b>第二行</b>"));
}

// Opens the URLs handed to the desktop, as the file manager would.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler finds this slot by its name at run time, so renaming it or changing its
    // parameter breaks the link without a compile error.
    void open(const QUrl& url) { opened << url; }
};

TEST(QtDesktopServices, RevealOpensTheFolderWhenNoFileManagerAnswers)
{
    // No session bus: the containing folder is opened instead, never through a shell.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quor-test-bus");
    UrlCatcher catcher;
    // From here on QDesktopServices passes file URLs to the catcher and starts no real file
    // manager.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QtDesktopServices desktop;
    desktop.revealInFileManager(QStringLiteral("/tmp/季度 报告;$(x)/a b.pdf"));
    // The request may arrive after revealInFileManager has returned, so the event loop runs until
    // it does, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }, 5000));
    // Done before the ASSERT below, since a failure there returns at once and would leave the
    // handler pointing at a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    // The folder is expected and not the file, with its space, semicolon, dollar sign and brackets
    // unchanged.
    EXPECT_EQ(catcher.opened.first(), QUrl::fromLocalFile(QStringLiteral("/tmp/季度 报告;$(x)")));
}

TEST(QtDesktopServices, ToolkitTextsAreChineseWhenInstalled)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's translations are not installed";
    QTranslator* texts = QtDesktopServices::installToolkitTexts(*qApp);
    ASSERT_NE(texts, nullptr);
    // translate returns the source text when it finds no translation, so any other result shows
    // that Qt's Chinese texts are in use.
    EXPECT_NE(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
    // Qt's texts never replace the program's own.
    EXPECT_EQ(QCoreApplication::translate("Quor", "取消"), QStringLiteral("取消"));
    // The test owns the translator it was given. Removing and deleting it keeps the Chinese texts
    // from reaching tests that run later in the same process.
    QCoreApplication::removeTranslator(texts);
    delete texts;
}

}  // namespace
}  // namespace quor

#include "qt_desktop_services_test.moc"
