/*
 * Implements the AssemblyHost callbacks for tests: each callback appends a readable event string,
 * and printout work goes to an owned Printout. The constructor loads the simulated exchange's
 * string lists into the assembler and gives it the settings array. tick turns each chunk into a
 * bytesArrived/feed pair and an empty tick into quietTick. endPrintouts copies a finished
 * printout's lines out of the Printout buffer into finished before clearing it. classify and
 * faultCode recognise the simulator's header, acknowledgement, executed, continued and fault code
 * lines.
 */
#include "tests/mml/assembly_host.h"

#include <cstdlib>

namespace mirabo::mml::test {

// Each literal ends with an explicit "\0" on top of the implicit one, so each is a one-entry
// double-NUL-terminated list; entry i serves list number i+1.
const char* const kSimLists[kListCount] = {
    "<\0",
    "-- MORE --\0",
    "CONNECTION RELEASED\0",
    "NOT ACCEPTED\0",
    "START\0",
    "END\0",
    "FUNCTION BUSY\0",
    "NEXT;\0",
    "END;\0",
    "\0",
    "CONNECTION CLOSED\0",
};

RecordingHost::RecordingHost()
{
    // List numbers run from 1 to kListCount, while the array is 0-based.
    for (int list = 1; list <= kListCount; ++list)
        assembler.setList(list, kSimLists[list - 1]);
    assembler.setSettings(settings);
}

void RecordingHost::tick(const std::vector<std::string>& chunks)
{
    // No chunks means one quiet read, which is what lets a pending prompt complete.
    if (chunks.empty()) {
        assembler.quietTick();
        return;
    }
    for (const std::string& chunk : chunks) {
        // bytesArrived comes before each feed, marking the tick as not silent, so a byte in the
        // same tick cancels a prompt.
        assembler.bytesArrived();
        assembler.feed(chunk);
    }
}

void RecordingHost::sendCommand(const std::string& command)
{
    // "<" followed by a quiet tick completes the prompt, so the dialogue is ready before the
    // command is recorded.
    tick({"<"});
    tick({});
    // Cleared so that tests see only what follows the command.
    events.clear();
    finished.clear();
    assembler.lastCommand = command;
    // Flags are replaced, not OR-ed: echo and release are armed only if the corresponding setting
    // is non-zero.
    assembler.flags = (settings[kSetEcho] ? uint32_t(kCmdEchoArmed) : 0u)
        | (settings[kSetAutoRelease] ? uint32_t(kCmdReleaseArmed) : 0u);
}

std::vector<std::string> RecordingHost::wholeEvents() const
{
    std::vector<std::string> out;
    for (const std::string& event : events)
        if (event.rfind("part ", 0) != 0)
            out.push_back(event);
    return out;
}

int RecordingHost::classify(const std::string& line)
{
    // Two spaces after SIM; a line such as "SIM  2026-12-12" does not match and gets class 0.
    if (line.rfind("MIRABO-SIM  ", 0) == 0)
        return 1;
    if (line == "ORDERED")
        return 2;
    if (line == "EXECUTED")
        return 3;
    if (line == "CONTINUED")
        return 5;
    return 0;
}

bool RecordingHost::faultCode(const std::string& line, uint32_t& code)
{
    if (line.rfind("FAULT CODE ", 0) != 0)
        return false;
    // 11 is the length of "FAULT CODE ", so "FAULT CODE 12" gives 12. With no digits strtoul
    // yields 0, and the line still counts as a fault code.
    code = uint32_t(std::strtoul(line.c_str() + 11, nullptr, 10));
    return true;
}

void RecordingHost::startPrintouts()
{
    events.push_back("start");
    // The command captured here is what Finished.command later reports.
    printout.start(assembler.flags, assembler.lastCommand);
}

void RecordingHost::endPrintouts()
{
    events.push_back("end");
    // When end() reports nothing to deliver, only the "end" event remains.
    if (!printout.end())
        return;
    Finished done{{}, printout.flags(), printout.faultCode(), printout.command()};
    for (uint32_t i = 0, at = 0; i < printout.lineCount(); ++i) {
        done.lines.emplace_back(printout.buffer() + at);
        at += uint32_t(done.lines.back().size() + 1);
    }
    finished.push_back(done);
    // Cleared only after the copy, so the next printout starts empty.
    printout.clearAfterNotify();
}

void RecordingHost::markPrintouts(uint32_t flags)
{
    printout.addFlags(flags);
}

void RecordingHost::storeFaultCode(uint32_t code)
{
    printout.setFaultCode(code);
}

void RecordingHost::passLine(const std::string& line, int lineClass, bool complete)
{
    events.push_back((complete ? "line " : "part ") + line);
    // The assembler's current header line goes with each line, which is how printouts come to
    // start with the header or an empty line.
    printout.addLine(line, lineClass, complete, assembler.headerLine());
}

void RecordingHost::errorLine(const char* reason)
{
    events.push_back(std::string("error ") + reason);
}

void RecordingHost::busyLine()
{
    events.push_back("busy");
}

void RecordingHost::releaseSeen()
{
    events.push_back("released");
}

void RecordingHost::connectAgain()
{
    events.push_back("connect");
}

void RecordingHost::promptCompleted()
{
    events.push_back("prompt");
}

void RecordingHost::autoRelease()
{
    events.push_back("release");
}

void RecordingHost::sendText(const char* text)
{
    events.push_back(std::string("send ") + text);
}

void RecordingHost::answerPage()
{
    events.push_back("page");
}

void RecordingHost::transmissionPrompt()
{
    events.push_back("transmission");
}

void RecordingHost::sendQueued()
{
    events.push_back("queued");
}

}  // namespace mirabo::mml::test
