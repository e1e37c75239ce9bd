// itumml.trg: the generic MML target driver (include/itumml.h describes its
// settings). It keeps the channel's settings, hands libmml the string lists,
// classes lines, and moves bytes through the communication functions that
// libmml put into TRGINIT.

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "drivers/itumml/classify.h"
#include "drivers/itumml/settings.h"
#include "itumml.h"
#include "mml_target.h"

namespace {

using mirabo::itumml::Settings;

// Name of the single driver type, index 0, reported by TRG_GetInfo.
constexpr const char* kTypeName = "ITU-T MML exchange";
// Identifies the family in the channel's target summary; no flag bits.
constexpr uint32_t kValueA = 0x4D4D4C31;  // "MML1"
constexpr uint32_t kValueB = 0;

// Per-channel state behind a TRGHANDLE; init is the record given to TRG_Init, read and written on
// every call until TRG_Done, so the caller must keep it alive that long.
struct Driver {
    NCCHANNEL channel = 0;
    TRGINIT* init = nullptr;
    Settings settings;
    // Indexed by list number 1 to TRG_LIST_COUNT; slot 0 stays unused, hence the + 1.
    std::array<std::unique_ptr<std::string>, TRG_LIST_COUNT + 1> packed;
    // Packed once in TRG_Init and returned by TRG_GetStrings when defaults are asked for.
    std::array<std::string, TRG_LIST_COUNT + 1> packedDefaults;
    // Lists replaced by TRG_SetStrings: libmml may still hold them until it
    // fetches the new ones, so they stay where they are while the handle lives.
    std::vector<std::unique_ptr<std::string>> retired;

