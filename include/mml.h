#pragma once

/* libmml: MML command channels.
 *
 * A client opens a channel that norvel selected (MML_IMaster_OpenChannel),
 * registers one command source (MML_ISource_Init) to send commands and hear
 * about the connection, and up to four sinks (MML_ISink_Init) that receive
 * every line as it arrives and every finished printout. The channel's target
 * driver (a *.trg beside libmml, named by the channel's NCPROP_TARGET
 * property; see mml_target.h) knows the exchange's prompts and line classes;
 * libtrelan carries the bytes.
 *
 * Threads and timers: all calls for a channel come from the thread that
 * opened it. That thread must dispatch messages (a Qt event loop, or
 * msgwnd_wait_while / msgwnd_process_pending of platform/msgwnd.h): a 10 ms
 * timer per opening thread polls every channel it opened. A host without a
 * message loop calls JavaTimerTick instead. Notifications are synchronous
 * calls from inside the poll pass or the export that caused them.
 *
 * Results: 1 for success and 0 for failure unless stated; the reason is
 * MML_IMaster_GetLastError(channel), and MML_IMaster_FormatError turns it
 * into text. Records passed in begin with their size, which must be
 * sizeof the record.
 *
 * Printouts: NUL-separated lines in one block, the first line the printout's
 * header line, ended by the line "## end of printout" (not counted). Walk
 * them with MML_ISink_GetNextLine: it gives null at the printout's own end
 * marker, which every finished printout has (lines that would leave it no
 * room in the 1 MB are dropped), and walks on past a printout line that
 * merely reads like it. A buffer taken with MML_ISink_TakePrintout
 * is the client's until MML_ISink_FreePrintout. */

#include <stdint.h>

#include "norvel.h"

#define MML_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

struct MsgWnd;

/* Module error codes. */
#define MMLERR_SUCCESS 0
#define MMLERR_INVALID_CHANNEL 1
#define MMLERR_NO_MEMORY 2
#define MMLERR_BAD_BUFFER 3
#define MMLERR_SOURCE_READ 4
#define MMLERR_SOURCE_INIT 5
#define MMLERR_SINK_INIT 6
#define MMLERR_BAD_WINDOW 7
#define MMLERR_BAD_MESSAGE 8
#define MMLERR_SOURCE_EXISTS 9
#define MMLERR_NO_SOURCE 10
#define MMLERR_PRINTOUT_GONE 11
#define MMLERR_NOT_FINISHED 12
#define MMLERR_RESULT_BUFFER 13
#define MMLERR_SEND_RESULT 14
#define MMLERR_BAD_COMMAND 15
#define MMLERR_PORT_CLOSED 16
#define MMLERR_NO_SINK_SLOT 17
#define MMLERR_TOO_BIG 18
#define MMLERR_DRIVER_LOAD 19
#define MMLERR_DRIVER_INVALID 20
#define MMLERR_DRIVER_INIT 21
#define MMLERR_BUSY 22
#define MMLERR_BAD_PARAMETER 23
#define MMLERR_BAD_SIZE 24
#define MMLERR_NOT_CONNECTED 25
#define MMLERR_NAMING 26
#define MMLERR_TRANSMISSION_ACTIVE 27
#define MMLERR_TRANSMISSION_INACTIVE 28
#define MMLERR_TRELAN 29

/* Source events (first argument of a source notification). */
#define MMLEV_TAKEN 2
#define MMLEV_NEXT_LINE 3
#define MMLEV_RESUMED_TEXT 4
#define MMLEV_AT_END 5
#define MMLEV_SENDING 6
#define MMLEV_STOPPED 7
#define MMLEV_STARTED 8
#define MMLEV_ELEMENT_ENDED 9
#define MMLEV_PAUSED 10
#define MMLEV_RESUMED 11
#define MMLEV_ERROR_LINE 13
#define MMLEV_PROMPT 14
#define MMLEV_RELEASE_SEEN 15
#define MMLEV_CONNECTED 20
#define MMLEV_RELEASED 21
#define MMLEV_TRYING 22
#define MMLEV_STATE6 23
#define MMLEV_STATE2 24
#define MMLEV_STATE1 25
#define MMLEV_CLOSED 26
/* Port events, to sources and sinks. */
#define MMLEV_FAR_END_CLOSED 90
#define MMLEV_REOPEN 91
/* Sink events. */
#define MMLEV_MAY_RECEIVE 50
#define MMLEV_PART_LINE 51
#define MMLEV_LINE 52
#define MMLEV_PRINTOUT 53

