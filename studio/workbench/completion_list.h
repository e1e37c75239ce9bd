#pragma once

// What the editor completes and which call tip it shows: the fixed word
// list of the editor, then every library function and engine routine the
// word list does not name. The parameters and descriptions come from the
// library's own table, so the editor cannot drift from what the engine
// registers.

#include <QList>
#include <QString>
#include <QStringList>

namespace mirabo::studio {

struct CompletionEntry {
    // As completed; a few fixed words end with ";".
    QString word;
    // The function the word names; empty for a word without one (script
    // functions the templates define, retired terminal macros).
    QString function;
    int minArgs = 0;
    int maxArgs = 0;
    QString parameters;
    QString description;
};

// The editor's fixed words, in their order.
QStringList fixedWords();

QList<CompletionEntry> completionEntries();

// The entry as the completion's API list holds it: the word, and for a
// function that is called with parentheses its call tip, the parameter
// list and the description.
QString apiLine(const CompletionEntry& entry);

}  // namespace mirabo::studio
