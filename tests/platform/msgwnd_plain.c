/* A C program without Qt of its own, as a command-line tool using the
 * libraries is: the first window brings up the application the timers and
 * posts need. Exits 0 when posts, sends, timers and waits all work. */
#include <stdio.h>

#include "platform/msgwnd.h"

struct State {
    int posts;
    int ticks;
    volatile int waiting;
};

static intptr_t proc(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
{
    struct State* s = (struct State*)user;
    if (msg == MSGWND_USER && (int)wParam == s->posts)
        ++s->posts;
    if (msg == MSGWND_TIMER && wParam == 3 && ++s->ticks == 3) {
        msgwnd_kill_timer(wnd, 3);
        s->waiting = 0;
    }
    return lParam + 1;
}

static int check(int ok, const char* what)
{
    if (!ok)
        fprintf(stderr, "msgwnd_plain: %s\n", what);
    return ok;
}

int main(void)
{
    struct State s = {0, 0, 1};
    MsgWnd* wnd = msgwnd_create(proc, &s);
    int ok = check(wnd != NULL, "no window");
    ok &= check(msgwnd_send(wnd, MSGWND_USER + 1, 0, 41) == 42, "send");
    for (int i = 0; i < 10; ++i)
        msgwnd_post(wnd, MSGWND_USER, (uintptr_t)i, 0);
    msgwnd_process_pending();
    ok &= check(s.posts == 10, "posts not dispatched in order");
    ok &= check(msgwnd_set_timer(wnd, 3, 5) == 1, "timer not started");
    ok &= check(msgwnd_wait_while(&s.waiting) == 1, "wait did not end on the flag");
    ok &= check(s.ticks == 3, "timer ticks");
    ok &= check(msgwnd_destroy(wnd) == 1 && msgwnd_post(wnd, MSGWND_USER, 0, 0) == 0, "destroy");
    return ok ? 0 : 1;
}
