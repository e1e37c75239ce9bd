// The editor's completion list against what the engine registers: both
// come from the library's table, so every registered function is offered
// with its own argument count and parameters.
#include <QSet>
#include <gtest/gtest.h>

#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"
#include "studio/workbench/completion_list.h"

namespace mirabo::studio {
namespace {

// Drops one trailing ';' and lower-cases, so "SetYes;" and "setyes" compare equal in lookups and
// in the duplicate check.
QString bare(QString word)
{
    if (word.endsWith(u';'))
        word.chop(1);
    return word.toLower();
}

// A linear search by bare word. The pointer refers into the list passed in, so it is only valid
// while that list lives, and it is null when no entry matches.
const CompletionEntry* entryFor(const QList<CompletionEntry>& entries, const QString& name)
{
    for (const CompletionEntry& entry : entries)
        if (bare(entry.word) == name.toLower())
            return &entry;
    return nullptr;
}

TEST(CompletionList, OffersEveryFunctionTheEngineRegisteredWithItsArguments)
{
    // The UI discards every message. Building the Session is what makes its library register the
    // functions checked below.
    HeadlessUi ui([](const QString&) {});
    Session session(SessionOptions{}, ui);
    const QList<CompletionEntry> entries = completionEntries();
    const QList<LibraryFunction> table = HostLibrary::functions();
    // The registered list and the table are compared index by index, so they must have the same
    // length and order.
    ASSERT_EQ(session.library.registered().size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        const auto& [name, args] = session.library.registered().at(i);
        EXPECT_EQ(table[i].name, name);
        const CompletionEntry* entry = entryFor(entries, name);
        ASSERT_NE(entry, nullptr) << name.toStdString();
        EXPECT_EQ(entry->function.toLower(), name.toLower());
        EXPECT_EQ(entry->maxArgs, args) << name.toStdString();
        // The engine routines of the same name (chr, showmessage) are
        // shadowed by the library's, whose table is the one shown.
        EXPECT_EQ(entry->parameters, table[i].parameters) << name.toStdString();
        EXPECT_FALSE(entry->description.isEmpty()) << name.toStdString();
        // An entry has parameter text exactly when the engine registered it with arguments.
        EXPECT_EQ(entry->parameters.isEmpty(), args == 0) << name.toStdString();
    }
}

TEST(CompletionList, FixedWordsComeFirstAndNoNameTwice)
{
    const QList<CompletionEntry> entries = completionEntries();
    const QStringList fixed = fixedWords();
    // The fixed words must form a prefix of the entries, in their own order.
    ASSERT_GE(entries.size(), fixed.size());
    QSet<QString> seen;
    for (int i = 0; i < entries.size(); ++i) {
        if (i < fixed.size()) {
            EXPECT_EQ(entries[i].word, fixed[i]);
        }
        // The check uses the bare form, so "Foo" and "foo;" count as the same name.
        EXPECT_FALSE(seen.contains(bare(entries[i].word))) << entries[i].word.toStdString();
        seen.insert(bare(entries[i].word));
    }
    // Every built-in engine routine must also be offered, matched case-insensitively.
    for (const script::FunctionInfo& routine : script::builtinFunctions())
        EXPECT_TRUE(seen.contains(QString::fromStdString(routine.name).toLower())) << routine.name;
}

TEST(CompletionList, ApiLinesCarryTheCallTip)
{
    const QList<CompletionEntry> entries = completionEntries();
    const CompletionEntry* send = entryFor(entries, QStringLiteral("sendcommand"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->word, QStringLiteral("SendCommand"));
    // A function with parameters gives its name, the parameter list in parentheses and then a
    // space. A word without arguments may keep its ';', as SetYes does, or appear bare, as KVClose
    // does.
    EXPECT_TRUE(apiLine(*send).startsWith(QStringLiteral("SendCommand(Command: String) ")));
    EXPECT_EQ(apiLine(*entryFor(entries, QStringLiteral("setyes"))), QStringLiteral("SetYes;"));
    EXPECT_EQ(apiLine(*entryFor(entries, QStringLiteral("kvclose"))), QStringLiteral("KVClose"));
    const CompletionEntry* pos = entryFor(entries, QStringLiteral("pos"));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(apiLine(*pos).section(u' ', 0, 0), QStringLiteral("Pos(Substr,"));
}

}  // namespace
}  // namespace mirabo::studio
