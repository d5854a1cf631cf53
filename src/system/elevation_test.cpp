#include "system/elevation.h"
#include "system/quoting.h"
#include "system/system_test_support.h"
#include "system/win32/command_line.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class ElevationTest : public testing::SimulatedHostTest {
protected:
    void useMachine(const QByteArray& windowsJson) { writeProfileFile(QStringLiteral("windows.json"), windowsJson); }

    static QByteArray waitForFile(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray content = file.readAll();
                if (content.endsWith('\n')) {
                    return content;
                }
            }
            QThread::msleep(20);
        }
        return {};
    }
};

TEST_F(ElevationTest, ElevationComesFromTheMachineOrTheElevatedCopysMark)
{
    useMachine(R"({"elevated": false})");
    EXPECT_FALSE(isProcessElevated());
    useMachine(R"({"elevated": true})");
    EXPECT_TRUE(isProcessElevated());
    useMachine("not json");
    EXPECT_FALSE(isProcessElevated());

    useMachine(R"({"elevated": false})");
    qputenv("BRENVIK_SIM_ELEVATED", "1");
    EXPECT_TRUE(isProcessElevated());
    qunsetenv("BRENVIK_SIM_ELEVATED");
}

TEST_F(ElevationTest, DeclinedConsentLeavesTheProgramOpen)
{
    useMachine(R"({"runas": "decline"})");
    QWindow window;
    window.show();
    EXPECT_FALSE(relaunchElevated());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ElevationTest, GrantedConsentStartsTheElevatedCopyWithItsArgumentsAndCloses)
{
    useMachine(R"({"runas": "consent"})");
    const QString out = tempFolder() + QStringLiteral("/relaunched.txt");
    QWindow window;
    window.show();
    const QStringList arguments {
        QStringLiteral("-c"),
        QStringLiteral("printf '%s|%s|%s\\n' \"$BRENVIK_SIM_ELEVATED\" \"$1\" \"$2\" > \"$3\""),
        QStringLiteral("sh"),
        QStringLiteral("two words"),
        QStringLiteral("C:\\dir with \"quotes\"\\"),
        out,
    };
    EXPECT_TRUE(relaunchElevatedAs(QStringLiteral("/bin/sh"), true, arguments));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(waitForFile(out), QByteArray("1|two words|C:\\dir with \"quotes\"\\\n"));
}

TEST_F(ElevationTest, AProgramThatCannotStartIsNoSuccess)
{
    useMachine(R"({"runas": "consent"})");
    QWindow window;
    window.show();
    EXPECT_FALSE(relaunchElevatedAs(tempFolder() + QStringLiteral("/missing"), true, {}));
    EXPECT_TRUE(window.isVisible());
}

TEST(CloseAppWindow, ClosesTheMainWindowOnly)
{
    QWindow main;
    main.show();
    QWindow tool;
    tool.setFlags(Qt::Tool);
    tool.show();
    QWindow dialog;
    dialog.setFlags(Qt::Dialog);
    dialog.setTransientParent(&main);
    dialog.show();
    QWindow hidden;

    closeAppWindow();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(tool.isVisible());
    EXPECT_FALSE(hidden.isVisible());
}

// quoteWindowsArgument must give back every text through the Windows
// command-line rules (the splitting itself is checked against Windows under Wine).
TEST(QuoteWindowsArgument, SurvivesTheWindowsCommandLineSplit)
{
    const QStringList texts {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("a b"),
        QStringLiteral("C:\\Program Files\\Brenvik\\"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\\"slash"),
        QStringLiteral("\\\\server\\share\\"),
        QStringLiteral("tab\there"),
        QStringLiteral("\u0645\u0644\u0641 \u00e9"),
        QStringLiteral("\"\""),
        QStringLiteral("trailing\\\\"),
    };
    QStringList quoted;
    for (const QString& text : texts) {
        quoted.append(quoteWindowsArgument(text));
    }
    std::vector<std::u16string> expected;
    for (const QString& text : texts) {
        expected.push_back(text.toStdU16String());
    }
    EXPECT_EQ(win32::splitWindowsCommandLine(quoted.join(QLatin1Char(' ')).toStdU16String()), expected);
}

} // namespace
} // namespace brenvik
