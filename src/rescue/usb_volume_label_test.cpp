#include "rescue/usb_volume_label.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const QString kTooLongFor11 = QStringLiteral("The label is longer than 11 characters for this file system");
const QString kTooLongFor32 = QStringLiteral("The label is longer than 32 characters for this file system");
const QString kForbidden = QStringLiteral("The label contains characters that are not allowed");

TEST(ValidateVolumeLabel, LengthLimitsAndForbiddenCharactersPerFileSystem)
{
    const EnglishLocalizations en;
    struct Case {
        const char* name;
        QString label;
        QString fileSystem;
        std::optional<QString> error;
    };
    const QString twelve = QStringLiteral("ABCDEFGHIJKL");
    const QString eleven = twelve.left(11);
    const QString thirtyThree = QString(33, QLatin1Char('x'));
    // Ten letters and one character outside the basic plane: 12 code units.
    const QString astral = QStringLiteral("ABCDEFGHIJ") + QString::fromUcs4(U"\U0001F4BE");
    const Case cases[] = {
        { "empty label", QString(), kUsbFat32, std::nullopt },
        { "11 on exFAT", eleven, kUsbExfat, std::nullopt },
        { "11 on FAT32", eleven, kUsbFat32, std::nullopt },
        { "12 on exFAT", twelve, kUsbExfat, kTooLongFor11 },
        { "12 on FAT32", twelve, kUsbFat32, kTooLongFor11 },
        { "12 on NTFS", twelve, kUsbNtfs, std::nullopt },
        { "32 on NTFS", thirtyThree.left(32), kUsbNtfs, std::nullopt },
        { "33 on NTFS", thirtyThree, kUsbNtfs, kTooLongFor32 },
        { "code units, not characters", astral, kUsbExfat, kTooLongFor11 },
        { "Arabic letters", QStringLiteral("فلاشة أحمد"), kUsbFat32, std::nullopt },
        { "dot on exFAT", QStringLiteral("v1.2"), kUsbExfat, std::nullopt },
        { "dot on NTFS", QStringLiteral("v1.2"), kUsbNtfs, std::nullopt },
        { "dot on FAT32", QStringLiteral("v1.2"), kUsbFat32, kForbidden },
        { "plus on exFAT", QStringLiteral("A+B"), kUsbExfat, std::nullopt },
        { "plus on NTFS", QStringLiteral("A+B"), kUsbNtfs, std::nullopt },
        { "plus on FAT32", QStringLiteral("A+B"), kUsbFat32, kForbidden },
        { "tab on exFAT", QStringLiteral("A\tB"), kUsbExfat, kForbidden },
        { "tab on FAT32", QStringLiteral("A\tB"), kUsbFat32, kForbidden },
        { "tab on NTFS", QStringLiteral("A\tB"), kUsbNtfs, kForbidden },
        { "quotes and blanks kept as data", QStringLiteral("Omar's $x"), kUsbNtfs, std::nullopt },
        // Too long and forbidden: the length is told first.
        { "length before characters", QStringLiteral("a.b.c.d.e.f.g"), kUsbFat32, kTooLongFor11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validateVolumeLabel(c.label, c.fileSystem, en), c.error);
    }
}

TEST(ValidateVolumeLabel, EachForbiddenCharacterIsRefused)
{
    const EnglishLocalizations en;
    for (const QChar c : QStringLiteral("\"*/:<>?\\|")) {
        SCOPED_TRACE(QString(c).toStdString());
        for (const QString& fileSystem : { kUsbExfat, kUsbFat32, kUsbNtfs }) {
            EXPECT_EQ(validateVolumeLabel(QStringLiteral("A") + c, fileSystem, en), kForbidden) << fileSystem.toStdString();
        }
    }
    for (const QChar c : QStringLiteral("+,.;=[]")) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_EQ(validateVolumeLabel(QStringLiteral("A") + c, kUsbFat32, en), kForbidden);
        EXPECT_EQ(validateVolumeLabel(QStringLiteral("A") + c, kUsbExfat, en), std::nullopt);
    }
    EXPECT_EQ(validateVolumeLabel(QStringLiteral("A") + QChar(0x1F), kUsbNtfs, en), kForbidden);
    EXPECT_EQ(validateVolumeLabel(QStringLiteral("A B"), kUsbFat32, en), std::nullopt) << "a blank is allowed";
}

TEST(ValidateVolumeLabel, ArabicTexts)
{
    const ArabicLocalizations ar;
    EXPECT_EQ(validateVolumeLabel(QString(12, QLatin1Char('x')), kUsbExfat, ar), QStringLiteral("الاسم أطول من 11 حرفاً في نظام الملفات هذا"));
    EXPECT_EQ(validateVolumeLabel(QStringLiteral("a|b"), kUsbNtfs, ar), ar.usbLabelForbidden());
}

TEST(Fat32Allowed, UpTo32GibibytesInclusive)
{
    EXPECT_TRUE(fat32Allowed(34'359'738'368));
    EXPECT_FALSE(fat32Allowed(34'359'738'369));
    EXPECT_TRUE(fat32Allowed(0));
}

} // namespace
} // namespace brenvik