/* MML_ISource_Status bits. */
#define MMLSTATUS_CONNECTED 0x1
#define MMLSTATUS_SUBCOMMAND 0x2
#define MMLSTATUS_TRANSMITTING 0x4
#define MMLSTATUS_PAUSED 0x8

/* Printout flags (MMLSINKMSG.flags). */
#define MMLPF_START 0x1
#define MMLPF_ERROR 0x2
#define MMLPF_END 0x4
#define MMLPF_FOLLOWUP 0x8
#define MMLPF_BUSY 0x10
#define MMLPF_FINISHED 0x20
#define MMLPF_FAULT_CODE 0x40
#define MMLPF_CLASS2 0x100
#define MMLPF_CLASS3 0x200
#define MMLPF_CLASS5 0x400

#define MML_TEXT_SIZE 256
#define MML_FIRST_MESSAGE 0x400 /* notification messages are at least this */

/* Traffic settings words (MMLTRAFFIC.settings). */
#define MMLTS_AUTO_CONNECT 0
#define MMLTS_PAUSE_ON_ERROR 1
#define MMLTS_SEMICOLON_CHECK 3
#define MMLTS_SINGLE_STEP 4
#define MMLTS_ECHO 5
#define MMLTS_BUSY 6
#define MMLTS_SEND_COMMENTS 7
#define MMLTS_AUTO_RELEASE 8
#define MMLTS_WATCH_CONNECTION_END 9
#define MMLTS_HOLD_AFTER_RELEASE 10
#define MMLTS_COUNT 17

typedef struct MMLMSG {
    uint32_t size; /* sizeof(MMLMSG) */
    NCCHANNEL channel;
    uintptr_t userData;  /* the source's */
    char* buffer;        /* events 3 and 4 */
    uint32_t bufferSize; /* 256 for events 3 and 4 */
    const char* text;    /* the event's text, if it has one */
    uint32_t status;     /* MMLSTATUS_* */
} MMLMSG;

/* A source's notification procedure: event code and record; the result is
 * returned to the module (events 3 and 5 read it). */
typedef int32_t (*MMLSOURCEPROC)(uint32_t event, MMLMSG* msg);

typedef struct MMLSOURCE {
    uint32_t size;            /* sizeof(MMLSOURCE) */
    const char* name;         /* copied */
    uintptr_t userData;       /* returned in every notification */
    struct MsgWnd* window;    /* receives message `message` when proc is NULL */
    uint32_t message;         /* at least MML_FIRST_MESSAGE */
    MMLSOURCEPROC proc;       /* used instead of the window when not NULL */
    const char* connectText1; /* copied; may be NULL */
    const char* connectText2;
} MMLSOURCE;

typedef struct MMLTRAFFIC {
    uint32_t size; /* 72 */
    uint32_t settings[MMLTS_COUNT];
} MMLTRAFFIC;

/* A sink handle; 0 is none. Never reused while the process lives. */
typedef uintptr_t MMLSINKHANDLE;

typedef struct MMLSINKMSG {
    uint32_t size; /* sizeof(MMLSINKMSG) */
    NCCHANNEL channel;
    MMLSINKHANDLE sink;
    uintptr_t userData;
    const char* line;   /* events 51 and 52, else NULL */
    uint32_t lineClass; /* events 51 and 52 */
    const char* buffer; /* the printout's first line */
    uint32_t length;    /* bytes used, every NUL included */
    uint32_t lineCount; /* the end marker not counted */
    uint32_t flags;     /* MMLPF_* */
    uint32_t faultCode;
    const char* command; /* command text of the printout; NULL after an acknowledgement line */
} MMLSINKMSG;

/* A sink's notification procedure; for event 50 (msg NULL) nonzero allows
 * reading. */
typedef int32_t (*MMLSINKPROC)(uint32_t event, MMLSINKMSG* msg);

typedef struct MMLSINK {
    uint32_t size; /* sizeof(MMLSINK) */
    const void* reserved1;
    uintptr_t userData;
    struct MsgWnd* window; /* receives message `message` when proc is NULL */
    uint32_t message;      /* at least MML_FIRST_MESSAGE */
    MMLSINKPROC proc;
    const void* reserved6;
    const void* reserved7;
} MMLSINK;

/* The answer to one simple command. */
typedef struct MMLSENDRESULT {
    uint32_t size;      /* sizeof(MMLSENDRESULT), set by the client */
    uint32_t sequence;  /* the command's sequence number */
    char* buffer;       /* the printout's first line; the client's until MML_ISimple_FreeResult */
    uint32_t length;    /* bytes used, every NUL included */
    uint32_t lineCount; /* the end marker not counted */
    uint32_t flags;     /* MMLPF_* */
    uint32_t faultCode;
} MMLSENDRESULT;

