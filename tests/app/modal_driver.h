// Answers the next modal dialog as a person would: once a modal widget is up, the given action
// runs on it (clicks, keys). A dialog that is still up a few seconds later fails the test and
// is closed, so a wrong answer never hangs the test program.
// Threading: the test's (UI) thread; the action runs inside the dialog's event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quor::testing {

class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action))
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
        poll_.start();
    }

    bool acted() const { return acted_; }

private:
    void step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!acted_) {
            acted_ = true;
            seen_ = modal;
            action_(modal);
            return;
        }
        if (modal == seen_ && ++waited_ > 300) {
            ADD_FAILURE() << "the dialog stayed up after it was answered";
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            poll_.stop();
        }
    }

    std::function<void(QWidget*)> action_;
    QTimer poll_;
    QPointer<QWidget> seen_;
    bool acted_ = false;
    int waited_ = 0;
};

}  // namespace quor::testing
