/*
 * Builds the bar over the organiser's grid and keeps it in step with the Workspace. The
 * constructor creates the controls, then follow() rewrites the texts and enabled states from the
 * selection and page count, at once and again whenever the Workspace signals a change to either. A
 * click on a page action goes through run(), which checks enabled() again before it calls the
 * Workspace. Column changes run the other way: the two column buttons only emit densityRequested,
 * and density_ changes when setDensity is called. kButtons and actions_ are both indexed by
 * Command, so their orders must match the enum.
 */
#include "ui/organizer_toolbar.h"

#include "io/paper_error.h"
#include "ui/action.h"
#include "ui/icons.h"
#include "ui/line.h"
#include "ui/theme.h"
#include "ui/theme_label.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <numeric>

namespace quor {

namespace {

// The small grid picture between the two column buttons.
class GridGlyph : public QWidget {
public:
    explicit GridGlyph(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(16, 33);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Icons::paint(p, QStringLiteral("square.grid.2x2"), rect(), Theme::subtle.color(), 13);
    }
};

// The titles are source strings, passed through localized() when the constructor creates the
// buttons; the symbols are icon names and stay untranslated.
struct Button {
    const char* title;
    const char* symbol;
};

// In the order of OrganizerToolbar::Command.
constexpr Button kButtons[] = {
    {"前移", "arrow.left"},
    {"后移", "arrow.right"},
    {"向左旋转", "rotate.left"},
    {"向右旋转", "rotate.right"},
    {"删除", "trash"},
    {"裁剪", "crop"},
    {"提取所选页", "square.and.arrow.up.on.square"},
    {"拆分", "scissors"},
    {"合并 PDF", "plus"},
};

}  // namespace

// A plain text button in the accent colour, dimmed while pressed.
class OrganizerToolbar::TextButton : public QAbstractButton {
public:
    explicit TextButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Under the Fixed size policy this hint is the button's exact size, so the width follows the
    // wording. It has to measure the font that paintEvent draws with, or the text would be cut off
    // or sit too loose.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(13));
        return QSize(qCeil(metrics.horizontalAdvance(text())) + 2, 33);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (isDown())
            p.setOpacity(0.58);
        p.setFont(Theme::font(13));
        p.setPen(Theme::accent.color());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

OrganizerToolbar::OrganizerToolbar(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setFixedHeight(height);
    setAttribute(Qt::WA_OpaquePaintEvent);  // filled whole in paintEvent
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(8);

    selected_ = new ThemeLabel(QString(), Theme::font(15, QFont::DemiBold), Theme::ink, this);
    count_ = new ThemeLabel(QString(), Theme::font(13), Theme::subtle, this);
    selectAll_ = new TextButton(this);
    connect(selectAll_, &QAbstractButton::clicked, this, [this] {
        // With every page chosen, a click clears the selection instead. follow() picks the wording
        // by the same test, so the two must change together. Without the count check an empty
        // document would land here, since 0 >= 0 holds.
        if (s_.count() > 0 && int(s_.selected().size()) >= s_.count()) {
            s_.setSelected({});
            return;
        }
        std::set<int> all;
        for (int i = 0; i < s_.count(); ++i)
            all.insert(i);
        s_.setSelected(all);
    });
    row->addWidget(selected_);
    row->addWidget(count_);
    row->addWidget(new Line(true, 18, 7, this));
    row->addWidget(selectAll_);
    row->addStretch(1);

    auto* actionRow = new QHBoxLayout();
    actionRow->setSpacing(3);
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const auto command = Command(i);
        auto* button = new Action(localized(kButtons[i].title), QString::fromLatin1(kButtons[i].symbol),
                                  Action::Options{.label = true}, [this, command] { run(command); },
                                  this);
        actions_.push_back(button);
        // Sets extract, split and merge apart from the actions before them.
        if (command == Command::extract)
            actionRow->addWidget(new Line(true, 18, 10, this));
        actionRow->addWidget(button);
    }
    row->addLayout(actionRow);
    row->addStretch(1);

    // Minus shrinks the thumbnails by asking for one column more, plus enlarges them by asking for
    // one less: at density_ 4 they emit 5 and 3. While the density is within its limits,
    // setDensity disables the button that would step past the end.
    fewer_ = new Action(localized("缩小缩略图"), QStringLiteral("minus"), Action::Options{.size = 12},
                        [this] { emit densityRequested(density_ + 1); }, this);
    more_ = new Action(localized("放大缩略图"), QStringLiteral("plus"), Action::Options{.size = 12},
                       [this] { emit densityRequested(density_ - 1); }, this);
    row->addWidget(fewer_);
    row->addWidget(new GridGlyph(this));
    row->addWidget(more_);

