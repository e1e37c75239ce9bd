#pragma once

/* libnorvel: channel naming and configuration.
 *
 * A client obtains a channel identifier by selecting a channel, reads and
 * writes the channel's properties, keeps per-module data in the channel's
 * local-data slots and finally deselects it, which writes the channel file.
 * Open channels are entered in a table shared by every process of the user,
 * so that two programs do not open one channel at once.
 *
 * Calling order: NCStartup(NC_API_VERSION, 0) once when a client loads,
 * NCAllocIndex() for each kind of per-channel data it keeps, then per channel
 * a selection, property and local-data calls, NCDeselectChannel; NCShutDown()
 * when the client unloads.
 *
 * Errors: every call except NCGetLastError, NCFormatError and
 * NCWritePropertiesToFile first sets the module's last error to 0. Functions
 * return 1 for success and 0 for failure unless they return a count, an
 * identifier or a value.
 *
 * Channel identifiers come from a handle table: never 0, never reused while
 * the process lives. An identifier that is not (or no longer) live is
 * refused like 0 by every function.
 *
 * Configuration (the registry of the original platform is kept in INI files,
 * see platform/settings.h):
 *   machine-wide "Software\Arkenor\Corvane Tools\ChnFiles", unnamed value:
 *       the channel directory (chosen and stored on first use);
 *   per-user "SOFTWARE\Arkenor\Corvane Tools\UserTag", unnamed value: the
 *       tag of the user's desktop files in the channel directory.
 * The shared table lives in POSIX shared memory; MIRABO_SHM_PREFIX replaces
 * the prefix of its name. */

#include <stddef.h>
#include <stdint.h>

#define NORVEL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A selected channel; 0 means none. */
typedef uintptr_t NCCHANNEL;

/* A property key: a GUID in its 16-byte form (Data1..Data3 little-endian on
 * disk). */
typedef struct NCGUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} NCGUID;

#define NC_API_VERSION 256

/* Module error codes (NCGetLastError, NCFormatError). */
#define NCERR_SUCCESS 0
#define NCERR_INVALID_CHANNEL 1 /* "Channel ID is invalid" */
#define NCERR_NO_MEMORY 2
#define NCERR_INVALID_BUFFER 3
#define NCERR_INVALID_INDEX 4
#define NCERR_INVALID_VERSION 5
#define NCERR_INVALID_IDENTIFIER 6 /* "Invalid channel identifier" */
#define NCERR_NO_DIRECTORY 7       /* no directory support or no server */
#define NCERR_SPECIFIC 8
#define NCERR_DIRECTORY_PARSE 9
#define NCERR_INVALID_IDSTRING 10 /* also: the channel is held by a live process */
/* Recorded on a channel when the channel directory cannot be created; it has
 * no text. */
#define NCERR_NO_CHANNEL_DIRECTORY 12

/* Flags of NCSelectChannel and NCSelectChannelDirectly. */
#define NCSEL_NO_TABLE 0x1  /* neither consult nor enter the shared table */
#define NCSEL_OK_BUTTON 0x2 /* the dialog's confirm button reads "OK" */

/* Flags of NCWritePropertiesToFile. */
#define NCWP_OVERWRITE 0x1 /* write even when the file exists */
#define NCWP_DEFAULT 0x2   /* the target is "default.chn" in the channel directory */

