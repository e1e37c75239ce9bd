/*
 * Builds the editor's completion list from the fixed word list and two function tables, the host
 * library's and the script engine's built-ins. Fixed words come first in their order, each
 * carrying the call data of the first function whose name matches it, ignoring case and one
 * trailing ';'. Functions that no fixed word names follow in table order, library first. apiLine()
 * then turns an entry into the text the API list holds.
 */
#include "studio/workbench/completion_list.h"

#include "scriptengine/include/mirabo_script.h"
#include "studio/script/host_library.h"

namespace mirabo::studio {

namespace {

// Strips one trailing ';' and lower-cases, so "SetNo;" and "setno" compare equal.
QString bare(const QString& word)
{
    QString name = word;
    if (name.endsWith(u';'))
        name.chop(1);
    return name.toLower();
}

}  // namespace

QStringList fixedWords()
{
    return {QStringLiteral("ShowMessage"), QStringLiteral("MessageDlg"), QStringLiteral("ClearList"),
        QStringLiteral("ColumnFromList"), QStringLiteral("GetPar"), QStringLiteral("GetMiraboPath"),
        QStringLiteral("SetPar"), QStringLiteral("SetNo;"), QStringLiteral("SetYes;"),
        QStringLiteral("HideView;"), QStringLiteral("ShowView;"), QStringLiteral("Columnize"),
        QStringLiteral("GetListCount"), QStringLiteral("ListOff;"), QStringLiteral("ListOn;"),
        QStringLiteral("ListToList"), QStringLiteral("ReadList"), QStringLiteral("RowFromList"),
        QStringLiteral("RowToList"), QStringLiteral("RowExistsOnList"),
        QStringLiteral("RowExistsOnSelRowOnList"), QStringLiteral("ViewList"), QStringLiteral("WriteToList"),
        QStringLiteral("UpdateRowInList"), QStringLiteral("FetchAllRowsContain"),
        QStringLiteral("FetchAllRowsNotContain"), QStringLiteral("AddAllRowsContain"),
        QStringLiteral("AddAllRowsNotContain"), QStringLiteral("DeleteAllRowsContain"),
        QStringLiteral("DeleteAllRowsNotContain"), QStringLiteral("FetchPar"), QStringLiteral("SendCommand"),
        QStringLiteral("SendSms"), QStringLiteral("Connect;"), QStringLiteral("Release;"),
        QStringLiteral("CreateBitBtn"), QStringLiteral("CreateCheckBox"), QStringLiteral("CreateEdit"),
        QStringLiteral("CreateForm"), QStringLiteral("CreateLabel"), QStringLiteral("CreateListBox"),
        QStringLiteral("CreateRadioButton"), QStringLiteral("KVActivate"), QStringLiteral("KVBreak"),
        QStringLiteral("KVClose"), QStringLiteral("KVConnect"), QStringLiteral("KVFindDoc"),
        QStringLiteral("KVLoadFile"), QStringLiteral("KVLogAppend"), QStringLiteral("KVLogClose"),
        QStringLiteral("KVLogCreate"), QStringLiteral("KVMinimize"), QStringLiteral("KVMaximize"),
        QStringLiteral("KVRelease"), QStringLiteral("KVRestore"), QStringLiteral("KVTemplate"),
        QStringLiteral("KVTransmit"), QStringLiteral("ChDir"), QStringLiteral("DeleteFile"),
        QStringLiteral("Dir"), QStringLiteral("FileExist"), QStringLiteral("SaveToFile"),
        QStringLiteral("InputQuery")};
}

QList<CompletionEntry> completionEntries()
{
    QList<CompletionEntry> functions;
    // A library function has one argument count, used for both minArgs and maxArgs.
    for (const LibraryFunction& f : HostLibrary::functions())
        functions.append({f.name, f.name, f.args, f.args, f.parameters, f.description});
    for (const script::FunctionInfo& f : script::builtinFunctions()) {
        const QString name = QString::fromStdString(f.name);
        functions.append({name, name, f.minArgs, f.maxArgs, QString::fromStdString(f.parameters),
            QString::fromStdString(f.description)});
    }

    QList<CompletionEntry> entries;
    QStringList named;
    // Takes the first matching function, keeps the fixed spelling as the word, and records the
    // name. A word with no match becomes an entry with an empty function, whose apiLine() is the
    // bare word.
    auto take = [&](const QString& word) {
        for (const CompletionEntry& f : functions) {
            if (bare(f.function) != bare(word))
                continue;
            CompletionEntry entry = f;
            entry.word = word;
            entries.append(entry);
            named << bare(word);
            return;
        }
        CompletionEntry plain;
        plain.word = word;
        entries.append(plain);
    };
    for (const QString& word : fixedWords())
        take(word);
    // Because take() records each name it resolves, a name found in both tables is listed once,
    // with the library's data, since library functions come first.
    for (const CompletionEntry& f : functions)
        if (!named.contains(bare(f.function)))
            take(f.function);
    return entries;
}

QString apiLine(const CompletionEntry& entry)
{
    // Words ending in ';' are shown without a call tip. Otherwise a word W with parameters P and
    // description D gives "W(P) D".
    if (entry.function.isEmpty() || entry.word.endsWith(u';'))
        return entry.word;
    return entry.word + u'(' + entry.parameters + QStringLiteral(") ") + entry.description;
}

}  // namespace mirabo::studio
