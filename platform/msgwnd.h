#pragma once

/*
 * Message windows: hidden windows that receive messages, posts and timer
 * calls on the thread that created them, and the modal wait that keeps a
 * thread's messages flowing while it waits for something.
 *
 * Threads. A window belongs to the thread that created it; its procedure only
 * ever runs on that thread, and only while that thread dispatches: inside
 * Qt's event loop (QCoreApplication::exec, QThread::exec), inside
 * msgwnd_wait_while or inside msgwnd_process_pending. A plain thread (one not
 * started by Qt) can own windows as long as it pumps with those two calls.
 * When a thread ends, the windows it still owns are destroyed.
 *
 * The application. Timers and posts need a QCoreApplication. A host that
 * uses Qt creates its own before the first call here. In a program without
 * one (a command-line tool written in C), the first msgwnd_create, or
 * msgwnd_wait_while / msgwnd_process_pending, creates one owned by this
 * library that lives until the process ends; make that first call on the
 * program's main thread, since Qt treats the thread that creates the
 * application as the main thread.
 *
 * Handles. A MsgWnd* is a handle from a table, never an address: a handle is
 * not reused while the process lives, so every call on a destroyed or
 * unknown handle fails cleanly (0 or NULL) instead of reaching another window.
 */

#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MsgWnd MsgWnd;

/* Receives every message of a window; the result is what msgwnd_send returns. */
typedef intptr_t (*MsgWndProc)(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user);

/* Timer calls: wParam is the timer's identifier, lParam 0. */
#define MSGWND_TIMER 0x0113u
/* First message number free for a program's own messages. */
#define MSGWND_USER 0x0400u

/* A window owned by the calling thread; NULL when proc is NULL. */
MIRABO_PLATFORM_API MsgWnd* msgwnd_create(MsgWndProc proc, void* user);

/* Destroys the window: its timers stop, its pending posts are dropped, a
 * send waiting on it from another thread returns 0. Allowed from any thread
 * and from inside the window's own procedure. 1, or 0 for an unknown handle. */
MIRABO_PLATFORM_API int msgwnd_destroy(MsgWnd* wnd);

/* 1 while the handle names a window that has not been destroyed. */
MIRABO_PLATFORM_API int msgwnd_is_window(MsgWnd* wnd);

/* Runs the procedure and returns its result; 0 for an unknown handle. On the
 * owning thread the procedure is called directly. From another thread the
 * caller blocks until the owning thread has run it (or destroyed the window,
 * or ended); the caller dispatches nothing of its own meanwhile.
 * Deadlock rule: never send to a window whose thread may itself be blocked,
 * at that moment, in a send to (or a wait on) the sending thread, and never
 * send to a window of a thread that does not dispatch. */
MIRABO_PLATFORM_API intptr_t msgwnd_send(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

/* Queues the call for the owning thread and returns at once, from any
 * thread. Posts to one window run in the order they were made. 1, or 0 for
 * an unknown handle (nothing is queued then). */
MIRABO_PLATFORM_API int msgwnd_post(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

/* Periodic timer `id` every `ms` milliseconds (at least 1); setting an id
 * that runs already restarts it with the new period. From another thread the
 * request is queued behind that thread's pending posts. 1, or 0 for an
 * unknown handle or when the timer could not be started. */
MIRABO_PLATFORM_API int msgwnd_set_timer(MsgWnd* wnd, uintptr_t id, uint32_t ms);

/* Like msgwnd_set_timer, but the timer fires once and is then gone. */
MIRABO_PLATFORM_API int msgwnd_set_timer_once(MsgWnd* wnd, uintptr_t id, uint32_t ms);

/* Stops timer `id`; a call already queued is not delivered. On the owning
 * thread: 1 if the timer existed, else 0. From another thread the request is
 * queued and 1 means the window exists. */
MIRABO_PLATFORM_API int msgwnd_kill_timer(MsgWnd* wnd, uintptr_t id);

/* Modal wait: dispatches the calling thread's messages, posts and timers
 * until *flag is 0, then returns 1. The flag may be cleared by a procedure
 * running inside the wait or by any other thread (noticed within a few
 * milliseconds). Returns 0 when the wait ended because the application quit
 * (QCoreApplication::exit/quit, or the application shutting down) or the
 * calling QThread was asked to quit; the flag is then still nonzero. Waits
 * nest: a procedure may wait again; an outer wait whose flag clears returns
 * once the inner ones have. A NULL flag returns 1 at once. */
MIRABO_PLATFORM_API int msgwnd_wait_while(const volatile int* flag);

/* Dispatches what is pending for the calling thread (posts, due timers,
 * queued sends) without blocking, for hosts that drive the poll themselves. */
MIRABO_PLATFORM_API void msgwnd_process_pending(void);

#ifdef __cplusplus
}
#endif
