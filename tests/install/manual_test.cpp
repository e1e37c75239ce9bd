// The manual as the build tree holds it, found the way Help finds it: its
// function reference lists exactly the functions scripts can call.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <string>
#include <vector>

#include "scriptengine/include/mirabo_script.h"
#include "studio/help/manual.h"
#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"

namespace {

using namespace mirabo::studio;

// Gives an empty string when the file cannot be opened, so the pattern matches below then find
// nothing.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The anchors of the reference's function entries, each once.
QStringList entryAnchors(const QString& html)
{
    // The id of each function entry's dt tag is its anchor; static, so the pattern is compiled
    // only once.
    static const QRegularExpression entry(QStringLiteral("<dt class=\"function\" id=\"([^\"]+)\">"));
    QStringList anchors;
    for (const QRegularExpressionMatch& m : entry.globalMatch(html))
        anchors << m.captured(1);
    return anchors;
}

// Sorting makes the comparison independent of the sets' hash order and gives a readable difference
// on failure.
std::vector<std::string> sortedNames(const QSet<QString>& names)
{
    std::vector<std::string> sorted;
    for (const QString& name : names)
        sorted.push_back(name.toStdString());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TEST(Manual, PagesAreFoundWhereHelpLooks)
{
    for (const QString& page : {QStringLiteral("index.html"), QStringLiteral("functions.html")}) {
        const QUrl url = manualPage(page);
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
    }
    // The anchor is the function name in lower case, so "GetPar" gives the fragment "getpar".
    const QUrl entry = functionEntry(QStringLiteral("GetPar"));
    EXPECT_EQ(entry.fragment(), QStringLiteral("getpar"));
    EXPECT_TRUE(entry.toLocalFile().endsWith(QStringLiteral("/share/mirabo/manual/functions.html")));
}

TEST(Manual, FunctionReferenceListsExactlyTheRegisteredFunctions)
{
    // The callback ignores whatever text the headless UI passes it.
    HeadlessUi ui([](const QString&) {});
    SessionOptions options;
    options.promptDelayMs = 0;
    Session session(options, ui);
    // What scripts can call: the studio's functions and the engine's
    // routines, one name each (a studio function hides a routine of the
    // same name).
    QSet<QString> callable;
    // Lower-casing makes a studio function and an engine routine that differ only in case count as
    // one name.
    for (const auto& [name, args] : session.library.registered())
        callable.insert(name.toLower());
    // Without this, an empty reference would equal an empty set of functions and pass.
    ASSERT_FALSE(callable.isEmpty());
    for (const mirabo::script::FunctionInfo& routine : mirabo::script::builtinFunctions())
        callable.insert(QString::fromStdString(routine.name).toLower());

    const QStringList anchors = entryAnchors(readFile(functionEntry(QStringLiteral("getpar")).toLocalFile()));
    const QSet<QString> listed(anchors.begin(), anchors.end());
    // The set drops duplicate anchors, so a size difference shows a function listed twice.
    EXPECT_EQ(anchors.size(), listed.size()) << "a function is listed twice";
    EXPECT_EQ(sortedNames(listed), sortedNames(callable));
}

TEST(Manual, EveryLinkOfTheContentsLeadsToAPage)
{
    const QUrl index = manualPage();
    // Excluding # and : skips links with a fragment or a scheme, since the quote must follow the
    // path directly.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    int links = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(readFile(index.toLocalFile()))) {
        ++links;
        EXPECT_TRUE(QFile::exists(manualPage(m.captured(1)).toLocalFile())) << m.captured(1).toStdString();
    }
    // More than five links are required, so an empty or unreadable contents page fails.
    EXPECT_GT(links, 5);
}

}  // namespace
