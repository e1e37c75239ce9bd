#pragma once

/* libtrelan: the communication interface. Every channel of norvel gets a
 * byte-stream port carried by a protocol driver (trelan_protocol.h) that the
 * channel's NCPROP_PROTOCOL property names (index 0: file name beside
 * libtrelan, and the protocol index within that file). When a port opens and
 * the channel's TRELANPROP_AUTO_LOGIN switch is on, the login engine
 * (trelan_login.h) answers the exchange's log-on questions.
 *
 * Order of use: COMMInitialisation once per process, then per channel
 * COMMStartUp, COMMOpen, any number of COMMRead / COMMWrite / COMMMode,
 * COMMClose, COMMShutdown; COMMFinale after the last channel.
 *
 * Errors: each call that fails records an error pair, on the channel when it
 * has a record and always module-wide: class 1 (libtrelan's own, with one of
 * the TRELANERR_* codes), class 2 (a norvel error) or class 3 (the protocol
 * driver's error). COMMError reads it back as a code, a category and a text.
 *
 * Port events: the driver posts PROTOCOL_EVENT_MESSAGE (0x405) to the
 * notification window given to COMMStartUp, wParam 1, 2 or 3, lParam the
 * channel (see trelan_protocol.h). */

#include <stdint.h>

#include "norvel.h"
#include "trelan_protocol.h"

#define TRELAN_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Codes of class 1 (COMMError). */
#define TRELANERR_INTERNAL 10       /* "TRELAN - Internal Error." */
#define TRELANERR_INVALID_ID 11     /* "Internal error: The dwID parameter is invalid." */
#define TRELANERR_DRIVER_MISSING 12 /* "The communication protocol driver could not be loaded." */
#define TRELANERR_SETTINGS 13       /* "The channel settings could not be retrieved." */
#define TRELANERR_DRIVER_INVALID 14 /* "The communication protocol driver is invalid." */
#define TRELANERR_PAGE 15           /* "Internal error: Cannot add property page." */
#define TRELANERR_LOGIN_ENGINE 16   /* "Cannot load Login Engine." */
#define TRELANERR_NO_PROTOCOL 17    /* "No communication protocol has been selected." */
#define TRELANERR_NO_DRIVER 18      /* "No communication protocol driver has been loaded." */

/* Categories of COMMError. */
#define TRELANCAT_CONFIGURATION 2 /* codes 12, 13, 14, 17, 18 */
#define TRELANCAT_OTHER 4

/* The automated-login switch of a channel: a 32-bit boolean, absent = off. */
static const NCGUID TRELANPROP_AUTO_LOGIN
    = {0x17D41201, 0xA7D2, 0x11D1, {0xAD, 0xC0, 0x00, 0x00, 0xC0, 0x3E, 0x9C, 0xE7}};
/* Index of NCPROP_CHANNEL_ID that receives the open port's description. */
#define TRELAN_CONFIG_TEXT_INDEX 4

typedef struct COMMINFO {
    uint32_t size;        /* sizeof(COMMINFO), set by the caller */
    uint32_t version;     /* 0x502 */
    uint32_t baseVersion; /* 0x501 */
    const char* maker;
    const char* helpFile; /* "Trelan.hlp" */
    uint32_t reserved5;
    uint32_t reserved6;
    PROTOCOLINFO protocol; /* the channel's protocol information */
} COMMINFO;

/* Stores the owner window and a copy of the help text (may be NULL) for the
 * channels started afterwards. 1. */
TRELAN_API int32_t COMMInitialisation(struct MsgWnd* owner, const char* helpText, uint32_t unused);
/* Forgets the help text. 1. */
TRELAN_API int32_t COMMFinale(uint32_t unused);

/* Loads and starts the channel's protocol driver; nonzero when started. */
TRELAN_API int32_t COMMStartUp(NCCHANNEL channel, uint32_t startValue, struct MsgWnd* notify);
/* Stops the driver and frees the channel's record; nonzero when done. */
TRELAN_API int32_t COMMShutdown(NCCHANNEL channel);
/* Nonzero when the port is open. Writes the port's description to
 * NCPROP_CHANNEL_ID index 4 and starts the log-on when the switch is on. */
TRELAN_API int32_t COMMOpen(NCCHANNEL channel, uint32_t mode);
/* 1 when the port is closed now. */
TRELAN_API int32_t COMMClose(NCCHANNEL channel, uint32_t mode);
/* info->size must be sizeof(COMMINFO). 1 or 0. */
TRELAN_API int32_t COMMInfo(NCCHANNEL channel, COMMINFO* info);
TRELAN_API int32_t COMMConfigInfo(NCCHANNEL channel, char* text, uint32_t size);
TRELAN_API int32_t COMMMode(NCCHANNEL channel, uint32_t mode, uint32_t value);
/* The code of the last error; the category and text (cut to size bytes with
 * its NUL) through the pointers. */
TRELAN_API uint32_t COMMError(NCCHANNEL channel, uint32_t* category, char* text, uint32_t size);
TRELAN_API int32_t COMMState(NCCHANNEL channel);
TRELAN_API int32_t COMMWrite(NCCHANNEL channel, const void* bytes, uint32_t count);
/* Bytes read; 0 when none wait; negative on failure (the driver's value). */
TRELAN_API int32_t COMMRead(NCCHANNEL channel, void* buffer, uint32_t size);
TRELAN_API int32_t COMMSetupConnection(NCCHANNEL channel, uint32_t value);
TRELAN_API int32_t COMMHangupConnection(NCCHANNEL channel);
/* 0 on success, else the driver's code unchanged. */
TRELAN_API uint32_t COMMFileUpload(NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
TRELAN_API uint32_t COMMFileDownload(NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);

/* The provider of the "Protocol" page, registered with norvel under order
 * 4: the protocol drivers beside libtrelan (a file that does not load is
 * listed as unavailable, with the loader's reason), the automated-login
 * switch (disabled without a login engine) and the chosen driver's own pages
 * below it (PROTOCOLCanAddPropertyPages, at most 16: the 17th is refused with
 * code 15). Applying another protocol to a started channel restarts it with
 * the new driver and, when its port was open, posts PROTOCOL_EVENT_EXCHANGED
 * to its notification window. Gives the page's tree item, 0 for channel 0. */
TRELAN_API int32_t TRELANCanAddPropertyPage(NCCHANNEL channel, void* sheet);

#ifdef __cplusplus
}  // extern "C"
#endif
