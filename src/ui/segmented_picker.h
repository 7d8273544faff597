// SegmentedPicker: a row of mutually exclusive choices on a track, such as the batch export's
// page scope. Each segment is a Press button, active when it is the current choice; clicking
// one emits chosen(value). The owner writes the choice back with setCurrent.
// Sizes in points: 30 high, segments as wide as their titles plus 12 on each side.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace quor {

class PressButton;

class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString title;
        int value;
    };

    explicit SegmentedPicker(QWidget* parent = nullptr);

    // Replaces the segments (titles already localised).
    void setItems(const std::vector<Item>& items);
    const std::vector<Item>& items() const { return items_; }
    int current() const { return current_; }
    void setCurrent(int value);
    // The segment button of a value, or nullptr.
    PressButton* button(int value) const;

signals:
    void chosen(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Item> items_;
    std::vector<PressButton*> buttons_;
    int current_ = -1;
};

}  // namespace quor
