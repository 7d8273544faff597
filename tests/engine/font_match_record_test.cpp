// The record of fontconfig's answers: kept answers are used only while everything they depend
// on is as it was when they were written.
#include "engine/detail/recorded_matches.h"
#include "engine/fontconfig_loading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utime.h>

namespace quor::detail {
namespace {

// Sets an environment variable for the scope, putting the old value back after.
class ScopedVariable {
public:
    // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for one set to nothing. The old value is read before
    // the new one is put.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    // Runs on every way out of the scope, also when a failed ASSERT returns early, so no later
    // test sees the changed value.
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers here
    // pass string literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

class FontMatchRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Comes before the environment is changed, because changing it while another thread reads
        // it is a race, and the configuration can be read on a thread of its own.
        FontconfigLoading::waitForConfiguration();
        // The user's configuration places are looked for under a folder of the test's own.
        config_ = std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
        font_ = dir_.filePath("face.otf");
        // The record only looks at the answered file's state, not into it.
        QFile face(font_);
        ASSERT_TRUE(face.open(QIODevice::WriteOnly));
        face.write("OTTO");
        // Nothing here creates cache/quor, so the first write succeeds only if writeMatchRecord
        // makes the folders.
        record_ = dir_.filePath("cache/quor/fontconfig-matches");
    }

    // Two names answered by the same file with different indices. The malformed-record test relies
    // on the index 2, which it finds in the text as a field between tabs.
    std::map<QString, RecordedMatch> answers() const
    {
        return {{QStringLiteral("PingFangSC-Regular"), {font_.toStdString(), 2}},
                {QStringLiteral("Helvetica"), {font_.toStdString(), 0}}};
    }

    // Declared before config_ and so destroyed after it: the variable is put back before the
    // folder it points to is deleted.
    QTemporaryDir dir_;
    std::unique_ptr<ScopedVariable> config_;
    QString font_;
    QString record_;
};

TEST_F(FontMatchRecordTest, AnswersReadBackWhileNothingChanged)
{
    ASSERT_TRUE(writeMatchRecord(record_, answers()));
    const auto read = readMatchRecord(record_);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at(QStringLiteral("PingFangSC-Regular")).file, font_.toStdString());
    EXPECT_EQ(read->at(QStringLiteral("PingFangSC-Regular")).index, 2u);
    EXPECT_EQ(read->at(QStringLiteral("Helvetica")).index, 0u);
    // Written again over itself (a later answer added), the record still holds.
    auto more = answers();
    more[QStringLiteral("sans-serif")] = {font_.toStdString(), 1};
    ASSERT_TRUE(writeMatchRecord(record_, more));
    // A record that is refused counts as an empty map here, so the test fails with 0 against 3
    // instead of throwing.
    EXPECT_EQ(readMatchRecord(record_).value_or(std::map<QString, RecordedMatch>{}).size(), 3u);
}

TEST_F(FontMatchRecordTest, AnyChangeOfWhatAnswersDependOnVoidsTheRecord)
{
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The same folder SetUp puts in XDG_CONFIG_HOME, so what the changes create there is where a
    // user's configuration is looked for.
    const QString config = dir_.filePath("config");
    const Change changes[] = {
        {"the user's configuration folder appears", [&] { QDir().mkpath(config + "/fontconfig"); }},
        {"a user configuration file appears",
         [&] {
             QDir().mkpath(config + "/fontconfig");
             QFile file(config + "/fontconfig/fonts.conf");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"the answered font changes",
         [&] {
             QFile file(font_);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("x");
         }},
        {"the answered font's time changes",
         [&] {
             // Sets access and modification time far into the past. Size and content stay as they
             // are, so only the time can void the record.
             utimbuf times{1000000000, 1000000000};
             ASSERT_EQ(utime(font_.toLocal8Bit().constData(), &times), 0);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Takes away what the case before created, then writes a new record, so each change is
        // measured against a fresh state. The font is not reset: once "x" is appended it stays 5
        // bytes long, and the next record is written for that.
        QDir(config).removeRecursively();
        ASSERT_TRUE(writeMatchRecord(record_, answers()));
        // Shows the record is good just before the change, so the refusal after it comes from the
        // change alone.
        ASSERT_TRUE(readMatchRecord(record_));
        change.make();
        EXPECT_FALSE(readMatchRecord(record_));
    }
    // Variables fontconfig reads, set or changed after the record was written.
    for (const char* variable : {"FC_LANG", "FONTCONFIG_PATH", "LC_ALL", "XDG_DATA_HOME"}) {
        SCOPED_TRACE(variable);
        ASSERT_TRUE(writeMatchRecord(record_, answers()));
        // Set after the record is written and put back at the end of each round, so the next
        // record is written under the old environment.
        ScopedVariable changed(variable, "/elsewhere");
        EXPECT_FALSE(readMatchRecord(record_));
    }
}

TEST_F(FontMatchRecordTest, MissingOrMalformedRecordsAreNotUsed)
{
    EXPECT_FALSE(readMatchRecord(record_));
    ASSERT_TRUE(writeMatchRecord(record_, answers()));
    QFile file(record_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // Each text but the empty one is made from a good record with one thing wrong. The last keeps
    // only the first line, with its line break, and adds a match line with the usual four fields,
    // so what it lacks is the stamp.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"another format", QByteArray(good).replace("quor-font-matches\t1", "quor-font-matches\t0")},
        {"an answer without its index", QByteArray(good).replace("\t2\t", "\tx\t")},
        {"a line of three fields", good + "a\tb\tc\n"},
        {"no stamp", good.left(good.indexOf('\n') + 1) + "match\tSerif\t0\t/x.otf\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile out(record_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        // Closing flushes the text to disk; readMatchRecord opens the file by itself and could
        // otherwise find it still empty.
        out.close();
        EXPECT_FALSE(readMatchRecord(record_));
    }
}

}  // namespace
}  // namespace quor::detail
