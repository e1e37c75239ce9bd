// Forms that scripts build, shown as Qt widgets and answered with synthetic
// clicks and keys: what the operator picks, types and checks is what the
// script reads afterwards, and ShowModal gives 1 for OK and 2 for Cancel.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "studio/form_widgets/form_widgets.h"
#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

// A studio whose script-built forms become widgets over a parent window.
class FormStudio {
public:
    // forms is built on parent, which is declared before it and so already exists; setFormHost
    // sends the forms scripts create to these widgets.
    FormStudio()
        : forms(&parent)
    {
        s.library.controls().setFormHost(&forms);
        parent.resize(400, 300);
        parent.show();
    }

    // Runs the script; the operator answers each shown form in turn.
    QString run(const QString& body)
    {
        // Each shown form takes the first waiting step; when no steps remain, as for a form shown
        // without waiting, the form is left alone.
        QObject::connect(&forms, &FormWidgets::formShown, [this](QDialog* form) {
            if (operatorSteps.isEmpty())
                return;
            // The form is answered once its own event loop runs.
            QTimer::singleShot(0, form, [form, step = operatorSteps.takeFirst()] { step(form); });
        });
        // The engine's output is gathered here, and the body is wrapped in begin and end, so
        // "S.Close;" runs as "begin\nS.Close;\nend.".
        std::string out;
        s.engine.setOutput([&](std::string_view t) { out.append(t); });
        s.engine.setSource(("begin\n" + body + "\nend.").toStdString());
        s.engine.compile();
        // execute returns only when the script ends; a ShowModal inside it runs the form's event
        // loop, where the queued step fires.
        s.engine.execute();
        return QString::fromStdString(out);
    }

    Studio s;
    QWidget parent;
    FormWidgets forms;
    QList<std::function<void(QDialog*)>> operatorSteps;
};

