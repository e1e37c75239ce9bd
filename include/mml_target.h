#pragma once

/* The target driver interface: what a driver file (*.trg) placed beside
 * libmml exports so that libmml can talk MML to one family of exchange types.
 *
 * A target driver knows an exchange type's prompts, control characters and
 * line classes, and moves the channel's bytes through the communication
 * interface (libtrelan) whose functions libmml hands it in TRGINIT. libmml
 * binds the seventeen entry points below by these exact names, with C
 * linkage, and refuses a driver that lacks any of them (even those it never
 * calls). Every entry point but TRG_GetInfo and TRG_Init takes the handle
 * that TRG_Init returned.
 *
 * Call order: TRG_GetInfo (also while the catalogue of installed drivers is
 * built, for type index 0, 1, 2, ... until it fails), TRG_Init,
 * TRG_GetStrings for lists 1 to 11, then reads about every 10 ms, writes,
 * line classing and connection calls, and finally TRG_Done. The target
 * property page makes the same calls with the owner value 0 and ends with
 * TRG_Done(handle, 1) after it applied changes.
 *
 * Threads: all calls for one handle come from the thread that opened the
 * channel. TRG_Read never blocks.
 *
 * Strings: 8-bit, NUL-terminated. A string list is a run of NUL-terminated
 * strings ended by an empty one (double NUL); the lists a driver hands out
 * stay the driver's and remain valid until TRG_SetStrings or TRG_Done on the
 * same handle. */

#include <stddef.h>
#include <stdint.h>

#include "norvel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TRG_API __attribute__((visibility("default")))

/* The only interface version libmml accepts in TRGINFO.version. */
#define TRG_VERSION 256

/* TRGINFO.valueB: a type with this bit set is not offered and not loaded. */
#define TRG_INFO_HIDDEN 0x4u

/* Filled by TRG_GetInfo for one target type. The caller zeroes the record
 * and sets size to sizeof(TRGINFO); the driver checks it. */
typedef struct TRGINFO {
    uint32_t size;    /* sizeof(TRGINFO), set by the caller */
    uint32_t version; /* TRG_VERSION */
    uint32_t reserved8;
    uint32_t reserved12;
    uint32_t valueA;  /* kept in the target summary and channel kind properties */
    const char* name; /* type display name; the driver's text, valid while it is loaded */
    uint32_t valueB;  /* like valueA; bit TRG_INFO_HIDDEN must be clear */
    uint32_t reserved28;
    uint32_t reserved32;
    void* icon; /* icon for the property page, or NULL */
} TRGINFO;

/* Control words (TRGINIT.ctrlConnect ... TRGINIT.ctrlBreak): bits 0-15 hold the
 * character (0-255), TRG_CTRL_CHANGEABLE says the user may change it on the
 * property page, TRG_CTRL_USED says the character is in use at all; a word
 * without TRG_CTRL_USED is ignored by libmml and by the driver. */
#define TRG_CTRL_CHAR_MASK 0xFFFFu
#define TRG_CTRL_CHANGEABLE 0x10000u
#define TRG_CTRL_USED 0x20000u

/* Connection states (TRGINIT.state). Above TRG_STATE_DOWN the port carries
 * commands; TRG_STATE_CONNECTED means the exchange showed its prompt. */
#define TRG_STATE_CLOSED 0    /* the port closed (libmml, on a port event) */
#define TRG_STATE_DOWN 1      /* the port is not usable for commands */
#define TRG_STATE_READY 2     /* the port is usable; no session asked for yet */
#define TRG_STATE_RELEASED 3  /* no session: before TRG_Init, after a release */
#define TRG_STATE_CONNECTED 4 /* a prompt completed */
#define TRG_STATE_TRYING 5    /* a connect is under way */
#define TRG_STATE_OTHER 6     /* driver-specific */

/* Functions of the lower modules that libmml passes in TRGINIT; they have
 * the signatures of COMMRead, COMMWrite, COMMMode (trelan.h) and NCGetProp,
 * NCSetProp (norvel.h). */
