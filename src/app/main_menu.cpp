/*
 * Builds the menu bar and routes its items along three paths. Document commands go through one
 * dispatch function as a MenuCommand, application and window items call the functions in
 * StandardActions, and the clipboard items call a slot by name on whichever widget has the focus
 * when they are chosen. Small helpers create the items, so shortcuts and connections are set up
 * alike.
 */
#include "app/main_menu.h"

#include "io/paper_error.h"
#include "workspace/mode.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>

namespace quor {

namespace {

QAction* item(QMenu* menu, const char* title, const QList<QKeySequence>& keys = {})
{
    QAction* action = menu->addAction(localized(title));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// Adds an item that reports a command. The command is also stored as an int in the action's data,
// so the action can be matched to its command later. The lambda holds its own copy of dispatch,
// which therefore need not outlive the building of the menu.
QAction* tagged(QMenu* menu, const char* title, MenuCommand command,
                const std::function<void(MenuCommand)>& dispatch,
                const QList<QKeySequence>& keys = {})
{
    QAction* action = item(menu, title, keys);
    action->setData(int(command));
    QObject::connect(action, &QAction::triggered, menu, [dispatch, command] { dispatch(command); });
    return action;
}

QAction* standard(QMenu* menu, const char* title, const std::function<void()>& run,
                  const QList<QKeySequence>& keys = {})
{
    QAction* action = item(menu, title, keys);
    QObject::connect(action, &QAction::triggered, menu, [run] {
        // Calling an empty std::function would throw, so an item whose function was not supplied
        // stays in the menu and does nothing.
        if (run)
            run();
    });
    return action;
}

// The lambda keeps only the pointer to the slot name, so the name must be a string literal or live
// as long as the menu.
QAction* edit(QMenu* menu, const char* title, const char* slot, QKeySequence::StandardKey key)
{
    QAction* action = item(menu, title, {QKeySequence(key)});
    QObject::connect(action, &QAction::triggered, menu, [slot] { sendToFocusWidget(slot); });
    return action;
}

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text));
}

}  // namespace

// Returns false when no widget has the focus or the focused one has no such method without
// parameters.
bool sendToFocusWidget(const char* action)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // indexOfMethod compares whole signatures, so "copy" is looked up as "copy()". Checking first
    // avoids the warning invokeMethod prints for an unknown method.
    const QByteArray signature = QByteArray(action) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(focus, action);
}

// The menus belong to the bar and the bar to the parent; with a null parent the caller owns the
// bar.
QMenuBar* buildMenuBar(const std::function<void(MenuCommand)>& dispatch,
                       const StandardActions& actions, QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    using C = MenuCommand;

    QMenu* app = bar->addMenu(localized("Quor"));
    standard(app, "关于 Quor", actions.about);
    app->addSeparator();
    standard(app, "隐藏 Quor", actions.hide, {keys("Ctrl+H")});
    standard(app, "退出 Quor", actions.quit, {keys("Ctrl+Q")});

    QMenu* file = bar->addMenu(localized("文件"));
    tagged(file, "打开 PDF…", C::open, dispatch, {keys("Ctrl+O")});
    tagged(file, "打开示例文档", C::openSample, dispatch);
    tagged(file, "合并文件或图片转 PDF…", C::combine, dispatch, {keys("Shift+Ctrl+M")});
    tagged(file, "追加 PDF 或图片…", C::append, dispatch);
    file->addSeparator();
    tagged(file, "裁剪页面…", C::crop, dispatch, {keys("Shift+Ctrl+K")});
    tagged(file, "拆分 PDF…", C::split, dispatch);
    tagged(file, "导出图片…", C::exportImages, dispatch);
    tagged(file, "提取文字…", C::extractText, dispatch);
    tagged(file, "扫描件转可搜索 PDF（OCR）", C::searchable, dispatch);
    tagged(file, "压缩扫描件", C::compress, dispatch);
    file->addSeparator();
    tagged(file, "导出副本…", C::exportCopy, dispatch, {keys("Ctrl+S")});
    tagged(file, "导出本次批注页…", C::exportReview, dispatch, {keys("Shift+Ctrl+E")});
    file->addSeparator();
    standard(file, "关闭窗口", actions.close, {keys("Ctrl+W")});

    QMenu* editMenu = bar->addMenu(localized("编辑"));
    tagged(editMenu, "撤销", C::undo, dispatch, {keys("Ctrl+Z")});
    tagged(editMenu, "重做", C::redo, dispatch, {keys("Shift+Ctrl+Z")});
    editMenu->addSeparator();
    edit(editMenu, "剪切", "cut", QKeySequence::Cut);
    edit(editMenu, "复制", "copy", QKeySequence::Copy);
    edit(editMenu, "粘贴", "paste", QKeySequence::Paste);
    edit(editMenu, "全选", "selectAll", QKeySequence::SelectAll);
    editMenu->addSeparator();
    tagged(editMenu, "搜索文档", C::search, dispatch, {keys("Ctrl+F")});
    tagged(editMenu, "查找下一个", C::findNext, dispatch, {keys("Ctrl+G")});
    tagged(editMenu, "查找上一个", C::findPrevious, dispatch, {keys("Shift+Ctrl+G")});

    QMenu* view = bar->addMenu(localized("显示"));
    int position = 0;
    for (Mode mode : kAllModes) {
        ++position;
        QAction* action = view->addAction(title(mode));
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(position)));
        action->setShortcutContext(Qt::WindowShortcut);
        // The mode commands must be consecutive from readMode, in the order of kAllModes. The
        // third mode, for example, gets Ctrl+3 and readMode + 2. A tenth mode would have no single
        // digit key left.
        const auto command = MenuCommand(int(C::readMode) + position - 1);
        action->setData(int(command));
        QObject::connect(action, &QAction::triggered, view, [dispatch, command] { dispatch(command); });
    }
    view->addSeparator();
    tagged(view, "侧边栏", C::sidebar, dispatch, {keys("Meta+Ctrl+S")});
    // Ctrl+= is the design's key; Ctrl++ is where many keyboards put it as well.
    tagged(view, "放大", C::zoomIn, dispatch, {keys("Ctrl+="), keys("Ctrl++")});
    tagged(view, "缩小", C::zoomOut, dispatch, {keys("Ctrl+-")});
    tagged(view, "适合整页", C::fitPage, dispatch, {keys("Ctrl+0")});
    tagged(view, "上一页", C::previousPage, dispatch, {keys("Ctrl+[")});
    tagged(view, "下一页", C::nextPage, dispatch, {keys("Ctrl+]")});

    QMenu* window = bar->addMenu(localized("窗口"));
    standard(window, "最小化", actions.minimise, {keys("Ctrl+M")});
    standard(window, "缩放", actions.zoom);
    return bar;
}

}  // namespace quor
