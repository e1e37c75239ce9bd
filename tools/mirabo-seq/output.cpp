#include "tools/mirabo-seq/output.h"

#include <cstdio>

namespace mirabo::seqtool {

namespace {

// A file's bytes end up in the messages (a field, a kind); control
// characters of a broken or binary file would act on the terminal, so they
// are written as \xHH. A tab stays.
QByteArray printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u < 0xA0))
            shown += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown.toUtf8();
}

}  // namespace

void out(const QString& text)
{
    std::fputs(printable(text).constData(), stdout);
    std::fputc('\n', stdout);
}

void err(const QString& text)
{
    std::fflush(stdout);
    std::fputs(printable(text).constData(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace mirabo::seqtool