typedef int32_t (*TRGCOMMREADPROC)(NCCHANNEL channel, void* buffer, uint32_t size);
typedef int32_t (*TRGCOMMWRITEPROC)(NCCHANNEL channel, const void* bytes, uint32_t count);
typedef int32_t (*TRGCOMMMODEPROC)(NCCHANNEL channel, uint32_t mode, uint32_t value);
typedef uint32_t (*TRGGETPROPPROC)(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, void* buffer, uint32_t size);
typedef int32_t (*TRGSETPROPPROC)(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, const void* data, uint32_t size);

struct MsgWnd;

/* Kept by libmml for the channel (and by the property page for its own
 * driver), given to TRG_Init and TRG_Default. The record stays at the same
 * address until TRG_Done, so a driver keeps the pointer it got in TRG_Init:
 * libmml changes the control words when the property page applies new ones,
 * and both sides write the connection state. */
typedef struct TRGINIT {
    uint32_t size;            /* sizeof(TRGINIT) */
    int32_t typeIndex;        /* which target type of the driver file */
    TRGCOMMREADPROC commRead; /* COMMRead: the driver reads the port through it */
    TRGCOMMWRITEPROC commWrite;
    TRGCOMMMODEPROC commMode;
    TRGGETPROPPROC getProp; /* NCGetProp: the driver's own channel settings */
    TRGSETPROPPROC setProp; /* NCSetProp */
    struct MsgWnd* owner;   /* the channel's owner value; NULL for the property page */
    uint32_t ctrlConnect;   /* control word: sent to ask for a session */
    uint32_t ctrlRelease;   /* control word: marks a release, in both directions */
    uint32_t ctrlSend;      /* control word: ends every command written */
    uint32_t ctrlBreak;     /* control word: interrupts a running printout */
    int32_t state;          /* TRG_STATE_*: TRG_STATE_RELEASED before TRG_Init */
    uint32_t reserved;      /* 0 */
} TRGINIT;

/* The records hold pointers, so their size is the platform's; on a 32-bit
 * build they have exactly the original layout. */
#ifdef __cplusplus
#define TRG_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define TRG_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
TRG_STATIC_ASSERT(sizeof(void*) != 4 || sizeof(TRGINFO) == 40, "TRGINFO is 40 bytes on 32-bit builds");
TRG_STATIC_ASSERT(sizeof(void*) != 4 || sizeof(TRGINIT) == 56, "TRGINIT is 56 bytes on 32-bit builds");
TRG_STATIC_ASSERT(offsetof(TRGINFO, size) == 0 && offsetof(TRGINIT, size) == 0, "size comes first");
TRG_STATIC_ASSERT(offsetof(TRGINFO, valueA) == 16, "TRGINFO keeps its leading words");
TRG_STATIC_ASSERT(offsetof(TRGINIT, commRead) == 8, "TRGINIT keeps its leading words");

/* The string lists (TRG_GetStrings, TRG_SetStrings). libmml matches a line
 * against a list with its leading blanks and tabs skipped, exactly and
 * case-sensitively; prompts are matched as the ending of the text received. */
#define TRG_LIST_PROMPT 1          /* normal prompts */
#define TRG_LIST_SUBPROMPT 2       /* sub-command prompts */
#define TRG_LIST_RELEASE 3         /* release lines */
#define TRG_LIST_ERROR 4           /* error lines: the command was refused */
#define TRG_LIST_START 5           /* printout start lines */
#define TRG_LIST_END 6             /* printout end lines */
#define TRG_LIST_BUSY 7            /* busy lines (after an error line) */
#define TRG_LIST_FOLLOWUP 8        /* follow-up commands; the first is sent after an echo and a prompt */
#define TRG_LIST_ENDCOMMAND 9      /* the end command of sub-command mode, first string */
#define TRG_LIST_UNUSED 10         /* not read by libmml */
#define TRG_LIST_CONNECTION_END 11 /* lines saying the far end ended the session */
/* Paging prompts ("-- MORE --"): libmml answers each with a space and keeps
 * it out of the printout. */