    connect(&s, &Workspace::selectedChanged, this, &OrganizerToolbar::follow);
    connect(&s, &Workspace::pagesChanged, this, &OrganizerToolbar::follow);
    connect(&Appearance::shared(), &Appearance::darkChanged, this, [this] { update(); });
    follow();
}

// Moving depends only on the ends of the selection: {0, 4} of 6 pages cannot go earlier, because
// page 0 has no room, but can go later. Removal must leave a page behind, so 2 of 3 passes and 3
// of 3 does not.
bool OrganizerToolbar::enabled(Command command, const std::set<int>& selected, int count)
{
    const bool any = !selected.empty();
    switch (command) {
    case Command::earlier:
        return any && !selected.contains(0);
    case Command::later:
        return any && !selected.contains(count - 1);
    case Command::remove:
        return any && int(selected.size()) < count;
    case Command::rotateLeft:
    case Command::rotateRight:
    case Command::crop:
    case Command::extract:
        return any;
    case Command::split:
    case Command::merge:
        return true;
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // about a Command that is not handled.
    return false;
}

// The comparisons are strict: at exactly 1320 the first five still show symbols only. At 1200
// extract has its title and those five do not.
bool OrganizerToolbar::titled(Command command, int width)
{
    switch (command) {
    case Command::earlier:
    case Command::later:
    case Command::rotateLeft:
    case Command::rotateRight:
    case Command::remove:
        return width > titledWidth;
    case Command::extract:
        return width > extractTitledWidth;
    case Command::crop:
    case Command::split:
    case Command::merge:
        return true;
    }
    return true;
}

void OrganizerToolbar::run(Command command)
{
    const std::set<int>& selected = s_.selected();
    // Has to come first: the move cases dereference begin() and rbegin(), which needs a selection
    // that is not empty.
    if (!enabled(command, selected, s_.count()))
        return;
    switch (command) {
    case Command::earlier:
        s_.move(*selected.begin() - 1);
        break;
    case Command::later:
        // For an unbroken block this is its first index plus one: {2, 3} gives 3 + 2 - 2 = 3. With
        // gaps the last page decides: {1, 4} gives 4 + 2 - 2 = 4.
        s_.move(*selected.rbegin() + 2 - int(selected.size()));
        break;
    case Command::rotateLeft:
        s_.rotate(-90);
        break;
    case Command::rotateRight:
        s_.rotate(90);
        break;
    case Command::remove:
        s_.deletePages();
        break;
    case Command::crop:
        s_.setDocumentTool(DocumentTool::crop());
        break;
    case Command::extract:
        s_.savePanel(true);
        break;
    case Command::split:
        s_.setDocumentTool(DocumentTool::batch(BatchFormat::split));
        break;
    case Command::merge:
        s_.pickFile(true, s_.isSample() && !s_.dirty());
        break;
    }
}

void OrganizerToolbar::setAvailableWidth(int width)
{
    // width_ starts at 0 and the buttons are created with titles, so the first nonzero width
    // settles which ones keep them.
    if (width_ == width)
        return;
    width_ = width;
    for (size_t i = 0; i < actions_.size(); ++i)
        actions_[i]->setLabel(titled(Command(i), width));
}

// Emits nothing, so it can be called in answer to densityRequested without starting a loop.
void OrganizerToolbar::setDensity(int density)
{
    density_ = density;
    fewer_->setEnabled(density < maxDensity);
    more_->setEnabled(density >= minDensity + 1);
}

QAbstractButton* OrganizerToolbar::selectAll() const
{
    return selectAll_;
}

QString OrganizerToolbar::selectedText() const
{
    return selected_->text();
}

QString OrganizerToolbar::countText() const
{
    return count_->text();
}

void OrganizerToolbar::follow()
{
    const std::set<int>& selected = s_.selected();
    const int count = s_.count();
    selected_->setText(localized("已选 ") + QString::number(selected.size()) + localized(" 页"));
    count_->setText(localized("共 ") + QString::number(count) + localized(" 页"));
    const bool all = count > 0 && int(selected.size()) >= count;
    selectAll_->setText(all ? localized("取消全选") : localized("全选"));
    // The wording decides the button's hint, so the row has to be laid out again.
    selectAll_->updateGeometry();
    for (size_t i = 0; i < actions_.size(); ++i)
        actions_[i]->setEnabled(enabled(Command(i), selected, count));
}

void OrganizerToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.color());
}

}  // namespace quor