/* Property keys of a channel. Texts are stored with their NUL. */
/* Index n: driver record (NCDRIVER) of protocol n; trelan reads index 0. */
static const NCGUID NCPROP_PROTOCOL
    = {0x01CC85C0, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: driver record of the target driver. */
static const NCGUID NCPROP_TARGET
    = {0x01CC85C1, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index n: driver record of document browser n. */
static const NCGUID NCPROP_BROWSER
    = {0x01CC85C2, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: status record (NCSTATUS). */
static const NCGUID NCPROP_STATUS
    = {0x93F9EC10, 0xD9C9, 0x11D1, {0xB9, 0xF2, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: text, the directory entry's other attributes as name="value",... */
static const NCGUID NCPROP_ATTRIBUTES
    = {0x01CC85C3, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: text, the display name. */
static const NCGUID NCPROP_NAME
    = {0x01CC85C4, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: time record (NCTIME) of the last modification or use. */
static const NCGUID NCPROP_MODIFIED
    = {0x01CC85C5, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: time record of the creation. */
static const NCGUID NCPROP_CREATED
    = {0x187E7D11, 0xA88A, 0x11D1, {0xB9, 0xD8, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0: text, the owning user's login name. */
static const NCGUID NCPROP_OWNER
    = {0x187E7D10, 0xA88A, 0x11D1, {0xB9, 0xD8, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Texts: index 0 the channel ID string ("file;object;host;port", tokens
 * separated by ";"), 1 the channel file's full path, 2 the directory object
 * in normal form, 3 the element name, 4 the open port's configuration text. */
static const NCGUID NCPROP_CHANNEL_ID
    = {0x01CC85C9, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index n: text, the parameter list of protocol n. */
static const NCGUID NCPROP_PROTOCOL_PARAMS
    = {0x01CC85CA, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index n: text, the parameter list of browser n. */
static const NCGUID NCPROP_BROWSER_PARAMS
    = {0x01CC85CB, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index n: text, one "dangerous" attribute value. */
static const NCGUID NCPROP_DANGEROUS
    = {0xC8888EE1, 0xA9DD, 0x11D1, {0xB9, 0xD8, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};

#define NC_TEXT_SIZE 256

/* Value of NCPROP_PROTOCOL, NCPROP_TARGET and NCPROP_BROWSER (516 bytes). */
typedef struct NCDRIVER {
    char driverFile[NC_TEXT_SIZE]; /* file name without directory; empty = no driver */
    int32_t variant;               /* which protocol, target type or browser of the driver */
    char typeName[NC_TEXT_SIZE];   /* type name it was made from (directory build), or empty */
} NCDRIVER;

/* Value of NCPROP_MODIFIED and NCPROP_CREATED (16 bytes), local time. */
typedef struct NCTIME {
    uint16_t year;
    uint16_t month;     /* 1-12 */
    uint16_t dayOfWeek; /* 0 = Sunday */
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
} NCTIME;

/* Value of NCPROP_STATUS (28 bytes): fields 2 and 3 belong to trelan, 4 and
 * 5 to mml. */
typedef struct NCSTATUS {
    int32_t field[7];
} NCSTATUS;

/* Assertion handler: three integers, no result. */
typedef void (*NCASSERTPROC)(int32_t, int32_t, int32_t);

/* Property-page provider: called with the channel and the sheet window when
 * a channel's property sheet opens; it adds its pages. Its result is not
 * used. */
typedef int32_t (*NCPAGEPROVIDER)(NCCHANNEL channel, void* sheet);

/* version must be NC_API_VERSION and reserved 0, else 0 with error 5. The
 * first call of the process starts the directory servers' connections. */
NORVEL_API int32_t NCStartup(uint32_t version, const void* reserved);
/* Always 1; the call that brings the count back to exactly 0 stops the
 * directory connections. Not guarded against going below 0. */
NORVEL_API int32_t NCShutDown(void);

/* channel 0: the module's last error; a live channel: its last error; any
 * other identifier: 1, and the module's last error becomes 1. */
NORVEL_API uint32_t NCGetLastError(NCCHANNEL channel);
/* Copies the code's text, cut to `size` bytes with its NUL, and gives 1;
 * a code without text gives 0 and an empty string. reserved is not used. */
NORVEL_API int32_t NCFormatError(uint32_t code, char* buffer, uint32_t size, const void* reserved);
/* Stores the handler, replacing any earlier one; gives 1. */
NORVEL_API int32_t NCRegisterAssertProc(NCASSERTPROC procedure);

/* A new local-data index: 1 first, then 2, ...; every live channel gets a
 * slot for it holding 0. Indices are never reused. */
NORVEL_API uint32_t NCAllocIndex(void);
/* 1 if the index was ever handed out, else 0 with error 4. */
NORVEL_API int32_t NCFreeIndex(uint32_t index);
/* Gives the slot's previous value; 0 for channel 0 or an index never handed
 * out (error 4). */
NORVEL_API uintptr_t NCSetHandleToLocalData(NCCHANNEL channel, uint32_t index, uintptr_t value);
/* The slot's value; 0 with error 1 for channel 0, error 4 for an index never
 * handed out. */
NORVEL_API uintptr_t NCGetHandleToLocalData(NCCHANNEL channel, uint32_t index);

/* Absent property: 0. buffer NULL: the value's length. Otherwise copies the
 * value, only its first `size` bytes when size is not 0 and smaller, and
 * gives the bytes copied; no NUL is added. Channel 0: 0 with error 6. */
NORVEL_API uint32_t NCGetProp(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, void* buffer, uint32_t size);
/* Replaces or creates the value; data NULL or size 0 empties it (an empty
 * value is not written to the file). 1; channel 0: 0 with error 6. */
NORVEL_API int32_t NCSetProp(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, const void* data, uint32_t size);

/* Shows the channel selection dialog modally over `parent` (a QWidget*, or
 * NULL); a QApplication is made when the process has no Qt application.
 * The confirmed channel, its file written; 0 when cancelled. A process that
 * runs a non-GUI Qt application (QCoreApplication) cannot show it: 0 with
 * module error 8 ("The NC module has created a specific error string"). */
NORVEL_API NCCHANNEL NCSelectChannel(void* parent, uint32_t flags, const char* title);
/* Opens the channel named by a channel ID string: a directory object (with
 * the server's host and port tokens) is looked up in the directory (error 7
 * without directory support); otherwise, or when that finds nothing, the
 * file token is read as a channel file. A channel whose ID string a live
 * process holds in the shared table: 0 with error 10. Unless NCSEL_NO_TABLE
 * is given, the channel is entered in the table (up to 100 entries). */
NORVEL_API NCCHANNEL NCSelectChannelDirectly(const char* idString, uint32_t flags);
/* Stamps NCPROP_MODIFIED, writes the channel file (if the channel has one),
 * leaves the shared table and frees the channel. 1; channel 0: error 6. */
NORVEL_API int32_t NCDeselectChannel(NCCHANNEL channel);
/* 1 for a selected channel, else 0. */
NORVEL_API int32_t NCIsChannelSelected(NCCHANNEL channel);
/* fileName must be NULL (else 0, nothing written). With NCWP_DEFAULT the
 * target is "default.chn" in the channel directory; it is written when it
 * does not exist or NCWP_OVERWRITE is given (1), else left alone (0).
 * Without NCWP_DEFAULT the target is the channel's own file. An identifier
 * that is not live: 1 with module error 1, nothing written. */
NORVEL_API int32_t NCWritePropertiesToFile(NCCHANNEL channel, const char* fileName, uint32_t flags);

/* Registers a property-page provider under an order number 1-32 (0 means
 * 32); providers are called by ascending order, then in registration order.
 * 1, or 0 when the provider is NULL or 32 are registered already. A provider
 * cannot be removed. */
NORVEL_API int32_t NCRegisterCallBack(uint32_t order, NCPAGEPROVIDER provider);

/* The channel property sheet. Pages are Qt widgets made by their provider
 * (the record's window); the page procedure receives the sheet's
 * notifications. Tree items are 32-bit handles, never 0. */
#define NCPP_ROOT 0xFFFF0000u  /* parent: top level */
#define NCPP_FIRST 0xFFFF0001u /* insert after: first among its siblings */
#define NCPP_LAST 0xFFFF0002u  /* insert after: last among its siblings */

/* Page numbers, which are also the page codes of NCShowProperties. */
#define NCPAGE_GENERAL 1
#define NCPAGE_PROTOCOL 4
#define NCPAGE_TARGET 5
#define NCPAGE_BROWSER 8
#define NCPAGE_FORM 10
#define NCPAGE_SCRIPT 12

/* Notification codes; the sender number is NCPN_SENDER. */
#define NCPN_SETACTIVE (-200)  /* the page became the current page */
#define NCPN_KILLACTIVE (-201) /* the current page is about to be left; nonzero keeps it */
#define NCPN_APPLY (-202)      /* OK or "Save as default": store the page's fields */
#define NCPN_RESET (-203)      /* Cancel: discard */
#define NCPN_HELP (-205)       /* Help was asked for on this page */
#define NCPN_SENDER 293

typedef struct NCPAGENOTIFY {
    void* sheet;     /* the sheet window (a QWidget*) */
    uint32_t sender; /* NCPN_SENDER */
    int32_t code;    /* NCPN_* */
} NCPAGENOTIFY;

/* A page's procedure: the page widget, the notification and the record's
 * value. Its answer counts for NCPN_KILLACTIVE only. */
typedef int32_t (*NCPAGEPROC)(void* page, const NCPAGENOTIFY* notify, uint32_t value);

/* A page handed to NCAddPropertyPage. The fields keep their order; address
 * fields are pointer-sized, so size is sizeof(NCPROPPAGE) (52 on a 32-bit
 * build). There are no dialog templates: `window` must be the page widget
 * (without a parent, or with the sheet as parent). */
typedef struct NCPROPPAGE {
    uint32_t size;           /* sizeof(NCPROPPAGE) */
    uint32_t reserved4;      /* 0 */
    void* instance;          /* the module that made the page, or NULL */
    uint32_t templateId;     /* the page's number in its module, for help */
    uint32_t reserved16;     /* 0 */
    void* window;            /* the page widget (QWidget*) */
    NCPAGEPROC procedure;    /* receives the notifications, or NULL */
    uint32_t value;          /* handed to the procedure (the channel) */
    const char* name;        /* shown in the tree and the header */
    const char* description; /* shown in the header; NULL keeps the widget's window title */
    uint32_t parent;         /* NCPP_ROOT or a tree item */
    uint32_t insertAfter;    /* NCPP_FIRST, NCPP_LAST or a tree item */
    uint32_t pageNumber;     /* 1-32 makes it known to NCGetPropertyPage; 0 none */
} NCPROPPAGE;

/* Shows the channel's property sheet modally over `parent` (a QWidget*, or
 * NULL). flags & 0x1F picks the first page (an NCPAGE_* code); other values
 * show the page that was current when a sheet last closed. A title that is
 * not NULL replaces "Channel properties". 1 when closed with OK, else 0;
 * channel 0 or not live: 0 with error 1; a channel whose sheet is open: 0.
 * A process that runs a non-GUI Qt application: 0 with error 8. */
NORVEL_API int32_t NCShowProperties(NCCHANNEL channel, void* parent, uint32_t flags, const char* title);
/* Adds a page to an open sheet (the sheet window given to the provider);
 * its tree item, or 0 when the sheet is not open, the record is NULL or of
 * another size, the parent is NCPP_FIRST or NCPP_LAST, or there is no page
 * widget. */
NORVEL_API uint32_t NCAddPropertyPage(void* sheet, const NCPROPPAGE* page);
/* The tree item of the page added with that page number, else 0. */
NORVEL_API uint32_t NCGetPropertyPage(void* sheet, uint32_t pageNumber);
/* Removes a page and its widget; nonzero on success. Fails when it is the
 * current page and no other page can be chosen. */
NORVEL_API int32_t NCDeletePropertyPage(void* sheet, uint32_t item);
/* Selects the page and gives the tree the focus; nonzero on success. */
NORVEL_API int32_t NCFocusPropertyPage(void* sheet, uint32_t item);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(NCGUID) == 16);
static_assert(sizeof(NCDRIVER) == 516);
static_assert(sizeof(NCTIME) == 16);
static_assert(sizeof(NCSTATUS) == 28);
#endif