#define TRG_LIST_PAGING 12
/* Prompts (of lists 1 and 2) that count only at the start of a line: the
 * same text inside a line is printout text. */
#define TRG_LIST_LINE_PROMPT 13
#define TRG_LIST_COUNT 13

/* Results of TRG_IsPrintout and the line classes libmml delivers to sinks:
 * result 1, 2, 3, 4, 5 becomes class 1, 2, 3, 5, 6; anything else class 0. */
#define TRG_LINE_TEXT 0      /* class 0: ordinary printout text */
#define TRG_LINE_HEADER 1    /* class 1: printout header (exchange, date, time) */
#define TRG_LINE_ORDERED 2   /* class 2: acknowledged, the result follows later */
#define TRG_LINE_EXECUTED 3  /* class 3: acknowledged, carried out */
#define TRG_LINE_CONTINUED 4 /* class 5: this printout continues an earlier one */
#define TRG_LINE_QUIET 5     /* class 6: a line that does not start a printout */

#define TRG_CLASS_TEXT 0
#define TRG_CLASS_HEADER 1
#define TRG_CLASS_ORDERED 2
#define TRG_CLASS_EXECUTED 3
#define TRG_CLASS_CONTINUED 5
#define TRG_CLASS_QUIET 6

/* The handle a driver returns from TRG_Init; NULL means failure. */
typedef void* TRGHANDLE;

/* Fills info for the type index; nonzero while the index names a type. */
typedef int32_t (*TRGGETINFOPROC)(TRGINFO* info, int32_t typeIndex);
/* Starts the driver for a channel (0 for the property page without one);
 * the handle, or NULL. */
typedef TRGHANDLE (*TRGINITPROC)(NCCHANNEL channel, TRGINIT* init);
/* Ends the handle. keep is 1 after the property page applied changes: the
 * driver stores its settings in the channel then. */
typedef int32_t (*TRGDONEPROC)(TRGHANDLE handle, uint32_t keep);
/* The string list (TRG_LIST_*), or its built-in defaults when defaults is
 * nonzero; never NULL for lists 1 to 11. */
typedef const char* (*TRGGETSTRINGSPROC)(TRGHANDLE handle, uint32_t list, uint32_t defaults);
/* Replaces list 1 or 2; NULL restores the defaults. */
typedef int32_t (*TRGSETSTRINGSPROC)(TRGHANDLE handle, uint32_t list, const char* strings);
/* Classes a cleaned line (no control characters): a TRG_LINE_* value. */
typedef int32_t (*TRGISPRINTOUTPROC)(TRGHANDLE handle, uint32_t reserved, const char* line);
/* Nonzero, with *code set, when the line carries a fault code. */
typedef int32_t (*TRGFAULTCODEPROC)(TRGHANDLE handle, const char* line, uint32_t* code);
/* Writes the driver's default control words into init. */
typedef int32_t (*TRGDEFAULTPROC)(TRGHANDLE handle, TRGINIT* init);
/* Bytes placed in buffer (at most size); 0 when none wait; negative on a
 * failure of the port. Never blocks. */
typedef int32_t (*TRGREADPROC)(TRGHANDLE handle, void* buffer, uint32_t size);
/* Writes the bytes; libmml ignores the result. */
typedef int32_t (*TRGWRITEPROC)(TRGHANDLE handle, const void* bytes, uint32_t count);
/* Asks the exchange for a session; text1 and text2 may be NULL. The last
 * three return nonzero when the connection state may have changed. */
typedef int32_t (*TRGCONNECTPROC)(TRGHANDLE handle, const char* text1, const char* text2, uint32_t value);
typedef int32_t (*TRGRELEASEPROC)(TRGHANDLE handle, uint32_t value);
typedef int32_t (*TRGBREAKPROC)(TRGHANDLE handle);
/* 0 when the exchange needs no connect before commands. */
typedef int32_t (*TRGCANCONNECTPROC)(TRGHANDLE handle);
/* Required to exist; libmml never calls these. */
typedef int32_t (*TRGXMODEMPROC)(TRGHANDLE handle, uint32_t value);
typedef int32_t (*TRGCANRELEASEPROC)(TRGHANDLE handle);
typedef int32_t (*TRGCANBREAKPROC)(TRGHANDLE handle);

