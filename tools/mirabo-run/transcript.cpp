/*
 * Records a channel's traffic to a file while it happens. start opens the file, writes a header
 * line and wraps the channel's OnTraffic callback so that each event reaches record before any
 * callback that was there before. record turns each kind of event into a C, E or N record. write
 * then stamps each record with the connection number and the local time and flushes it.
 * connection_ counts the openings, and partLine_ holds the incomplete line last written, so a
 * later line or prompt writes only its new part.
 */
#include "tools/mirabo-run/transcript.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "transcript/transcript.h"

namespace mirabo::run {

using mirabo::studio::LinkTraffic;
using mirabo::studio::MmlLink;

Transcript::~Transcript()
{
    if (file_)
        std::fclose(file_);
}

bool Transcript::start(const QString& file, MmlLink& channel, QString& error)
{
    file_ = std::fopen(QFile::encodeName(file).constData(), "w");
    if (!file_) {
        error = file + QStringLiteral(": cannot write the transcript: ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    std::fputs("# mirabo-run transcript, recorded at the client: DIR CONN TIME TEXT "
               "(E exchange, C client, N note)\n",
        file_);
    std::fflush(file_);
    // The lambda captures this, so the Transcript must outlive the channel's use of OnTraffic; the
    // earlier handler is moved in and still called after recording.
    channel.OnTraffic = [this, chained = std::move(channel.OnTraffic)](
                            MmlLink& c, LinkTraffic kind, std::string_view text) {
        record(kind, text);
        if (chained)
            chained(c, kind, text);
    };
    return true;
}

void Transcript::write(char direction, std::string_view bytes)
{
    if (!file_ || bytes.empty())
        return;
    const std::string time
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    std::fputs(mirabo::transcript::formatRecords(direction, connection_, time, bytes).c_str(), file_);
    // A run that ends abruptly keeps everything up to its last record.
    std::fflush(file_);
}

void Transcript::record(LinkTraffic kind, std::string_view text)
{
    switch (kind) {
    case LinkTraffic::Opened:
        // Each opening starts a new connection number, 1 for the first, and forgets the incomplete
        // line of the connection before.
        ++connection_;
        partLine_.clear();
        write('N', "connect " + std::string(text));
        break;
    case LinkTraffic::Sent:
        write('C', std::string(text) + '\r');
        break;
    case LinkTraffic::Connect:
        write('C', "\r");
        break;
    case LinkTraffic::Release:
        write('N', "release request");
        break;
    case LinkTraffic::Line:
        // A line whose beginning came as an incomplete line (the prompt
        // before an echoed command) is written from where that ended.
        if (text.starts_with(partLine_))
            text.remove_prefix(partLine_.size());
        write('E', std::string(text) + "\r\n");
        partLine_.clear();
        break;
    case LinkTraffic::PartLine:
        // Example: PartLine "> " writes "> " and then PartLine "> AB" writes only "AB"; partLine_
        // becomes "> AB".
        write('E', text.starts_with(partLine_) ? text.substr(partLine_.size()) : text);
        partLine_ = text;
        break;
    case LinkTraffic::Hangup:
        write('N', "close exchange");
        break;
    case LinkTraffic::Closed:
        write('N', "close client");
        break;
    }
}

}  // namespace mirabo::run
