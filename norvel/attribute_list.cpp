/*
 * Turns the word items from splitWords into name/value pairs with a four-state machine and prints
 * pairs back in a single comma-separated spelling. The normal form of a parsed list lets two
 * spellings of one object be compared as plain strings.
 */
#include "norvel/attribute_list.h"

namespace mirabo::norvel {

std::optional<AttributeList> parseAttributeList(std::string_view text, PairSeparator separator)
{
    // The states run Name, Equals, Value, then Comma when pairs are comma-separated. Otherwise
    // Value leads straight back to Name.
    enum class Expect { Name, Equals, Value, Comma };
    Expect expect = Expect::Name;
    AttributeList list;
    std::string name;
    for (const WordItem& item : splitWords(text, separator)) {
        // An unclosed quote stands for whatever was expected, with no text.
        const bool wild = item.kind == WordItem::Unclosed;
        switch (expect) {
        case Expect::Name:
            if (item.kind != WordItem::Word && !wild)
                return std::nullopt;
            // The name waits here until a value arrives, because a pair is stored only at Value.
            // For example, "NE=Alpha,EQ" yields the single pair (NE, Alpha).
            name = item.text;
            expect = Expect::Equals;
            break;
        case Expect::Equals:
            if (item.kind != WordItem::Equals && !wild)
                return std::nullopt;
            expect = Expect::Value;
            break;
        case Expect::Value:
            if (item.kind != WordItem::Word && !wild)
                return std::nullopt;
            list.emplace_back(name, item.text);
            expect = separator == PairSeparator::Comma ? Expect::Comma : Expect::Name;
            break;
        case Expect::Comma:
            if (item.kind != WordItem::Comma && !wild)
                return std::nullopt;
            expect = Expect::Name;
            break;
        }
    }
    // Empty text, or text holding only a name or "name=", gives no list at all.
    if (list.empty())
        return std::nullopt;
    return list;
}

std::string normalForm(const AttributeList& list)
{
    std::string out;
    for (const auto& [name, value] : list) {
        // A comma goes before every pair except the first, so there is no leading or trailing
        // separator.
        if (!out.empty())
            out += ',';
        out += name;
        out += '=';
        out += value;
    }
    return out;
}

}  // namespace mirabo::norvel
