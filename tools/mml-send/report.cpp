/*
 * Builds the one-line summary mml-send prints under each printout: the line count, the flags in
 * hex followed by the names of the set bits in table order, and the fault code only when the
 * fault-code flag is set.
 */
#include "tools/mml-send/report.h"

#include <cstdio>

#include "mml.h"

namespace mirabo::mmlsend {

std::string summary(uint32_t lineCount, uint32_t flags, uint32_t faultCode)
{
    // Bits missing from this table still show in the hex value but get no name.
    static const struct {
        uint32_t bit;
        const char* name;
    } names[] = {
        {MMLPF_START, "start"},
        {MMLPF_ERROR, "error"},
        {MMLPF_END, "end"},
        {MMLPF_FOLLOWUP, "follow-up"},
        {MMLPF_BUSY, "busy"},
        {MMLPF_FINISHED, "finished"},
        {MMLPF_FAULT_CODE, "fault-code"},
        {MMLPF_CLASS2, "ordered"},
        {MMLPF_CLASS3, "executed"},
        {MMLPF_CLASS5, "continued"},
    };
    std::string described;
    for (const auto& n : names) {
        if (!(flags & n.bit))
            continue;
        // Appended piece by piece: GCC 12 at -O3 misreads a literal
        // prepended to a temporary as an overlapping copy (-Wrestrict).
        if (!described.empty())
            described += ' ';
        described += n.name;
    }
    char head[96];
    std::snprintf(head, sizeof head, "%u line%s; flags 0x%X", lineCount, lineCount == 1 ? "" : "s", flags);
    std::string text = head;
    // With no named bit set the parentheses stay empty, as in "0 lines; flags 0x0 (); fault code
    // -".
    text += " (" + described + "); fault code ";
    text += (flags & MMLPF_FAULT_CODE) ? std::to_string(faultCode) : "-";
    return text;
}

}  // namespace mirabo::mmlsend
