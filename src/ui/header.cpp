/*
 * Lays out and paints the window's top bar: a left group, centred mode tabs and a right group.
 * Clicks call the workspace or open a menu, and the controls do not change their own look; the
 * workspace's signals come back to the follow methods and small handlers, which read the state
 * again and apply it. The width decides a compact form, which affects the tabs, the logo, the
 * spacing and the line beside the undo buttons, so a resize refreshes those as well.
 */
#include "ui/header.h"

#include "ui/action.h"
#include "ui/header_menus.h"
#include "ui/header_tabs.h"
#include "ui/line.h"
#include "ui/menu_style.h"
#include "ui/theme.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>

namespace quor {

namespace {

constexpr int kLogo = 19;

// The logo picture, read once per process from the resources folder; null when the folder has
// no readable "Quor.svg".
QSvgRenderer* mark()
{
    // The static runs its initialiser once, so a failed load is remembered as null and not tried
    // again. A loaded renderer is kept until the process ends.
    static QSvgRenderer* const renderer = [] {
        auto* loaded = new QSvgRenderer(
            QDir(WorkspaceResources::directory()).filePath(QStringLiteral("Quor.svg")));
        if (loaded->isValid())
            return loaded;
        delete loaded;
        return static_cast<QSvgRenderer*>(nullptr);
    }();
    return renderer;
}

// The logo: the picture scaled to fill a 19-point square (cropped to it, keeping its shape);
// an empty square without the picture.
class LogoMark : public QWidget {
public:
    explicit LogoMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kLogo, kLogo);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QSvgRenderer* picture = mark();
        if (!picture)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(rect());
        QSizeF size = picture->viewBoxF().size();
        if (size.isEmpty())
            size = QSizeF(picture->defaultSize());
        if (size.isEmpty())
            return;
        // Expanding makes the shorter side fit and lets the longer one overflow evenly: a 200 x
        // 100 view box becomes 38 x 19, drawn from x = -9.5, and the clip cuts both ends.
        size.scale(QSizeF(width(), height()), Qt::KeepAspectRatioByExpanding);
        picture->render(&p, QRectF(QPointF((width() - size.width()) / 2,
                                           (height() - size.height()) / 2),
                                   size));
    }
};

}  // namespace

// The controls are built before the connections and the first update, since the handlers use them
// without a null check.
Header::Header(Workspace& s, QWidget* parent)
    : QWidget(parent), s_(s), left_(new QWidget(this)), tabs_(new ModeTabs(s, this)),
      right_(new QWidget(this))
{
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);  // filled whole in paintEvent
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buildLeft();
    buildRight();

    connect(&s, &Workspace::modeChanged, this, &Header::followMode);
    connect(&s, &Workspace::sessionChanged, this,
            [this] { fileButton_->setFilename(s_.filename()); });
    connect(&s, &Workspace::dirtyChanged, this, [this] { fileButton_->setDirty(s_.dirty()); });
    connect(&s, &Workspace::canUndoChanged, this, &Header::followHistory);
    connect(&s, &Workspace::canRedoChanged, this, &Header::followHistory);
    connect(&s, &Workspace::darkChanged, this, &Header::followAppearance);
    connect(&s, &Workspace::inspectorChanged, this,
            [this] { inspector_->setActive(s_.inspector()); });
    connect(&s.find(), &FindSession::showFindChanged, this,
            [this] { search_->setActive(s_.find().showFind()); });
    // Every colour resolves when painted; a new appearance only needs a repaint.
    connect(&Appearance::shared(), &Appearance::darkChanged, this, [this] { update(); });

    // Signals report only later changes, so the present state is read once here.
    fileButton_->setFilename(s.filename());
    fileButton_->setDirty(s.dirty());
    inspector_->setActive(s.inspector());
    search_->setActive(s.find().showFind());
    followAppearance();
    followMode();
    followHistory();
    followWidth();
}

void Header::buildLeft()
{
    auto* row = new QHBoxLayout(left_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);

    // Room for the window's own controls at the top left.
    auto* windowControls = new QWidget(left_);
    windowControls->setFixedSize(88, 1);
    row->addWidget(windowControls, 0, Qt::AlignVCenter);

    sidebarToggle_ = new Action(QStringLiteral("切换侧栏"), QStringLiteral("sidebar.left"),
                                Action::Options{.size = 17}, [this] { s_.toggleSidebar(); }, left_);
    open_ = new Action(QStringLiteral("打开 PDF（⌘O）"), QStringLiteral("folder"),
                       Action::Options{.size = 17}, [this] { s_.pickFile(false, false); }, left_);
    logoLine_ = new Line(true, 18, 8, left_);
    logo_ = new LogoMark(left_);
    fileButton_ = new FileMenuButton(left_);
    fileMenu_ = new FileMenu(s_, this);
    // Opens on mouse down, not on release. The down state is dropped first so that the button is
    // not left looking held while its menu is open.
    connect(fileButton_, &QAbstractButton::pressed, this, [this] {
        fileButton_->setDown(false);
        popUpMenu(*fileMenu_, *fileButton_);
    });

    row->addWidget(sidebarToggle_, 0, Qt::AlignVCenter);
    row->addWidget(open_, 0, Qt::AlignVCenter);
    row->addWidget(logoLine_, 0, Qt::AlignVCenter);
    row->addWidget(logo_, 0, Qt::AlignVCenter);
    row->addWidget(fileButton_, 0, Qt::AlignVCenter);
    // Takes up the spare width, keeping the controls packed to the left.
    auto* rest = new QWidget(left_);
    rest->setMinimumWidth(10);
    rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(rest, 1);
}

