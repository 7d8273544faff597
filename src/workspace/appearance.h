// Appearance: the process-wide choice between the dark and the light appearance. The
// Workspace's appearance command sets it; the application follows darkChanged (palette,
// window) and every themed colour resolves against dark() when it is painted.
// Starts dark, matching a new Workspace. Ownership: one instance for the process, made on
// first use. Threading: UI thread only. Nothing throws.
#pragma once

#include <QObject>

namespace quor {

class Appearance : public QObject {
    Q_OBJECT

public:
    static Appearance& shared();

    bool dark() const { return dark_; }
    // Emits darkChanged only when the value changes.
    void setDark(bool dark);

signals:
    void darkChanged(bool dark);

private:
    Appearance() = default;
    bool dark_ = true;
};

}  // namespace quor
