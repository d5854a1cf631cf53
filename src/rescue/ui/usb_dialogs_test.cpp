#include "rescue/ui/usb_dialogs.h"

#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/screen_text.h"

#include "testing/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

constexpr std::int64_t kFat32Limit = 34'359'738'368;

// A window in `locale` for the dialogs to open over.
class UsbDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { setLocale(QStringLiteral("en")); }

    void TearDown() override { applyLocale(QStringLiteral("ar")); }

    void setLocale(const QString& locale)
    {
        applyLocale(locale);
        window.setProperty(kWindowLocaleProperty, locale);
    }

    QStringList fileSystemsOffered(const FormatOptionsDialog& dialog) const
    {
        QStringList values;
        for (int i = 0; i < dialog.fileSystemBox()->count(); ++i) {
            values << dialog.fileSystemBox()->itemData(i).toString();
        }
        return values;
    }

    template <typename D> D* openDialog() const
    {
        for (D* dialog : window.findChildren<D*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        ADD_FAILURE() << "no open dialog";
        return nullptr;
    }

    QWidget window;
};

TEST_F(UsbDialogsTest, Fat32IsOfferedUpTo32GibibytesAndAStoredFat32ChoiceFallsBackToExfatAbove)
{
    struct Case {
        std::int64_t size;
        QString stored;
        QStringList offered;
        QString shown;
        bool note;
    };
    const Case cases[] = {
        { kFat32Limit, kUsbFat32, { kUsbExfat, kUsbFat32, kUsbNtfs }, kUsbFat32, false },
        { kFat32Limit + 1, kUsbFat32, { kUsbExfat, kUsbNtfs }, kUsbExfat, true },
        { kFat32Limit + 1, kUsbNtfs, { kUsbExfat, kUsbNtfs }, kUsbNtfs, true },
        { 16'000'000'000, kUsbExfat, { kUsbExfat, kUsbFat32, kUsbNtfs }, kUsbExfat, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.stored.toStdString());
        const FormatOptionsDialog dialog(QStringLiteral("Quick format E:"), c.size, c.stored, QStringLiteral("USB"), &window);
        EXPECT_EQ(fileSystemsOffered(dialog), c.offered);
        EXPECT_EQ(dialog.fileSystemBox()->currentData().toString(), c.shown);
        EXPECT_EQ(dialog.fileSystem(), c.shown) << "the card keeps what the dialog shows";
        ASSERT_EQ(dialog.fat32Note() != nullptr, c.note);
        if (c.note) {
            EXPECT_EQ(dialog.fat32Note()->screenText(), QStringLiteral("FAT32 is not available above 32GB — choose exFAT or NTFS"));
        }
    }
    const FormatOptionsDialog dialog(QString(), 8'000'000'000, kUsbExfat, QString(), &window);
    EXPECT_EQ(dialog.fileSystemBox()->itemText(0), QStringLiteral("exFAT (recommended)"));
    EXPECT_EQ(dialog.fileSystemBox()->itemText(1), QStringLiteral("FAT32 (widest compatibility)"));
}

TEST_F(UsbDialogsTest, TheLabelErrorFollowsTheTextAndTheFileSystemAndGatesContinue)
{
    FormatOptionsDialog dialog(QStringLiteral("Quick format E:"), 16'000'000'000, kUsbExfat, QStringLiteral("USB"), &window);
    EXPECT_EQ(dialog.labelField()->text(), QStringLiteral("USB"));
    EXPECT_TRUE(dialog.labelError().isEmpty());
    EXPECT_TRUE(dialog.continueButton()->isEnabled());

    dialog.labelField()->setText(QStringLiteral("CUSTOMER0012"));
    EXPECT_EQ(dialog.labelError(), QStringLiteral("The label is longer than 11 characters for this file system"));
    EXPECT_FALSE(dialog.continueButton()->isEnabled());

    dialog.fileSystemBox()->setCurrentIndex(dialog.fileSystemBox()->findData(kUsbNtfs));
    EXPECT_EQ(dialog.fileSystem(), kUsbNtfs);
    EXPECT_TRUE(dialog.labelError().isEmpty()) << "NTFS takes 32 characters";
    EXPECT_TRUE(dialog.continueButton()->isEnabled());

    dialog.labelField()->setText(QStringLiteral("v1.2"));
    EXPECT_TRUE(dialog.continueButton()->isEnabled());
    dialog.fileSystemBox()->setCurrentIndex(dialog.fileSystemBox()->findData(kUsbFat32));
    EXPECT_EQ(dialog.labelError(), QStringLiteral("The label contains characters that are not allowed"));
    EXPECT_FALSE(dialog.continueButton()->isEnabled());

    // Blanks around eleven characters: checked and returned trimmed.
    dialog.labelField()->setText(QStringLiteral("   ABCDEFGHIJK  "));
    EXPECT_TRUE(dialog.continueButton()->isEnabled());
    QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.choice(), (FormatChoice { kUsbFat32, QStringLiteral("ABCDEFGHIJK") }));
}

TEST_F(UsbDialogsTest, TheCardKeepsTheEditedValuesWhateverTheAnswer)
{
    struct Case {
        const char* name;
        // How the dialog is closed.
        std::function<void(FormatOptionsDialog&)> close;
        std::optional<FormatChoice> choice;
    };
    const Case cases[] = {
        { "Continue", [](FormatOptionsDialog& d) { QTest::mouseClick(d.continueButton(), Qt::LeftButton); },
            FormatChoice { kUsbNtfs, QStringLiteral("Omar's $x;") } },
        { "Cancel", [](FormatOptionsDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }, std::nullopt },
        { "Escape", [](FormatOptionsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt },
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::Task<FormatDialogOutcome> task
            = askFormatOptions(&window, QStringLiteral("Reinitialize disk #3"), 64'000'000'000, kUsbFat32, QStringLiteral("USB"));
        FormatOptionsDialog* dialog = openDialog<FormatOptionsDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileSystem(), kUsbExfat);
        dialog->fileSystemBox()->setCurrentIndex(dialog->fileSystemBox()->findData(kUsbNtfs));
        dialog->labelField()->setText(QStringLiteral(" Omar's $x; "));
        c.close(*dialog);
        const FormatDialogOutcome outcome = await(std::move(task));
        EXPECT_EQ(outcome.choice, c.choice);
        EXPECT_EQ(outcome.fileSystem, kUsbNtfs);
        EXPECT_EQ(outcome.labelText, QStringLiteral(" Omar's $x; "));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UsbDialogsTest, EraseIsConfirmedOnlyWithTheBoxTickedAndTheWordTypedExactly)
{
    struct Case {
        QString word;
        QString typed;
        bool ticked;
        bool enabled;
    };
    const Case cases[] = {
        { QStringLiteral("E"), QStringLiteral("E"), true, true },
        { QStringLiteral("E"), QStringLiteral("e"), true, false },
        { QStringLiteral("E"), QStringLiteral("  E "), true, true },
        { QStringLiteral("E"), QStringLiteral("E:"), true, false },
        { QStringLiteral("DISK 3"), QStringLiteral("DISK 3"), true, true },
        { QStringLiteral("DISK 3"), QStringLiteral("disk 3"), true, false },
        { QStringLiteral("DISK 3"), QStringLiteral("\tDISK 3  "), true, true },
        { QStringLiteral("DISK 3"), QStringLiteral("DISK 3"), false, false },
        { QStringLiteral("DISK 3"), QStringLiteral("DISK  3"), true, false },
        { QStringLiteral("DISK 3"), QString(), true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.word + QStringLiteral(" / '") + c.typed + QStringLiteral("' ticked ")).toStdString() + (c.ticked ? "yes" : "no"));
        const EraseConfirmDialog dialog(QStringLiteral("Reinitialize the entire disk?"), QStringLiteral("text"), c.word, &window);
        EXPECT_FALSE(dialog.acknowledgeBox()->isChecked()) << "unticked at first";
        EXPECT_TRUE(dialog.wordField()->text().isEmpty()) << "empty at first";
        EXPECT_EQ(dialog.wordField()->placeholderText(), c.word);
        EXPECT_FALSE(dialog.confirmButton()->isEnabled());
        dialog.acknowledgeBox()->setChecked(c.ticked);
        QTest::keyClicks(dialog.wordField(), c.typed);
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), c.enabled);
    }
}

TEST_F(UsbDialogsTest, EraseClosesOnlyThroughItsButtons)
{
    window.show();
    QCoro::Task<bool> task = askEraseConfirm(&window, QStringLiteral("Format E: permanently?"),
        QStringLiteral("Everything on this volume (E:) will be erased permanently and cannot be recovered."), QStringLiteral("E"));
    EraseConfirmDialog* dialog = openDialog<EraseConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->prompt()->screenText(), QStringLiteral("Type \"\u2068E\u2069\" to confirm:"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible()) << "Escape and the close button do not dismiss an erase";
    dialog->acknowledgeBox()->setChecked(true);
    QTest::keyClicks(dialog->wordField(), QStringLiteral("E"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(await(std::move(task)));

    QCoro::Task<bool> cancelled = askEraseConfirm(&window, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("E"));
    dialog = openDialog<EraseConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->acknowledgeBox()->setChecked(true);
    QTest::keyClicks(dialog->wordField(), QStringLiteral("E"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(await(std::move(cancelled)));
}

TEST_F(UsbDialogsTest, TheArabicPromptKeepsTheWordUntranslated)
{
    setLocale(QStringLiteral("ar"));
    const EraseConfirmDialog dialog(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("DISK 3"), &window);
    EXPECT_EQ(dialog.prompt()->screenText(), QStringLiteral("اكتب \"\u2068DISK 3\u2069\" للتأكيد:"));
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("تأكيد المسح"));
}

TEST_F(UsbDialogsTest, RepairIsConfirmedOnlyByRepairNow)
{
    struct Case {
        const char* name;
        std::function<void(RepairConfirmDialog&)> close;
        bool confirmed;
    };
    const Case cases[] = {
        { "Repair now", [](RepairConfirmDialog& d) { QTest::mouseClick(d.confirmButton(), Qt::LeftButton); }, true },
        { "Cancel", [](RepairConfirmDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }, false },
        { "Escape", [](RepairConfirmDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false },
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::Task<bool> task = askRepairConfirm(&window);
        RepairConfirmDialog* dialog = openDialog<RepairConfirmDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Repair now"));
        c.close(*dialog);
        EXPECT_EQ(await(std::move(task)), c.confirmed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UsbDialogsTest, ADialogWhoseCallerWentAwayClosesUnanswered)
{
    window.show();
    auto* card = new QWidget(&window);
    QCoro::Task<bool> task = askEraseConfirm(card, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("E"));
    QPointer<EraseConfirmDialog> dialog = openDialog<EraseConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->acknowledgeBox()->setChecked(true);
    QTest::keyClicks(dialog->wordField(), QStringLiteral("E"));
    delete card;
    EXPECT_FALSE(await(std::move(task)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace brenvik
