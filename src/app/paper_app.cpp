#include "app/paper_app.h"

#include "app/about_box.h"
#include "app/font_warm_up.h"
#include "app/launch_arguments.h"
#include "app/main_menu.h"
#include "app/paper_window.h"
#include "app/qt_desktop_services.h"
#include "app/single_instance.h"
#include "app/window_size.h"
#include "engine/fontconfig_loading.h"
#include "ui/batch_job.h"
#include "ui/theme.h"
#include "ui/workspace_view.h"
#include "workspace/appearance.h"
#include "workspace/example_search.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

namespace quor {

namespace {

// Started before the application object, so that the sample's text is read while the
// application connects to the display: when Quor starts without a file, the window opens on
// the sample.
void startExampleSearch(int argc)
{
    if (argc > 1)
        return;
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    ExampleSearch::start(WorkspaceResources::sampleBeside(executable));
}

QApplication* makeApplication(int& argc, char** argv)
{
    startExampleSearch(argc);
    auto* app = new QApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quor"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    QApplication::setDesktopFileName(QStringLiteral("quor"));
    return app;
}

// The look every widget starts from: Qt's own style, the interface font, the Theme palette.
void applyLook(bool dark)
{
    if (QApplication::style()->name() != QStringLiteral("fusion")) {
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(style);
    }
    QApplication::setFont(Theme::font(13));
    QApplication::setPalette(Theme::palette(dark));
}

}  // namespace

PaperApp::PaperApp(int& argc, char** argv)
    // fontconfig's configuration (which Qt's font database reads first) is read on a thread of
    // its own while the application object connects to the display.
    : fontconfig_(std::make_unique<FontconfigLoading>()),
      application_(makeApplication(argc, argv)),
      ownDesktop_(std::make_unique<QtDesktopServices>()),
      desktop_(*ownDesktop_)
{
}

PaperApp::PaperApp(DesktopServices& desktop) : desktop_(desktop) {}

PaperApp::~PaperApp()
{
    fonts_.reset();
    delete window_;
    s_.reset();
}

int PaperApp::run()
{
    const QStringList files = localPathsFromArguments(QApplication::arguments().mid(1));
    instance_ = std::make_unique<SingleInstance>();
    if (instance_->handOver(files))
        return 0;
    // Another instance may have started between the two steps: it takes the files then.
    if (!instance_->listen() && instance_->handOver(files))
        return 0;
    // The interface font loads on its own thread while the document is read.
    fonts_ = std::make_unique<FontWarmUp>();
    QtDesktopServices::installToolkitTexts(*application_);
    connect(instance_.get(), &SingleInstance::filesReceived, this, &PaperApp::openFiles);

    // The look first, so the menu bar and the window are made in it once.
    applyLook(Appearance::shared().dark());
    openFiles(files);
    willFinishLaunching();
    const QScreen* screen = QGuiApplication::primaryScreen();
    didFinishLaunching(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    return QApplication::exec();
}

void PaperApp::willFinishLaunching()
{
    StandardActions actions;
    actions.about = [this] { showAboutBox(window_); };
    actions.hide = [this] {
        if (window_)
            window_->showMinimized();
    };
    actions.quit = [this] { quit(); };
    actions.close = [this] {
        if (window_)
            window_->close();
    };
    actions.minimise = actions.hide;
    actions.zoom = [this] {
        if (!window_)
            return;
        if (window_->isMaximized())
            window_->showNormal();
        else
            window_->showMaximized();
    };
    menuBar_ = buildMenuBar([this](MenuCommand command) { dispatchCommand(command); }, actions);
}

void PaperApp::didFinishLaunching(std::optional<QRect> available)
{
    // 1. The workspace, around the pending file when it can be read.
    if (pending_) {
        try {
            s_ = std::make_unique<Workspace>(desktop_, Workspace::read(*pending_), *pending_);
            pending_.reset();
        } catch (const std::exception&) {
            s_.reset();
        }
    }
    if (!s_)
        s_ = std::make_unique<Workspace>(desktop_);

    // 2-7. The window, its look, its content, centred on the screen.
    Appearance::shared().setDark(s_->dark());
    applyLook(s_->dark());
    connect(&Appearance::shared(), &Appearance::darkChanged, this,
            [](bool dark) { QApplication::setPalette(Theme::palette(dark)); });

    window_ = new PaperWindow;
    window_->setWindowIcon(QIcon(WorkspaceResources::directory() + QStringLiteral("/Quor.svg")));
    window_->shouldClose = [this] { return windowShouldClose(); };
    window_->willClose = [this] { windowWillClose(); };
    if (ownDesktop_)
        ownDesktop_->setWindow(window_);
    if (menuBar_)
        window_->setMenuBar(menuBar_);
    // The view gets the window's size less the menu bar's; knowing it before the view is made
    // lets the first page be drawn while the rest of the window is made and shown.
    const QSize size = initialWindowSize(available);
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    const QSize viewSize(size.width(), size.height() - menuHeight);
    view_ = new WorkspaceView(*s_, window_, viewSize);
    // The thread that loaded the interface font is done by now (the view has measured text).
    if (fonts_)
        fonts_->finish();
    window_->setCentralWidget(view_);
    window_->resize(size);
    view_->resize(viewSize);
    view_->prepareFirstFrame();
    if (available)
        window_->move(available->center() - QPoint(size.width() / 2, size.height() / 2));

    // 9. Shown and brought to the front.
    window_->show();
    window_->raise();
    window_->activateWindow();

    // 8. A file that could not be opened at launch is opened again, to show why.
    if (pending_) {
        const QString path = *pending_;
        QTimer::singleShot(0, this, [this, path] {
            if (s_)
                s_->open(path);
        });
    }
}

void PaperApp::openFiles(const QStringList& paths)
{
    if (!s_ || !window_) {
        if (!paths.isEmpty())
            pending_ = paths.first();
        return;
    }
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    if (!paths.isEmpty())
        s_->open(paths.first());
}

bool PaperApp::windowShouldClose()
{
    if (closing_ || !s_)
        return true;
    return mayStopExports() && s_->mayLeave();
}

bool PaperApp::mayStopExports()
{
    if (!BatchJob::anyRunning())
        return true;
    DesktopServices::Alert question;
    question.messageText = tr("导出尚未完成，要停止导出并退出吗？");
    question.informativeText = tr("停止后，未完成的导出不会留下任何文件。");
    question.buttons = {tr("停止并退出"), tr("继续导出")};
    question.escapeButton = 1;
    question.destructiveButton = 0;
    return desktop_.runAlert(question) == 1000;
}

void PaperApp::windowWillClose()
{
    closing_ = true;
    terminate();
}

bool PaperApp::shouldTerminate()
{
    if (closing_ || !window_ || !window_->isVisible() || !s_)
        return true;
    return mayStopExports() && s_->mayLeave();
}

void PaperApp::quit()
{
    if (!shouldTerminate())
        return;
    closing_ = true;
    if (window_ && window_->isVisible())
        window_->close();
    terminate();
}

void PaperApp::terminate()
{
    // Exports still running stop and remove their staging folders before the program ends.
    BatchJob::cancelAllAndWait();
    terminated_ = true;
    if (application_)
        QTimer::singleShot(0, application_.get(), &QApplication::quit);
}

void PaperApp::dispatchCommand(MenuCommand command)
{
    if (!s_)
        return;
    Workspace& s = *s_;
    using C = MenuCommand;
    switch (command) {
    case C::open: s.pickFile(false, false); break;
    case C::openSample: s.open(Workspace::sample()); break;
    case C::exportCopy: s.savePanel(false); break;
    case C::undo: s.undo(); break;
    case C::redo: s.redo(); break;
    case C::search: s.beginSearch(); break;
    case C::zoomIn: s.zoomBy(Workspace::zoomInStep); break;
    case C::zoomOut: s.zoomBy(Workspace::zoomOutStep); break;
    case C::fitPage: s.setZoom(std::nullopt); break;
    case C::previousPage: s.go(s.pageIndex() - 1); break;
    case C::nextPage: s.go(s.pageIndex() + 1); break;
    case C::sidebar: s.toggleSidebar(); break;
    case C::findNext: s.selectHit(s.find().hitIndex() + 1); break;
    case C::findPrevious: s.selectHit(s.find().hitIndex() - 1); break;
    case C::exportReview: s.reviewAnnotations(); break;
    case C::combine: s.pickFile(true, true); break;
    case C::crop: s.setDocumentTool(DocumentTool::crop()); break;
    case C::readMode:
    case C::annotateMode:
    case C::organizeMode:
    case C::signMode:
        s.switchMode(kAllModes[size_t(int(command) - int(C::readMode))]);
        break;
    case C::split: s.setDocumentTool(DocumentTool::batch(BatchFormat::split)); break;
    case C::exportImages: s.setDocumentTool(DocumentTool::batch(BatchFormat::png)); break;
    case C::extractText: s.setDocumentTool(DocumentTool::batch(BatchFormat::text)); break;
    case C::append: s.pickFile(true, false); break;
    case C::searchable: s.setDocumentTool(DocumentTool::batch(BatchFormat::searchable)); break;
    case C::compress: s.setDocumentTool(DocumentTool::batch(BatchFormat::compress)); break;
    }
}

}  // namespace quor
