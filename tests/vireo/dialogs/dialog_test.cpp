// The dialog classes over Qt Widgets: refused characters, the prompt line,
// the command routing of OK and Cancel, spin ranges.
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

#include "tests/support/qt_checks.h"
#include "vireo/app.h"
#include "vireo/dialog.h"
#include "vireo/spin_data.h"

using namespace mirabo::vireo;

namespace {

// Two edits and a button sit in the dialog body as controls 101, 102 and 103, and the tests drive
// the dialog by these numbers.
class Form : public TModalDlg {
public:
    Form()
        : TModalDlg(nullptr, true)
    {
        auto* layout = new QVBoxLayout(&Body());
        name = new QLineEdit(&Body());
        other = new QLineEdit(&Body());
        button = new QPushButton("Go", &Body());
        layout->addWidget(name);
        layout->addWidget(other);
        layout->addWidget(button);
        // Control 101 is tied to buffer: the edit opens with "start", buffer takes its text back
        // only on OK, and ";," are the characters it refuses.
        Make<TEdit>(101, name, &buffer, ";,");
        Make<TEdit>(102, other);
        Make<TButton>(103, button);
        SetPrompt(101, "Type the name");
        SetPrompt(102, "Type something else");
    }
    // Records each command, then passes it on so that the base still ends the dialog on OK and
    // Cancel.
    void Command(int number, int code) override
    {
        commands.push_back({number, code});
        TModalDlg::Command(number, code);
    }
    // Answers with mayClose whatever the argument; the Cancel test turns it off and back on.
    bool CanClose(int) override { return mayClose; }

    QLineEdit* name;
    QLineEdit* other;
    QPushButton* button;
    std::string buffer = "start";
    bool mayClose = true;
    std::vector<std::pair<int, int>> commands;
};

TEST(Dialog, ApplicationObjectIsTheProcesssQApplication)
{
    ASSERT_NE(TApp::Get(), nullptr);
    EXPECT_EQ(TApp::Get(), TApp::Get());
}

TEST(Dialog, EditRefusesItsCharactersAndFillsItsBufferOnOk)
{
    Form form;
    // Run blocks in its own event loop, so the checks are queued to run inside that loop.
    QMetaObject::invokeMethod(
        &form.Dlg(),
        [&] {
            EXPECT_EQ(form.name->text(), "start");
            form.name->clear();
            // The semicolon and the comma are dropped, leaving five characters.
            QTest::keyClicks(form.name, "a;b,c d");
            EXPECT_EQ(form.name->text(), "abc d");
            form.Command(kIdOk, 0);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(form.Run(), kIdOk);
    EXPECT_EQ(form.buffer, "abc d");
}

TEST(Dialog, PromptLineShowsThePromptOfTheFocusedControl)
{
    Form form;
    form.Dlg().show();
    form.Dlg().activateWindow();
    form.other->setFocus();
    // Focus changes arrive as events, so QTRY_COMPARE polls until the prompt line follows.
    QTRY_COMPARE(form.PromptText(), QString("Type something else"));
    form.name->setFocus();
    QTRY_COMPARE(form.PromptText(), QString("Type the name"));
    form.button->setFocus();
    QTRY_COMPARE(form.PromptText(), QString());
}

TEST(Dialog, CancelEndsOnlyWhenTheDialogMayClose)
{
    Form form;
    form.mayClose = false;
    QMetaObject::invokeMethod(
        &form.Dlg(),
        [&] {
            // This Escape is refused while mayClose is false, so the dialog stays; the second
            // Escape ends it with kIdCancel.
            QTest::keyClick(&form.Dlg(), Qt::Key_Escape);
            EXPECT_TRUE(form.Dlg().isVisible());
            form.mayClose = true;
            QTest::keyClick(&form.Dlg(), Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(form.Run(), kIdCancel);
    EXPECT_EQ(form.EndCode(), kIdCancel);
    EXPECT_EQ(form.buffer, "start");  // Cancel takes no data
}

TEST(Dialog, ButtonsAndEditsReachCommandWithTheirNumbers)
{
    Form form;
    form.Dlg().show();
    QTest::mouseClick(form.button, Qt::LeftButton);
    QTest::keyClicks(form.other, "x");
    // Comparing the whole vector also shows that no other command reached Command.
    const std::vector<std::pair<int, int>> expected{{103, 0}, {102, kEditChanged}};
    EXPECT_EQ(form.commands, expected);
    form.EnableDlgItem(103, false);
    EXPECT_FALSE(form.IsDlgItemEnabled(103));
    EXPECT_EQ(TWin::GetWin(form.button), form.Control(103));
}

TEST(SpinData, StepsInItsDirectionInsideTheRange)
{
    struct Case {
        int value, lowest, highest, step, count, expected;
    };
    // Value 5 in 0..10: step 2 taken four times would reach 13 and stops at 10; step -2 taken nine
    // times stops at 0; a count of -1 reverses step -2, giving 7.
    const Case cases[] = {
        {5, 0, 10, 2, 1, 7},
        {5, 0, 10, 2, 4, 10},
        {5, 0, 10, -2, 1, 3},
        {5, 0, 10, -2, 9, 0},
        {5, 0, 10, -2, -1, 7},
    };
    for (const Case& c : cases) {
        TSpinData spin(c.value, c.lowest, c.highest, c.step);
        spin.Spin(c.count);
        EXPECT_EQ(spin.value, c.expected) << c.value << " step " << c.step << " x" << c.count;
    }
    TSpinData port(23, 1, 65535, 1);
    QSpinBox box;
    port.Apply(box);
    EXPECT_EQ(box.value(), 23);
    // 70000 is past the highest port, and Take must leave the value at 65535.
    box.setValue(70000);
    port.Take(box);
    EXPECT_EQ(port.value, 65535);
}

}  // namespace
