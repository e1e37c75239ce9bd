/*
 * Builds the bytes of a .SEQ file in memory: `count` command objects, then one start/stop object,
 * each linked to the one before, written out through sequenceLines and bytesFromLines. The
 * one-argument form fills in PING commands numbered from 1.
 */
#include "bench/tools/command_chain.h"

#include "studio/sequence/file_lines.h"
#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_file.h"

namespace mirabo::bench {

using namespace mirabo::studio;

std::string chainOfCommands(int count, const std::function<QString(int)>& command)
{
    ObjectList list = ObjectList::newSequence();
    for (int i = 1; i <= count + 1; ++i) {
        SequenceObject& o = list.append();
        o.fillDefaults(0);
        o.SHAPE_ = i <= count ? kind::command : kind::startStop;
        o.FOBJECT_NUMBER_ = QString::number(i);
        o.TOPLEFTX_ = QStringLiteral("30");
        o.TOPLEFTY_ = QString::number(40 + 40 * i);
        o.updateBox(i);
        o.CONNFROM_ = QString::number(i - 1);
        // Each object names the one before it by number in CONNFROM, and the entry at i - 1 names
        // this one back in CONNTO, so the chain is linked both ways.
        list.at(i - 1).CONNTO_ = o.FOBJECT_NUMBER_;
        if (i <= count)
            o.GIVEN_COMMAND_ = {command(i)};
    }
    SequenceHeader header;
    header.description = QStringLiteral("%1 command objects").arg(count);
    return bytesFromLines(sequenceLines(list, header));
}

std::string chainOfCommands(int count)
{
    return chainOfCommands(count, [](int i) { return QStringLiteral("PING:N=%1;").arg(i); });
}

}  // namespace mirabo::bench
