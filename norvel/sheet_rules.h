#pragma once

// What the property sheet decides without widgets: the page codes, the page
// remembered between sheets, the date texts of the General page.

#include <cstdint>
#include <optional>
#include <string>

#include "norvel.h"

namespace mirabo::norvel {

// The name of the page a code of NCShowProperties asks for, or nothing for
// a code that names no page.
std::optional<std::string> pageNameOfCode(uint32_t code);
// The checksum by which the sheet remembers a page: CalcCRC of the name's
// characters from 0xFFFFFFFF.
uint32_t pageChecksum(const std::string& name);

// The page current when a sheet last closed (its checksum); 0 before the
// first sheet.
uint32_t rememberedPage();
void rememberPage(uint32_t checksum);

// The day's name, two blanks, the short date, two blanks and the time with
// seconds.
std::string sheetDateText(const NCTIME& time);

}  // namespace mirabo::norvel