/* The seventeen entry points, in the order of TRGFUNCTIONS:
 * X(exported name, type, field). */
#define TRG_ENTRY_POINTS(X)                                                                                  \
    X(TRG_GetInfo, TRGGETINFOPROC, getInfo)                                                                  \
    X(TRG_Init, TRGINITPROC, init)                                                                           \
    X(TRG_Done, TRGDONEPROC, done)                                                                           \
    X(TRG_GetStrings, TRGGETSTRINGSPROC, getStrings)                                                         \
    X(TRG_SetStrings, TRGSETSTRINGSPROC, setStrings)                                                         \
    X(TRG_IsPrintout, TRGISPRINTOUTPROC, isPrintout)                                                         \
    X(TRG_FaultCode, TRGFAULTCODEPROC, faultCode)                                                            \
    X(TRG_Default, TRGDEFAULTPROC, setDefaults)                                                              \
    X(TRG_Read, TRGREADPROC, read)                                                                           \
    X(TRG_Write, TRGWRITEPROC, write)                                                                        \
    X(TRG_Connect, TRGCONNECTPROC, connect)                                                                  \
    X(TRG_Release, TRGRELEASEPROC, release)                                                                  \
    X(TRG_Break, TRGBREAKPROC, breakOff)                                                                     \
    X(TRG_CanConnect, TRGCANCONNECTPROC, canConnect)                                                         \
    X(TRG_XModem, TRGXMODEMPROC, xModem)                                                                     \
    X(TRG_CanRelease, TRGCANRELEASEPROC, canRelease)                                                         \
    X(TRG_CanBreak, TRGCANBREAKPROC, canBreak)

#define TRG_ENTRY_COUNT 17

/* A driver's entry points as its loader bound them. */
typedef struct TRGFUNCTIONS {
#define TRG_FIELD(name, type, field) type field;
    TRG_ENTRY_POINTS(TRG_FIELD)
#undef TRG_FIELD
} TRGFUNCTIONS;

/* What a driver exports. */
TRG_API int32_t TRG_GetInfo(TRGINFO* info, int32_t typeIndex);
TRG_API TRGHANDLE TRG_Init(NCCHANNEL channel, TRGINIT* init);
TRG_API int32_t TRG_Done(TRGHANDLE handle, uint32_t keep);
TRG_API const char* TRG_GetStrings(TRGHANDLE handle, uint32_t list, uint32_t defaults);
TRG_API int32_t TRG_SetStrings(TRGHANDLE handle, uint32_t list, const char* strings);
TRG_API int32_t TRG_IsPrintout(TRGHANDLE handle, uint32_t reserved, const char* line);
TRG_API int32_t TRG_FaultCode(TRGHANDLE handle, const char* line, uint32_t* code);
TRG_API int32_t TRG_Default(TRGHANDLE handle, TRGINIT* init);
TRG_API int32_t TRG_Read(TRGHANDLE handle, void* buffer, uint32_t size);
TRG_API int32_t TRG_Write(TRGHANDLE handle, const void* bytes, uint32_t count);
TRG_API int32_t TRG_Connect(TRGHANDLE handle, const char* text1, const char* text2, uint32_t value);
TRG_API int32_t TRG_Release(TRGHANDLE handle, uint32_t value);
TRG_API int32_t TRG_Break(TRGHANDLE handle);
TRG_API int32_t TRG_CanConnect(TRGHANDLE handle);
TRG_API int32_t TRG_XModem(TRGHANDLE handle, uint32_t value);
TRG_API int32_t TRG_CanRelease(TRGHANDLE handle);
TRG_API int32_t TRG_CanBreak(TRGHANDLE handle);

#ifdef __cplusplus
}  // extern "C"
#endif
