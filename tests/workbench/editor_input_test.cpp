// What the editor does with bad input: a log file it cannot read, an empty
// clipboard, an empty or cancelled name, and a large or binary clipboard.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QTest>
#include <cstdint>

#include "studio/workbench_window/script_editor_actions.h"
#include "tests/support/qt_checks.h"
#include "tests/workbench/editor_window_fixture.h"

namespace mirabo::studio::test {
namespace {

// Each test starts in the editor on the demo command, with "begin/end;" and the caret on "end;".
// The untouched list is that text, for tests that expect no change.
class EditorInputTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        openEditorOn(demoCommand);
        setText(QStringLiteral("begin\nend;"), 1);
    }
    const QStringList untouched{"begin", "end;"};
};

TEST_F(EditorInputTest, ALogFileIsReadIntoCommandBlocks)
{
    const QString path = QString::fromStdString((dir_.path() / "session.LOG").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two commands in CRLF lines. The printout lines have no ';', so they give no blocks.
    file.write("RCO1 <ALLIP;\r\nALARM LIST\r\nEND\r\nRCO1 <ALREP:ID=7;\r\n");
    file.close();
    setText(QStringLiteral("begin\n\nend;"), 1);
    editor().insertFromLogFile(path);
    const QStringList script = editor().script();
    // Two 12-line blocks go into the 3 lines.
    ASSERT_EQ(script.size(), 3 + 2 * 12);
    EXPECT_EQ(script.at(1), QStringLiteral("     //Handling of command: 'ALLIP;'"));
    EXPECT_EQ(script.at(14), QStringLiteral("     Command:='ALREP:ID=7;'"));
}

TEST_F(EditorInputTest, AnUnreadableLogFileInsertsNothingAndNamesTheFile)
{
    ModalAnswerer answerer;
    const QString path = QString::fromStdString((dir_.path() / "missing.LOG").string());
    editor().insertFromLogFile(path);
    // A file that cannot be read raises exactly one box, and that box names the path.
    ASSERT_EQ(answerer.boxes.size(), 1);
    EXPECT_TRUE(answerer.boxes.first().contains(path)) << answerer.boxes.first().toStdString();
    EXPECT_EQ(editor().script(), untouched);
}

TEST_F(EditorInputTest, AnEmptyClipboardChangesNothing)
{
    // With an empty clipboard, From Clipboard changes nothing. Create Var is then given the name
    // X, so the empty clipboard is the only reason left for no change.
    QApplication::clipboard()->clear();
    editor().actions().fromClipboard->trigger();
    EXPECT_EQ(editor().script(), untouched);
    ModalAnswerer answerer;
    answerer.handler = [](QDialog* dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setTextValue(QStringLiteral("X"));
            input->accept();
        }
    };
    editor().actions().createVar->trigger();
    EXPECT_EQ(editor().script(), untouched);
}

TEST_F(EditorInputTest, CreateVarPastesTheClipboardAsOneText)
{
    ModalAnswerer answerer;
    struct Case {
        const char* name;
        bool accept;
        QStringList expected;
    };
    // The rows are an empty name, a cancelled dialog, and an accepted name. The caret is at column
    // 0 of "end;", so the last quoted line runs into it as "'B'end;".
    const Case cases[] = {
        {"", true, {"begin", "end;"}},
        {"X", false, {"begin", "end;"}},
        {"X", true, {"begin", "X:=", "'A'+chr(13)+chr(10)+", "'B'end;"}},
    };
    for (const Case& c : cases) {
        setText(QStringLiteral("begin\nend;"), 1);
        QApplication::clipboard()->setText(QStringLiteral("A\nB"));
        answerer.handler = [&c](QDialog* dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
                input->setTextValue(QString::fromLatin1(c.name));
                c.accept ? input->accept() : input->reject();
            }
        };
        editor().actions().createVar->trigger();
        EXPECT_EQ(editor().script(), c.expected) << c.name << c.accept;
    }
}

TEST_F(EditorInputTest, ALargeBinaryClipboardIsInsertedAsText)
{
    QString binary;
    // 2 << 20 is 2,097,152 characters. Each value is 1 + (i × 7919) mod 254, which lies in 1..254,
    // so none is zero. The product is taken in 64 bits because i × 7919 passes the int range.
    binary.reserve(2 << 20);
    for (int i = 0; i < (2 << 20); ++i)
        binary += QChar(static_cast<char16_t>(1 + (std::int64_t{i} * 7919) % 254));
    QApplication::clipboard()->setText(binary);
    editor().actions().paste->trigger();
    // The paste may land later, so this waits until the text is longer than the inserted
    // characters.
    QTRY_VERIFY(editor().textArea()->length() > (2 << 20));
    EXPECT_EQ(editor().script().first(), QStringLiteral("begin"));

    // Many commands at once, as a long log pasted whole.
    setText(QStringLiteral("begin\n\nend;"), 1);
    QStringList log;
    for (int i = 0; i < 20000; ++i)
        log << QStringLiteral("RCO1 <ALLIP:NUM=%1;").arg(i);
    QApplication::clipboard()->setText(log.join(u'\n'));
    editor().actions().fromClipboard->trigger();
    // 20000 blocks of 12 lines plus the 3 lines.
    EXPECT_EQ(editor().textArea()->lines(), 3 + 20000 * 12);
    EXPECT_EQ(editor().script().at(1 + 12 * 19999),
        QStringLiteral("     //Handling of command: 'ALLIP:NUM=19999;'"));
}

}  // namespace
}  // namespace mirabo::studio::test