void Header::buildRight()
{
    rightRow_ = new QHBoxLayout(right_);
    rightRow_->setContentsMargins(0, 0, 20, 0);

    auto* push = new QWidget(right_);
    push->setMinimumWidth(3);
    push->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rightRow_->addWidget(push, 1);

    undo_ = new Action(QStringLiteral("撤销（⌘Z）"), QStringLiteral("arrow.uturn.backward"),
                       [this] { s_.undo(); }, right_);
    redo_ = new Action(QStringLiteral("重做（⇧⌘Z）"), QStringLiteral("arrow.uturn.forward"),
                       [this] { s_.redo(); }, right_);
    undoLine_ = new Line(true, 18, 5, right_);
    // The title and symbol here are provisional; the constructor's call to followAppearance() sets
    // the pair that fits the current appearance.
    appearance_ = new Action(QStringLiteral("切换到浅色"), QStringLiteral("sun.max"),
                             Action::Options{.size = 16}, [this] { s_.switchAppearance(); },
                             right_);
    search_ = new Action(QStringLiteral("搜索文档（⌘F）"), QStringLiteral("magnifyingglass"),
                         Action::Options{.size = 16},
                         [this] {
                             // The state is read at the click, not from the button. The button's
                             // active look follows from showFindChanged, so it stays right when
                             // search is opened or closed in another way.
                             if (s_.find().showFind())
                                 s_.endSearch();
                             else
                                 s_.beginSearch();
                         },
                         right_);
    inspector_ = new Action(QStringLiteral("显示或隐藏右栏"), QStringLiteral("sidebar.right"),
                            Action::Options{.size = 16},
                            [this] { s_.setInspector(!s_.inspector()); }, right_);
    exportButton_ = new ExportMenuButton(right_);
    exportMenu_ = new ExportMenu(s_, this);
    connect(exportButton_, &QAbstractButton::pressed, this, [this] {
        exportButton_->setDown(false);
        popUpMenu(*exportMenu_, *exportButton_);
    });

    for (QWidget* control : {static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_),
                             static_cast<QWidget*>(undoLine_), static_cast<QWidget*>(appearance_),
                             static_cast<QWidget*>(search_), static_cast<QWidget*>(inspector_)})
        rightRow_->addWidget(control, 0, Qt::AlignVCenter);
    rightRow_->addSpacing(6);
    rightRow_->addWidget(exportButton_, 0, Qt::AlignVCenter);
}

int Header::rightSpacing() const
{
    return rightRow_->spacing();
}

QSize Header::sizeHint() const
{
    return QSize(1400, kHeight);
}

// Places the three parts by hand, with the tabs centred on the whole bar whatever the groups hold.
// With a width of 1001 and tabs of 400, the left part is 300 and the right part takes the
// remaining 301. If the tabs are wider than the bar, both sides shrink to 0.
void Header::followWidth()
{
    const int w = width();
    compact_ = isCompact(w);
    const int tabWidth = tabRowWidth(compact_);
    const int side = qMax(0, (w - tabWidth) / 2);
    left_->setGeometry(0, 0, side, kHeight);
    tabs_->setCompact(compact_);
    tabs_->setGeometry(side, (kHeight - ModeTabs::kHeight) / 2, tabWidth, ModeTabs::kHeight);
    right_->setGeometry(side + tabWidth, 0, qMax(0, w - side - tabWidth), kHeight);

    logoLine_->setVisible(!compact_);
    logo_->setVisible(!compact_);
    rightRow_->setSpacing(compact_ ? 2 : 7);
    // compact_ also decides whether the line beside undo and redo shows, so that is settled again
    // here.
    followHistory();
}

void Header::followMode()
{
    const Mode mode = s_.mode();
    sidebarToggle_->setVisible(mode != Mode::organize);
    inspector_->setVisible(mode == Mode::annotate || mode == Mode::sign);
}

// Both buttons appear as soon as either can act, the other one disabled, so the row does not shift
// when only one direction becomes possible.
void Header::followHistory()
{
    const bool history = s_.canUndo() || s_.canRedo();
    undo_->setVisible(history);
    redo_->setVisible(history);
    undo_->setEnabled(s_.canUndo());
    redo_->setEnabled(s_.canRedo());
    undoLine_->setVisible(history && !compact_);
}

// The button names the appearance it switches to, so in the dark it offers light.
void Header::followAppearance()
{
    if (s_.dark()) {
        appearance_->setTitle(QStringLiteral("切换到浅色"));
        appearance_->setSymbol(QStringLiteral("sun.max"));
    } else {
        appearance_->setTitle(QStringLiteral("切换到深色"));
        appearance_->setSymbol(QStringLiteral("moon"));
    }
}

// The three parts are in no layout of the bar's own, so nothing else would move them when the
// width changes.
void Header::resizeEvent(QResizeEvent*)
{
    followWidth();
}

void Header::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Has to cover the whole bar: with WA_OpaquePaintEvent Qt erases nothing beforehand, and a
    // part left out could show old pixels.
    p.fillRect(rect(), Theme::frame.color());
}

}  // namespace quor