struct COMMINFO;

typedef void (*MMLASSERTPROC)(int32_t, int32_t, int32_t);

/* Master. */
MML_API int32_t MML_IMaster_OpenChannel(NCCHANNEL channel, uintptr_t openValue, struct MsgWnd* owner);
MML_API int32_t MML_IMaster_CloseChannel(NCCHANNEL channel);
MML_API int32_t MML_IMaster_VerifyConnection(
    NCCHANNEL channel, const char* connectText1, const char* connectText2, uint32_t timeoutMs);
MML_API uint32_t MML_IMaster_GetLastError(NCCHANNEL channel);
MML_API int32_t MML_IMaster_FormatError(uint32_t code, char* buffer, uint32_t size, uintptr_t reserved);
MML_API int32_t MML_IMaster_GetInterface(const NCGUID* interfaceId, uint32_t* version, uintptr_t reserved);
MML_API int32_t MML_IMaster_RegisterAssertProc(MMLASSERTPROC proc);
MML_API void JavaTimerTick(void);

/* Source. */
MML_API int32_t MML_ISource_Init(NCCHANNEL channel, const MMLSOURCE* source);
MML_API int32_t MML_ISource_Done(NCCHANNEL channel);
MML_API uintptr_t MML_ISource_GetUserData(NCCHANNEL channel);
MML_API int32_t MML_ISource_Status(NCCHANNEL channel, uint32_t* status);
MML_API int32_t MML_ISource_GetTrafficSettings(NCCHANNEL channel, MMLTRAFFIC* settings);
MML_API int32_t MML_ISource_SetTrafficSettings(NCCHANNEL channel, const MMLTRAFFIC* settings);
MML_API int32_t MML_ISource_Connect(NCCHANNEL channel, uint32_t value);
MML_API int32_t MML_ISource_Release(NCCHANNEL channel, uint32_t value);
MML_API int32_t MML_ISource_Break(NCCHANNEL channel);
/* A command longer than 259 characters once its tabs are expanded (to the
 * next multiple of 4 columns) is refused with code 15 (MMLERR_BAD_COMMAND),
 * as an empty one is, and nothing is sent: a command is never cut. The same
 * holds for MML_ISimple_SendCommand. */
MML_API int32_t MML_ISource_SendCommand(
    NCCHANNEL channel, const char* text, const MMLTRAFFIC* settings, uint32_t* sequence);

/* Transmissions: MML_ISource_Start sends commands from the registered
 * source, one per prompt. The source answers MMLEV_NEXT_LINE by filling
 * msg->buffer (256 bytes) and returning nonzero, 0 at its end, and
 * MMLEV_AT_END with nonzero when nothing follows. A line ending in "," (or,
 * without a comma, in ")") continues the command; "!" opens a comment up to
 * the next "!" or ";". The transmission pauses (MMLEV_PAUSED with the reason)
 * on an error line in the answer (setting 1), on a command without ";"
 * (setting 3), before each command in single-step mode (setting 4; the
 * status stays "transmitting" and the command waits for a resume), and,
 * with code 15 and the reason naming the command's first line, on a command
 * longer than 259 characters once its tabs are expanded, which is never
 * sent (resume 0 sends the text the client gives back, 1 skips it). A busy
 * answer (setting 6) holds the transmission until a resume; after 128 such
 * holds without a resume, it counts as the error "FUNCTION BUSY".
 * Resume modes: 0 send the current command again, 1 go on, n > 1 skip n - 1
 * lines and go on, -1 end. MMLEV_RESUMED_TEXT hands the current command in
 * msg->buffer, where the client may correct it before it is repeated. */
MML_API int32_t MML_ISource_Start(NCCHANNEL channel);
MML_API int32_t MML_ISource_Stop(NCCHANNEL channel);
MML_API int32_t MML_ISource_Pause(NCCHANNEL channel, const char* reason);
MML_API int32_t MML_ISource_Resume(NCCHANNEL channel, int32_t mode);

/* Simple interface: one command, and the call waits (dispatching messages)
 * for its printout. A command answered by an order acknowledgement returns
 * after the result printout that follows it.
 *
 * Only finished printouts are handed over: when the time-out ends the wait
 * before the printout has ended, the call fails with code 12 ("Printout not
 * yet finished") and the module keeps collecting; MML_ISimple_GetResult with
 * the same record fetches it later. A time-out of 0 does not wait at all,
 * 0xFFFFFFFF waits without limit. Fails with code 9 while a source is
 * registered. MML_ISimple_GetResult needs the sequence number the send
 * wrote (0 gives code 14); MML_ISimple_FreeResult releases the buffer (code
 * 13 when the record holds none) and clears the record. */
