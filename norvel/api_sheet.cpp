// Exports of the channel property sheet.

#include "norvel.h"
#include "norvel/channel_table.h"
#include "norvel/module_state.h"
#include "norvel/property_sheet.h"
#include "norvel/sheet_rules.h"
#include "vireo/app.h"

using namespace mirabo::norvel;

extern "C" {

NORVEL_API int32_t NCShowProperties(NCCHANNEL channel, void* parent, uint32_t flags, const char* title)
{
    setModuleError(NCERR_SUCCESS);
    const std::shared_ptr<Channel> c = findChannel(channel);
    if (!c) {
        setModuleError(NCERR_INVALID_CHANNEL);
        return 0;
    }
    // Without an application object there is nothing to host the sheet, so the call fails with
    // NCERR_SPECIFIC.
    if (!mirabo::vireo::TApp::Get()) {
        setModuleError(NCERR_SPECIFIC);
        return 0;
    }
    // The low five bits of flags pick a page code. For example, flags 0x23 gives code 3, and when
    // that code names a page, the checksum of its name is remembered.
    if (const auto name = pageNameOfCode(flags & 0x1F))
        rememberPage(pageChecksum(*name));
    return runPropertySheet(channel, *c, parent, title) ? 1 : 0;
}

NORVEL_API uint32_t NCAddPropertyPage(void* sheet, const NCPROPPAGE* page)
{
    PropertySheet* open = sheetOfWindow(sheet);
    // This rejects a window that is not an open sheet, a record of another size, and a record
    // whose parent is NCPP_FIRST or NCPP_LAST. None of the sheet functions set the module error.
    if (!open || !page || page->size != sizeof(NCPROPPAGE) || page->parent == NCPP_FIRST
        || page->parent == NCPP_LAST)
        return 0;
    return addSheetPage(*open, *page);
}

NORVEL_API uint32_t NCGetPropertyPage(void* sheet, uint32_t pageNumber)
{
    const PropertySheet* open = sheetOfWindow(sheet);
    return open ? sheetPageItem(*open, pageNumber) : 0;
}

NORVEL_API int32_t NCDeletePropertyPage(void* sheet, uint32_t item)
{
    PropertySheet* open = sheetOfWindow(sheet);
    return open && deleteSheetPage(*open, item) ? 1 : 0;
}

NORVEL_API int32_t NCFocusPropertyPage(void* sheet, uint32_t item)
{
    PropertySheet* open = sheetOfWindow(sheet);
    return open && focusSheetPage(*open, item) ? 1 : 0;
}

}  // extern "C"
