#include "ui_kit/small_actions.h"

#include "system/system_tools.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(ShowInExplorer, PathWithBlanksPassesUnchangedAfterSelect)
{
    const QString path = QStringLiteral("C:\\Users\\Lina Haddad\\My Files\\report 2.pdf");
    const ToolCommand command = systemToolCommand(QStringLiteral("explorer.exe"), explorerSelectArguments(path));
    ASSERT_FALSE(command.arguments.isEmpty());
    EXPECT_EQ(command.arguments.last(), QStringLiteral("/select,C:\\Users\\Lina Haddad\\My Files\\report 2.pdf"));
}

} // namespace
} // namespace brenvik