MML_API int32_t MML_ISimple_SendCommand(
    NCCHANNEL channel, const char* text, uint32_t timeoutMs, MMLSENDRESULT* result);
MML_API int32_t MML_ISimple_GetResult(NCCHANNEL channel, uint32_t timeoutMs, MMLSENDRESULT* result);
MML_API int32_t MML_ISimple_FreeResult(NCCHANNEL channel, MMLSENDRESULT* result);
MML_API const char* MML_ISimple_GetNextLine(const char* line);
/* Sends a command file (code page 850, one command per prompt, from line
 * startLine on) with the simple traffic settings. While it runs the file is
 * the channel's source: MML_ISource_Init fails with code 9, and
 * MML_ISource_Status, _Pause, _Resume and _Stop act on it. */
MML_API int32_t MML_ISimple_TransmitFile(NCCHANNEL channel, const char* fileName, int32_t startLine);

/* Transparent and file-transfer interfaces: the communication interface's
 * calls (trelan.h), passed on unchecked. */
MML_API int32_t MML_ITransparent_Open(NCCHANNEL channel, uint32_t mode);
MML_API int32_t MML_ITransparent_Close(NCCHANNEL channel, uint32_t mode);
MML_API int32_t MML_ITransparent_Info(NCCHANNEL channel, struct COMMINFO* info);
MML_API int32_t MML_ITransparent_Mode(NCCHANNEL channel, uint32_t mode, uint32_t value);
MML_API uint32_t MML_ITransparent_Error(NCCHANNEL channel, uint32_t* category, char* text, uint32_t size);
MML_API int32_t MML_ITransparent_State(NCCHANNEL channel);
MML_API int32_t MML_ITransparent_Write(NCCHANNEL channel, const void* bytes, uint32_t count);
MML_API int32_t MML_ITransparent_Read(NCCHANNEL channel, void* buffer, uint32_t size);
MML_API int32_t MML_ITransparent_SetupConnection(NCCHANNEL channel, uint32_t value);
MML_API int32_t MML_ITransparent_HangupConnection(NCCHANNEL channel);
MML_API int32_t MML_ITransparent_ConfigInfo(NCCHANNEL channel, char* text, uint32_t size);
MML_API uint32_t MML_IFileTransfer_FileUpload(
    NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
MML_API uint32_t MML_IFileTransfer_FileDownload(
    NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);

/* Sinks. */
MML_API MMLSINKHANDLE MML_ISink_Init(NCCHANNEL channel, const MMLSINK* sink);
MML_API int32_t MML_ISink_Done(NCCHANNEL channel, MMLSINKHANDLE sink);
MML_API int32_t MML_ISink_TakePrintout(NCCHANNEL channel, MMLSINKHANDLE sink, const char* buffer);
MML_API int32_t MML_ISink_FreePrintout(NCCHANNEL channel, MMLSINKHANDLE sink, const char* buffer);
MML_API const char* MML_ISink_GetNextLine(const char* line);
MML_API uintptr_t MML_ISink_GetUserData(NCCHANNEL channel, MMLSINKHANDLE sink);

/* The provider of the "Target" property page, registered with norvel
 * under order 5: the exchange type from the target driver catalogue, the
 * control characters, prompt lists 1 and 2 in display form (codes up to 32
 * and 127 as "(n)"), Restore default settings and the translation file.
 * 1 when the page was added, else 0. */
MML_API int32_t CanAddPropSheetPages(NCCHANNEL channel, void* sheet);

/* Channel properties of the target choice. */
/* Index 0, 44 bytes (MMLTARGETSUMMARY): written when a driver loads. */
static const NCGUID MMLPROP_TARGET_SUMMARY
    = {0x5A365320, 0xA937, 0x11D1, {0xB9, 0xD8, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
/* Index 0, text: the translation file, absent for none. */
static const NCGUID MMLPROP_TRANSLATION
    = {0xC5AFB2C0, 0x9870, 0x11D1, {0xB9, 0xCB, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};

typedef struct MMLTARGETSUMMARY {
    uint32_t size; /* 44 */
    uint32_t valueA;
    uint32_t valueB;
    char name[32]; /* type display name, at most 31 characters */
} MMLTARGETSUMMARY;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(MMLTRAFFIC) == 72);
static_assert(sizeof(MMLTARGETSUMMARY) == 44);
#endif
