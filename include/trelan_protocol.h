#pragma once

/* The protocol driver interface: what a driver file (*.prt) placed beside
 * libtrelan exports so that libtrelan can carry a channel's bytes through it.
 *
 * A driver is a shared object exporting some of the PROTOCOL* entry points
 * below with C linkage, under exactly these names. Only PROTOCOLInfo is
 * required; an entry point the driver lacks makes the matching COMM* call
 * fail. Every entry point but PROTOCOLInfo receives the channel's COMMCHANNEL
 * record, which libtrelan owns and keeps for the channel's whole start-up
 * (the driver may keep its own state behind the `driverData` field).
 *
 * Call order: PROTOCOLInfo, PROTOCOLStartUp, PROTOCOLOpen, PROTOCOLConfigInfo,
 * reads (polled about every 10 ms; a read never blocks) and writes,
 * PROTOCOLClose, PROTOCOLShutdown; PROTOCOLError after a failure that
 * libtrelan reports as the driver's own (category 3).
 *
 * Events: the driver may post PROTOCOL_EVENT_MESSAGE to the notification
 * window of the record (platform/msgwnd.h, msgwnd_post) with wParam
 * PROTOCOL_EVENT_REOPEN or PROTOCOL_EVENT_CLOSED and the channel as lParam.
 *
 * Settings: a driver reads the channel's properties through the record's
 * getProp/setProp accessors (NCGetProp/NCSetProp of norvel.h), for instance
 * its parameter list NCPROP_PROTOCOL_PARAMS. */

#include <stdint.h>

#include "norvel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PROTOCOL_API __attribute__((visibility("default")))

/* Message posted to the notification window; lParam is the channel. */
#define PROTOCOL_EVENT_MESSAGE 0x405u
#define PROTOCOL_EVENT_EXCHANGED 1 /* the channel's driver was exchanged: reopen */
#define PROTOCOL_EVENT_REOPEN 2    /* the driver asks for the port to be reopened */
#define PROTOCOL_EVENT_CLOSED 3    /* the far end closed the connection */

/* Filled by PROTOCOLInfo. The caller sets `size` to sizeof(PROTOCOLINFO)
 * and zeroes the rest. */
typedef struct PROTOCOLINFO {
    uint32_t size;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t valueA; /* kept in word 1 of the channel kind property (NCPROP_STATUS) */
    uint32_t reserved4;
    const char* name; /* display name; NULL: this index is not offered for selection */
    uint32_t valueB;  /* kept in word 2 of the channel kind property */
    void* icon;       /* icon handle for the selection page, or NULL */
    uint32_t reserved8;
    uint32_t reserved9;
} PROTOCOLINFO;

struct COMMCHANNEL;

typedef int32_t (*PROTOCOLINFOPROC)(PROTOCOLINFO* info, int32_t protocolIndex);
typedef int32_t (*PROTOCOLSTARTUPPROC)(struct COMMCHANNEL* record);
typedef int32_t (*PROTOCOLSHUTDOWNPROC)(struct COMMCHANNEL* record);
typedef int32_t (*PROTOCOLOPENPROC)(struct COMMCHANNEL* record, uint32_t mode);
typedef int32_t (*PROTOCOLCLOSEPROC)(struct COMMCHANNEL* record, uint32_t mode);
/* Writes a NUL-terminated description of the connection into text (at most
 * size bytes with the NUL); nonzero when written. */
typedef int32_t (*PROTOCOLCONFIGINFOPROC)(struct COMMCHANNEL* record, char* text, uint32_t size);
typedef int32_t (*PROTOCOLMODEPROC)(struct COMMCHANNEL* record, uint32_t mode, uint32_t value);
/* The code of the driver's last failure; its category and text (cut to
 * size bytes with the NUL). */
typedef uint32_t (*PROTOCOLERRORPROC)(
    struct COMMCHANNEL* record, uint32_t* category, char* text, uint32_t size);
typedef int32_t (*PROTOCOLSTATEPROC)(struct COMMCHANNEL* record);
/* Nonzero when every byte was accepted. */
typedef int32_t (*PROTOCOLWRITEPROC)(struct COMMCHANNEL* record, const void* bytes, uint32_t count);
/* Bytes placed in buffer; 0 when none wait; negative on failure. Never
 * blocks. */
