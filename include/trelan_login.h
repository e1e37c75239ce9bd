#pragma once

/* The login engine interface: what the file login.so beside libtrelan
 * exports so that libtrelan can hand it a freshly opened port whose channel
 * has the automated-login switch (TRELANPROP_AUTO_LOGIN) on.
 *
 * libtrelan binds all six LOGIN* entry points by name when it loads; if the
 * file is missing or lacks any of them there is no login engine and ports
 * open without a log-on.
 *
 * A log-on: LOGINInitLogon when the port opened, LOGINDataAvailable with the
 * bytes of every read that returned some, LOGINStopLogon when the port
 * closed. The engine answers through the `write` entry of the record, which
 * is the channel's PROTOCOLWrite, called with `record`. The received bytes
 * still go to the reader as well.
 *
 * The property page entry points serve the protocol selection page:
 * LOGINCreatePropertyPage gives the engine's page (or NULL for none),
 * LOGINEnablePropertyPage follows the switch shown on the page
 * (`switchValue`), LOGINDestroyPropertyPage ends the page. */

#include <stdint.h>

#include "trelan_protocol.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LOGIN_API __attribute__((visibility("default")))

/* The settings of the login engine we ship (login.so): a parameter list
 * (name="value" entries joined by ",") kept as a channel property, index 0:
 *   login.user               the user name to answer with
 *   login.password-file      a file whose first line is the password; it
 *                            must be a regular file inside the user's
 *                            configuration folder, belong to the user and
 *                            be readable by no one else (mode 0600 or
 *                            stricter), or the engine
 *                            does not answer the password question
 *   login.user-question      the user-name questions, "|" between them
 *                            (default: "username", "user name", "login" or
 *                            "user" ending in ":" or "<")
 *   login.password-question  the password questions (default: "password"
 *                            ending in ":" or "<")
 *   login.done               the text that ends the log-on at the end of a
 *                            line (default: the prompt "<" alone on a line)
 * Questions match the end of the line received so far, letter case and
 * trailing blanks ignored; the default ones allow blanks before their ":" or
 * "<", so that both "USERNAME:" and "ENTER USERNAME < " are answered, and
 * the prompt alone marks the end, not a question ending in "<". Each
 * question is answered once: when the exchange
 * asks again the log-on has failed and the engine falls silent, so that a
 * wrong password is never repeated. The password is never written anywhere
 * but to the port. */
static const NCGUID LOGINPROP_SETTINGS
    = {0x6D1F3A52, 0x2C47, 0x4E0B, {0x9A, 0x61, 0x3B, 0x5E, 0x0C, 0x84, 0x27, 0xD9}};

/* Why the last log-on of login.so cannot succeed, as a text property of the
 * channel (index 0), written when the log-on starts: empty when nothing is
 * known to be wrong, else e.g. "login.so: password file F: its mode is 0644;
 * it must be 0600 or stricter". A client that waits in vain for the
 * exchange's prompt shows it. */
static const NCGUID LOGINPROP_ERROR
    = {0x6D1F3A53, 0x2C47, 0x4E0B, {0x9A, 0x61, 0x3B, 0x5E, 0x0C, 0x84, 0x27, 0xD9}};

typedef void (*LOGINHELPPROC)(uint32_t command, uint32_t context);

typedef struct LOGINDATA {
    void* engineModule;      /* the login engine's module */
    NCSETPROPPROC setProp;   /* NCSetProp */
    NCGETPROPPROC getProp;   /* NCGetProp */
    PROTOCOLWRITEPROC write; /* the channel's PROTOCOLWrite for a log-on; NULL for the page */
    LOGINHELPPROC help;      /* shows a help topic, or NULL */
    void* pageWindow;        /* the selection page (for the page), else NULL */
    void* loginPage;         /* the engine's page, filled by the engine */
    uint32_t reserved28;     /* 0 */
    int32_t active;          /* 1 during a log-on; on Apply: the switch taken over */
    int32_t switchValue;     /* the automated-login switch shown on the page */
    uint32_t one;            /* 1 */
    NCCHANNEL channel;       /* the channel */
    COMMCHANNEL* record;     /* the channel record in use */
    void* engineData;        /* 0 when created; the engine's own */
} LOGINDATA;

typedef void* (*LOGINCREATEPROPERTYPAGEPROC)(LOGINDATA* data);
typedef int32_t (*LOGINDESTROYPROPERTYPAGEPROC)(LOGINDATA* data);
typedef int32_t (*LOGINENABLEPROPERTYPAGEPROC)(LOGINDATA* data);
typedef int32_t (*LOGININITLOGONPROC)(LOGINDATA* data);
typedef int32_t (*LOGINDATAAVAILABLEPROC)(LOGINDATA* data, const void* bytes, uint32_t count);
typedef int32_t (*LOGINSTOPLOGONPROC)(LOGINDATA* data);

LOGIN_API void* LOGINCreatePropertyPage(LOGINDATA* data);
LOGIN_API int32_t LOGINDestroyPropertyPage(LOGINDATA* data);
LOGIN_API int32_t LOGINEnablePropertyPage(LOGINDATA* data);
LOGIN_API int32_t LOGINInitLogon(LOGINDATA* data);
LOGIN_API int32_t LOGINDataAvailable(LOGINDATA* data, const void* bytes, uint32_t count);
LOGIN_API int32_t LOGINStopLogon(LOGINDATA* data);

#ifdef __cplusplus
}  // extern "C"
#endif
