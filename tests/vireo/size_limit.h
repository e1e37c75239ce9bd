#pragma once

// Runs `body` in a child process whose files may not grow beyond `limit`
// bytes, the one write failure root cannot bypass. Gives body's result (0..255),
// or -1 when the child did not end normally.

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

template <typename Body> int withFileSizeLimit(rlim_t limit, Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // let write() fail with EFBIG instead
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(255);
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