typedef int32_t (*PROTOCOLREADPROC)(struct COMMCHANNEL* record, void* buffer, uint32_t size);
typedef int32_t (*PROTOCOLSETUPCONNECTIONPROC)(struct COMMCHANNEL* record, uint32_t value);
typedef int32_t (*PROTOCOLHANGUPCONNECTIONPROC)(struct COMMCHANNEL* record);
/* 0 on success, else the driver's error code. */
typedef uint32_t (*PROTOCOLTRANSFERPROC)(
    struct COMMCHANNEL* record, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
/* Offered to PROTOCOLCanAddPropertyPages by the protocol selection page:
 * adds one page (a property page description of norvel) and gives 1, or 0
 * beyond 16 pages. */
typedef int32_t (*PROTOCOLADDPAGEPROC)(struct COMMCHANNEL* record, const void* page);
typedef int32_t (*PROTOCOLCANADDPROPERTYPAGESPROC)(struct COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage);

/* The driver's entry points as libtrelan bound them, in this order; a
 * missing one is NULL. */
typedef struct PROTOCOLFUNCTIONS {
    PROTOCOLINFOPROC info;
    PROTOCOLSTARTUPPROC startUp;
    PROTOCOLSHUTDOWNPROC shutdown;
    PROTOCOLOPENPROC open;
    PROTOCOLCLOSEPROC close;
    PROTOCOLCONFIGINFOPROC configInfo;
    PROTOCOLMODEPROC mode;
    PROTOCOLERRORPROC error;
    PROTOCOLSTATEPROC state;
    PROTOCOLWRITEPROC write;
    PROTOCOLREADPROC read;
    PROTOCOLSETUPCONNECTIONPROC setupConnection;
    PROTOCOLHANGUPCONNECTIONPROC hangupConnection;
    PROTOCOLTRANSFERPROC fileUpload;
    PROTOCOLTRANSFERPROC fileDownload;
} PROTOCOLFUNCTIONS;

typedef uint32_t (*NCGETPROPPROC)(NCCHANNEL, const NCGUID*, uint32_t, void*, uint32_t);
typedef int32_t (*NCSETPROPPROC)(NCCHANNEL, const NCGUID*, uint32_t, const void*, uint32_t);

struct MsgWnd;
struct LOGINDATA;

/* The per-channel record that libtrelan allocates in COMMStartUp and passes
 * to every driver call. size is sizeof(COMMCHANNEL). */
typedef struct COMMCHANNEL {
    uint32_t size;
    struct MsgWnd* owner;  /* owner window given to COMMInitialisation */
    const char* helpText;  /* help text given to COMMInitialisation, or NULL */
    int32_t protocolIndex; /* which protocol of the driver file */
    uint32_t startValue;   /* second argument of COMMStartUp */
    uint32_t reserved20;   /* 0 */
    void* driverModule;    /* nonzero once the driver started */
    NCCHANNEL channel;     /* the channel identifier */
    NCGETPROPPROC getProp; /* NCGetProp, for the driver's settings */
    NCSETPROPPROC setProp; /* NCSetProp */
    PROTOCOLFUNCTIONS* functions;
    PROTOCOLINFO* info;      /* filled by PROTOCOLInfo */
    void* driverData;        /* 0 when started; the driver's own */
    void* sheetWindow;       /* property sheet window (selection page) */
    void* pageWindow;        /* selection page window */
    int32_t open;            /* nonzero while the port is open */
    struct LOGINDATA* login; /* running log-on, or NULL */
    uint32_t errorClass;     /* 0-3 of the last call on this channel */
    uint32_t errorCode;      /* the code for class 1 */
    struct MsgWnd* notify;   /* notification window: third argument of COMMStartUp */
    uint32_t reserved80;     /* 0 */
} COMMCHANNEL;

/* Entry points a driver exports. */
PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex);
PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL* record);
PROTOCOL_API int32_t PROTOCOLShutdown(COMMCHANNEL* record);
PROTOCOL_API int32_t PROTOCOLOpen(COMMCHANNEL* record, uint32_t mode);
PROTOCOL_API int32_t PROTOCOLClose(COMMCHANNEL* record, uint32_t mode);
PROTOCOL_API int32_t PROTOCOLConfigInfo(COMMCHANNEL* record, char* text, uint32_t size);
PROTOCOL_API int32_t PROTOCOLMode(COMMCHANNEL* record, uint32_t mode, uint32_t value);
PROTOCOL_API uint32_t PROTOCOLError(COMMCHANNEL* record, uint32_t* category, char* text, uint32_t size);
PROTOCOL_API int32_t PROTOCOLState(COMMCHANNEL* record);
PROTOCOL_API int32_t PROTOCOLWrite(COMMCHANNEL* record, const void* bytes, uint32_t count);
PROTOCOL_API int32_t PROTOCOLRead(COMMCHANNEL* record, void* buffer, uint32_t size);
PROTOCOL_API int32_t PROTOCOLSetupConnection(COMMCHANNEL* record, uint32_t value);
PROTOCOL_API int32_t PROTOCOLHangupConnection(COMMCHANNEL* record);
PROTOCOL_API uint32_t PROTOCOLFileUpload(
    COMMCHANNEL* record, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
PROTOCOL_API uint32_t PROTOCOLFileDownload(
    COMMCHANNEL* record, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
PROTOCOL_API int32_t PROTOCOLCanAddPropertyPages(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage);

#ifdef __cplusplus
}  // extern "C"
#endif
