#include "cleanup/quarantine_names.h"

#include "cleanup/quarantine_records.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(QuarantineNames, StoredNames)
{
    EXPECT_EQ(quarantineStoredName(QStringLiteral("C:\\Users\\a\\AppData\\Local\\Temp\\x.tmp"), 3),
        QStringLiteral("000003_C_Users_a_AppData_Local_Temp_x.tmp"));
    EXPECT_EQ(quarantineStoredName(QStringLiteral("D:/Data/file.bin"), 1234567), QStringLiteral("1234567_D_Data_file.bin"));

    // 200 characters: the mangled path has 199 (the colon goes), cut to its last 140.
    const QString long200 = QStringLiteral("C:\\") + QString(197, u'a');
    ASSERT_EQ(long200.size(), 200);
    const QString stored = quarantineStoredName(long200, 1);
    EXPECT_EQ(stored.size(), 147);
    EXPECT_EQ(stored, QStringLiteral("000001_") + QString(140, u'a'));

    // The longest Windows path: a stored name all the same, and no crash.
    const QString longest = QStringLiteral("\\\\?\\C:\\") + QString(32'760, u'x');
    EXPECT_EQ(quarantineStoredName(longest, 99).size(), 147);

    const QString arabic = QStringLiteral("C:\\Users\\عمر\\AppData\\Local\\Temp\\تقرير ‘نهائي’.docx");
    EXPECT_EQ(quarantineStoredName(arabic, 2), QStringLiteral("000002_C_Users_عمر_AppData_Local_Temp_تقرير ‘نهائي’.docx"));

    // A cut between the two halves of a character drops the lone half.
    const QString emoji = QStringLiteral("C:\\") + QString(139, u'a') + QStringLiteral("😀") + QString(139, u'b');
    const QString mangled = mangledQuarantinePath(emoji);
    EXPECT_FALSE(mangled.front().isLowSurrogate());
    EXPECT_EQ(mangled, QString(139, u'b'));
    const QString whole = QStringLiteral("C:\\") + QStringLiteral("😀") + QString(138, u'b');
    EXPECT_EQ(mangledQuarantinePath(whole), QStringLiteral("😀") + QString(138, u'b'));
}

TEST(QuarantineNames, RunFolderNameIsTheLocalTimeWithDashes)
{
    const MicroTime time = MicroTime::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9, 123), Qt::LocalTime));
    EXPECT_EQ(quarantineRunFolderName(time + std::chrono::microseconds(456)), QStringLiteral("2025-03-07T14-05-09-123456"));
    EXPECT_EQ(quarantineRunFolderName(time), QStringLiteral("2025-03-07T14-05-09-123"));
}

TEST(QuarantineNames, OnlyPlainStoredNamesAreUsed)
{
    const std::pair<const char*, bool> cases[] = {
        { "000001_C_Users_a_Temp_x.tmp", true },
        { "000002_عربي ‘x’.txt", true },
        { "..\\..\\Users\\x\\Documents\\a.docx", false },
        { "..\\..\\x", false },
        { "a/b", false },
        { "C:x", false },
        { "audit.jsonl", false },
        { "AUDIT.JSONL", false },
        { "manifest.json", false },
        { "manifest.json.tmp", false },
        { "journal.jsonl", false },
        { ".", false },
        { "..", false },
        { "...", false },
        { "name.", false },
        { "name ", false },
        { "", false },
        { "tab\there", false },
        { "..hidden", true },
    };
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(isPlainStoredName(QString::fromUtf8(name)), plain) << name;
    }
}

TEST(QuarantineEntry, ReadsManifestEntriesLeniently)
{
    struct Case {
        const char* json;
        std::optional<QuarantineEntry> entry;
    };
    const QString stored = QStringLiteral("000001_x");
    const QString original = QStringLiteral("C:\\x");
    const Case cases[] = {
        { R"({"storedName":"000001_x","originalPath":"C:\\x","sizeBytes":12,"isDirectory":true,"category":"userTemp"})",
            QuarantineEntry { stored, original, 12, true, QStringLiteral("userTemp") } },
        { R"({"storedName":"000001_x","originalPath":"C:\\x","sizeBytes":"34","isDirectory":"true"})",
            QuarantineEntry { stored, original, 34, false, QString() } },
        { R"({"storedName":"000001_x","originalPath":"C:\\x","sizeBytes":"lots","category":7})",
            QuarantineEntry { stored, original, 0, false, QStringLiteral("7") } },
        { R"({"storedName":"000001_x","originalPath":"C:\\x","sizeBytes":1.5})", QuarantineEntry { stored, original, 0, false, QString() } },
        { R"({"storedName":5,"originalPath":"C:\\x"})", QuarantineEntry { QStringLiteral("5"), original, 0, false, QString() } },
        { R"({"storedName":"","originalPath":"C:\\x"})", std::nullopt },
        { R"({"originalPath":"C:\\x"})", std::nullopt },
        { R"({"storedName":"000001_x","originalPath":null})", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuarantineEntry::fromJson(Json::parse(c.json)), c.entry) << c.json;
    }
    const QuarantineEntry entry { stored, original, 12, false, QStringLiteral("userTemp") };
    EXPECT_EQ(entry.toJson().dump(),
        R"({"storedName":"000001_x","originalPath":"C:\\x","sizeBytes":12,"isDirectory":false,"category":"userTemp"})");
    EXPECT_EQ(QuarantineEntry::fromJson(entry.toJson()), entry);
}

} // namespace
} // namespace brenvik
