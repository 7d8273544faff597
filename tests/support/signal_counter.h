// Counts how often a signal fires (the tests do not link Qt's test module).
#pragma once

#include <QObject>

namespace quor::testing {

class SignalCounter {
public:
    template <typename Sender, typename Signal>
    SignalCounter(const Sender* sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; }))
    {
    }
    ~SignalCounter() { QObject::disconnect(connection_); }
    SignalCounter(const SignalCounter&) = delete;
    SignalCounter& operator=(const SignalCounter&) = delete;

    int count() const { return count_; }
    // The count since the last take, which starts a new count.
    int take()
    {
        const int n = count_;
        count_ = 0;
        return n;
    }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

}  // namespace quor::testing