    // Packs the current list; the previous string is moved to retired rather than freed, and the
    // unique_ptr keeps its buffer in place as the vector grows, so a pointer returned earlier by
    // TRG_GetStrings stays valid.
    void pack(int list)
    {
        if (packed[list])
            retired.push_back(std::move(packed[list]));
        packed[list] = std::make_unique<std::string>(mirabo::itumml::packList(settings.lists[list]));
    }
};

Driver* driverOf(TRGHANDLE handle)
{
    return static_cast<Driver*>(handle);
}

// Reads the property in two calls, a size query and then the text; without a reader, a channel or
// a stored value the defaults are used.
Settings storedSettings(const TRGINIT& init, NCCHANNEL channel)
{
    const Settings& defaults = mirabo::itumml::defaultSettings();
    if (!init.getProp || !channel)
        return defaults;
    uint32_t length = init.getProp(channel, &ITUMMLPROP_SETTINGS, 0, nullptr, 0);
    if (length == 0)
        return defaults;
    std::string text(length, '\0');
    length = init.getProp(channel, &ITUMMLPROP_SETTINGS, 0, text.data(), length);
    // The second call can give fewer bytes than the first announced, and the text is cut to what
    // it gave.
    text.resize(length);
    if (size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return mirabo::itumml::parseSettings(text, defaults);
}

void storeSettings(const Driver& driver)
{
    if (!driver.init->setProp || !driver.channel)
        return;
    std::string text = mirabo::itumml::formatSettings(driver.settings, mirabo::itumml::defaultSettings());
    // An empty value removes the property: the channel falls back to the defaults.
    uint32_t size = text.empty() ? 0 : static_cast<uint32_t>(text.size() + 1);
    driver.init->setProp(
        driver.channel, &ITUMMLPROP_SETTINGS, 0, text.empty() ? nullptr : text.c_str(), size);
}

void copyControlWords(const std::array<uint32_t, 4>& control, TRGINIT& init)
{
    // The settings' array holds the words in kConnect, kRelease, kSend and kBreak order, mapped
    // here to the record's fields.
    init.ctrlConnect = control[mirabo::itumml::kConnect];
    init.ctrlRelease = control[mirabo::itumml::kRelease];
    init.ctrlSend = control[mirabo::itumml::kSend];
    init.ctrlBreak = control[mirabo::itumml::kBreak];
}

// Only words with TRG_CTRL_USED set send anything; the byte sent is their low 8 bits.
bool used(uint32_t word)
{
    return (word & TRG_CTRL_USED) != 0;
}

// Nothing is written, and 0 returned, for empty bytes or without a writer.
int32_t writeBytes(const Driver& driver, const std::string& bytes)
{
    if (!driver.init->commWrite || bytes.empty())
        return 0;
    return driver.init->commWrite(driver.channel, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string withTerminator(const Driver& driver, const std::string& text)
{
    std::string bytes = text;
    if (used(driver.init->ctrlSend))
        bytes += static_cast<char>(driver.init->ctrlSend & 0xFFu);
    return bytes;
}

}  // namespace

extern "C" {

TRG_API int32_t TRG_GetInfo(TRGINFO* info, int32_t typeIndex)
{
    // Only type index 0 exists; the size check refuses a TRGINFO of another layout.
    if (!info || info->size != sizeof(TRGINFO) || typeIndex != 0)
        return 0;
    info->version = TRG_VERSION;
    info->valueA = kValueA;
    info->name = kTypeName;
    info->valueB = kValueB;
    info->icon = nullptr;
    return 1;
}

TRG_API TRGHANDLE TRG_Init(NCCHANNEL channel, TRGINIT* init)
{
    if (!init || init->size != sizeof(TRGINIT) || init->typeIndex != 0)
        return nullptr;
    // nothrow new lets an allocation failure return null across the C boundary instead of
    // throwing.
    auto driver = std::unique_ptr<Driver>(new (std::nothrow) Driver);
    if (!driver)
        return nullptr;
    driver->channel = channel;
    driver->init = init;
    driver->settings = storedSettings(*init, channel);
    // Both the current and the default packing are built for every list, so TRG_GetStrings never
    // meets an empty slot.
    for (int list = 1; list <= TRG_LIST_COUNT; ++list) {
        driver->pack(list);
        driver->packedDefaults[list]
            = mirabo::itumml::packList(mirabo::itumml::defaultSettings().lists[list]);
    }
    // The record takes the stored control words, so the caller sees them right after init.
    copyControlWords(driver->settings.control, *init);
    return driver.release();
}

TRG_API int32_t TRG_Done(TRGHANDLE handle, uint32_t keep)
{
    Driver* driver = driverOf(handle);
    if (!driver)
        return 0;
    // With keep zero nothing is stored and changes are dropped.
    if (keep) {
        // The property page may have changed the control words in the record.
        driver->settings.control = {driver->init->ctrlConnect, driver->init->ctrlRelease,
            driver->init->ctrlSend, driver->init->ctrlBreak};
        storeSettings(*driver);
    }
    // This frees every packed and retired string, so pointers from TRG_GetStrings are invalid
    // after TRG_Done.
    delete driver;
    return 1;
}

TRG_API const char* TRG_GetStrings(TRGHANDLE handle, uint32_t list, uint32_t defaults)
{
    Driver* driver = driverOf(handle);
    if (!driver || list < 1 || list > TRG_LIST_COUNT)
        return nullptr;
    // The returned pointer stays valid until TRG_Done, even when the list is replaced later.
    return defaults ? driver->packedDefaults[list].c_str() : driver->packed[list]->c_str();
}

TRG_API int32_t TRG_SetStrings(TRGHANDLE handle, uint32_t list, const char* strings)
{
    Driver* driver = driverOf(handle);
    // Only the prompt and subprompt lists can be replaced; other lists are refused with 0.
    if (!driver || (list != TRG_LIST_PROMPT && list != TRG_LIST_SUBPROMPT))
        return 0;
    // A null pointer resets the list to its defaults.
    driver->settings.lists[list]
        = strings ? mirabo::itumml::unpackList(strings) : mirabo::itumml::defaultSettings().lists[list];
    driver->pack(static_cast<int>(list));
    return 1;
}

TRG_API int32_t TRG_IsPrintout(TRGHANDLE handle, uint32_t, const char* line)
{
    Driver* driver = driverOf(handle);
    // A missing driver or line counts as plain text.
    if (!driver || !line)
        return TRG_LINE_TEXT;
    return mirabo::itumml::lineClass(driver->settings, line);
}

TRG_API int32_t TRG_FaultCode(TRGHANDLE handle, const char* line, uint32_t* code)
{
    Driver* driver = driverOf(handle);
    if (!driver || !line || !code)
        return 0;
    std::optional<uint32_t> found = mirabo::itumml::faultCode(driver->settings, line);
    if (!found)
        return 0;
    *code = *found;
    return 1;
}

TRG_API int32_t TRG_Default(TRGHANDLE handle, TRGINIT* init)
{
    if (!driverOf(handle) || !init)
        return 0;
    // Only the given record's control words are reset; the settings take the words of the record
    // from TRG_Init at TRG_Done with keep.
    copyControlWords(mirabo::itumml::defaultSettings().control, *init);
    return 1;
}

TRG_API int32_t TRG_Read(TRGHANDLE handle, void* buffer, uint32_t size)
{
    Driver* driver = driverOf(handle);
    if (!driver || !driver->init->commRead || !buffer)
        return -1;
    // -1 for a missing driver, reader or buffer; otherwise whatever commRead returns.
    return driver->init->commRead(driver->channel, buffer, size);
}

TRG_API int32_t TRG_Write(TRGHANDLE handle, const void* bytes, uint32_t count)
{
    Driver* driver = driverOf(handle);
    // A null byte pointer is accepted only with a count of 0.
    if (!driver || !driver->init->commWrite || (!bytes && count))
        return 0;
    return driver->init->commWrite(driver->channel, bytes, count);
}

TRG_API int32_t TRG_Connect(TRGHANDLE handle, const char* text1, const char* text2, uint32_t)
{
    Driver* driver = driverOf(handle);
    if (!driver)
        return 0;
    std::string bytes;
    // Each non-empty text is sent followed by the send terminator, first text1 then text2.
    for (const char* text : {text1, text2}) {
        if (text && *text)
            bytes += withTerminator(*driver, text);
    }
    // The connect character is sent only when neither text gave bytes.
    if (bytes.empty() && used(driver->init->ctrlConnect))
        bytes += static_cast<char>(driver->init->ctrlConnect & 0xFFu);
    if (bytes.empty())
        return 0;
    // The write's result is ignored; the state becomes trying whenever bytes were built.
    writeBytes(*driver, bytes);
    driver->init->state = TRG_STATE_TRYING;
    return 1;
}

TRG_API int32_t TRG_Release(TRGHANDLE handle, uint32_t)
{
    Driver* driver = driverOf(handle);
    if (!driver)
        return 0;
    std::string bytes;
    // The release character goes before the release command.
    if (used(driver->init->ctrlRelease))
        bytes += static_cast<char>(driver->init->ctrlRelease & 0xFFu);
    if (!driver->settings.releaseCommand.empty())
        bytes += withTerminator(*driver, driver->settings.releaseCommand);
    writeBytes(*driver, bytes);
    // The exchange's release line or character tells libmml the new state.
    return 0;
}

TRG_API int32_t TRG_Break(TRGHANDLE handle)
{
    Driver* driver = driverOf(handle);
    if (driver && used(driver->init->ctrlBreak))
        writeBytes(*driver, std::string(1, static_cast<char>(driver->init->ctrlBreak & 0xFFu)));
    // Always 0, whether or not a break byte was sent.
    return 0;
}

TRG_API int32_t TRG_CanConnect(TRGHANDLE handle)
{
    Driver* driver = driverOf(handle);
    return driver && used(driver->init->ctrlConnect) ? 1 : 0;
}

TRG_API int32_t TRG_XModem(TRGHANDLE, uint32_t)
{
    // No XModem transfer: always 0.
    return 0;
}

TRG_API int32_t TRG_CanRelease(TRGHANDLE handle)
{
    Driver* driver = driverOf(handle);
    // Release is possible with either a release character or a release command.
    return driver && (used(driver->init->ctrlRelease) || !driver->settings.releaseCommand.empty()) ? 1 : 0;
}

TRG_API int32_t TRG_CanBreak(TRGHANDLE handle)
{
    Driver* driver = driverOf(handle);
    return driver && used(driver->init->ctrlBreak) ? 1 : 0;
}

}  // extern "C"