// First button whose caption matches exactly, or nullptr.
QPushButton* button(QDialog* form, const QString& caption)
{
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void clickItem(QDialog* form, int row)
{
    auto* list = form->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    // The click lands on the centre of the item's rectangle in viewport coordinates, so the list
    // selects it as an operator's click would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void click(QDialog* form, const QString& caption)
{
    QPushButton* b = button(form, caption);
    ASSERT_NE(b, nullptr) << caption.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// The list-box form of the form templates, with the script's answer line.
const QString listBoxForm
    = "MRForm1 := TForm.CreateNew(Self); MRForm1.Caption := 'Form1'; MRForm1.Width := 300; MRForm1.Height := "
      "400;\n"
      "MRButton := TBitBtn.Create(MRForm1); MRButton.Parent := MRForm1; MRButton.Left := 50; MRButton.Top := "
      "300;"
      " MRButton.Kind := bkOK;\n"
      "MRButton := TBitBtn.Create(MRForm1); MRButton.Parent := MRForm1; MRButton.Left := 150; MRButton.Top "
      ":= 300;"
      " MRButton.Kind := bkCancel;\n"
      "MRLb1 := TListBox.Create(MRForm1); MRLb1.Parent := MRForm1; MRLb1.Left := 40; MRLb1.Top := 40;"
      " MRLb1.Width := 200; MRLb1.Height := 200;\n"
      "MRLb1.AddStrings('alpha'#13#10'beta'#13#10'gamma');\n"
      "r := MRForm1.ShowModal;\n"
      "writeln(r, ' ', r = mrOk, ' ', MRLb1.GetSelLineIndex(0), ' [', MRLb1.GetSelLine(0), ']');";

// output is the script's writeln line: result of ShowModal, whether it equals mrOk, the zero-based
// selected index and the selected text.
struct AnswerCase {
    const char* name;
    // Row 1 with OK gives "1 TRUE 1 [beta]", since alpha is row 0; Cancel still reports the pick,
    // and no pick gives -1 and empty brackets.
    int row;  // -1: no item clicked
    const char* button;
    const char* output;
};

class ListBoxForm : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(ListBoxForm, GivesTheScriptTheClickedItemAndTheButtonsResult)
{
    const AnswerCase& c = GetParam();
    FormStudio studio;
    studio.operatorSteps << [&c](QDialog* form) {
        if (c.row >= 0)
            clickItem(form, c.row);
        // The look of a script-built form, for the design notes.
        if (c.row == 1 && !qEnvironmentVariable("MIRABO_SCREENSHOT_DIR").isEmpty())
            form->grab().save(qEnvironmentVariable("MIRABO_SCREENSHOT_DIR") + "/form.png");
        click(form, c.button);
    };
    EXPECT_EQ(studio.run(listBoxForm).toStdString(), c.output);
    // An empty list shows the form was shown and its step taken.
    EXPECT_TRUE(studio.operatorSteps.isEmpty());
}

// The last argument turns each case's name into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxForm,
    ::testing::Values(AnswerCase{"item_and_ok", 1, "OK", "1 TRUE 1 [beta]\n"},
        AnswerCase{"item_and_cancel", 2, "Cancel", "2 FALSE 2 [gamma]\n"},
        AnswerCase{"ok_without_an_item", -1, "OK", "1 TRUE -1 []\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormWidgets, ShowPlacesTheControlsWhereTheScriptPutThem)
{
    FormStudio studio;
    QDialog* shown = nullptr;
    // Kept in its own connection, as Show does not wait and no operator step is queued.
    QObject::connect(&studio.forms, &FormWidgets::formShown, [&](QDialog* form) { shown = form; });
    studio.run("f := TForm.CreateNew(Self); f.Caption := 'Pick'; f.Width := 320; f.Height := 240;\n"
               "l := TLabel.Create(f); l.Parent := f; l.Left := 40; l.Top := 22; l.Caption := 'Name';\n"
               "S := f; f.Show;");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "Pick");
    EXPECT_EQ(shown->size(), QSize(320, 240));
    auto* label = shown->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Name");
    EXPECT_EQ(label->pos(), QPoint(40, 22));

    // A form shown without waiting follows what later scripts do to it, and
    // lives until it is freed.
    studio.run("b := TListBox.Create(S); b.Parent := S; b.Add('one'); b.Add('two');");
    auto* list = shown->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    studio.run("S.Close;");
    EXPECT_FALSE(shown->isVisible());
    // The spy's wait spins the event loop, so a deletion deferred to it is counted too.
    QSignalSpy gone(shown, &QObject::destroyed);
    studio.run("S.Free;");
    EXPECT_TRUE(gone.wait(5000));
}

TEST(FormWidgets, WhatTheOperatorTypesAndChecksReachesTheScript)
{
    FormStudio studio;
    // The edit starts with 'X' and the typed text follows it, which is why the script reads "XRACK
    // 7".
    studio.operatorSteps << [](QDialog* form) {
        // The edit is found by its object name, TEdit.
        auto* edit = form->findChild<QLineEdit*>("TEdit");
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "RACK 7");
        auto* box = form->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        // Clicked 6 pixels from the left edge, halfway down, where the check indicator sits.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        click(form, "OK");
    };
    // 1 is the OK result, then the edited text and the now checked box.
    EXPECT_EQ(
        studio
            .run("f := TForm.CreateNew(Self);\n"
                 "e := TEdit.Create(f); e.Parent := f; e.Left := 40; e.Top := 40; e.Text := 'X';\n"
                 "c := TCheckBox.Create(f); c.Parent := f; c.Left := 40; c.Top := 80; c.Caption := 'All';\n"
                 "b := TBitBtn.Create(f); b.Parent := f; b.Top := 120; b.Kind := bkOK;\n"
                 "writeln(f.ShowModal, ' ', e.Text, ' ', c.Checked);")
            .toStdString(),
        "1 XRACK 7 TRUE\n");
}

}  // namespace
