/*
 * Starts helper programs as real child processes. ChildProcess keeps pipes to the child's standard
 * input and output so a test can talk to it line by line, then closes, kills and reaps it. run
 * instead sends the child's output to temporary files, waits for it to end and returns its status
 * with both texts. Both fork and execv the first argument as a path, and both turn the wait status
 * into a single number the same way.
 */
#include "tests/norvel/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace norvel::test {

namespace {

// The pointers point into argv's strings, so argv must outlive the result; the final nullptr ends
// the array as execv needs.
std::vector<char*> cArguments(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const std::string& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

int exitStatus(int status)
{
    // A child ended by a signal maps to 128 + signal number, e.g. SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int in[2];
    int out[2];
    // With close-on-exec, the child keeps none of the pipe ends after exec. The only exceptions
    // are the copies dup2 makes onto its standard input and output, which do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    auto args = cArguments(argv);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(args[0], args.data());
        // Reached only if execv fails; _exit ends the forked copy without running the parent's
        // exit handlers. 127 is what the parent then reads as the status.
        _exit(127);
    }
    // The parent drops the child's ends. Otherwise the child would never see end of input, and
    // readLine would never see end of output after the child exits.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

ChildProcess::~ChildProcess()
{
    // Input is closed first, then output; a child still running is killed and reaped so that no
    // zombie stays behind.
    closeInput();
    if (output_ >= 0)
        close(output_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait();
    }
}

std::string ChildProcess::readLine()
{
    std::string line;
    char c;
    // Reads one byte at a time so nothing past the newline is consumed. End of file or a read
    // error also ends the line, which is why an empty string comes back at the end.
    while (read(output_, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void ChildProcess::closeInput()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

int ChildProcess::wait()
{
    int status = 0;
    const pid_t pid = pid_;
    // pid_ is cleared before waiting so that the destructor does not wait a second time after an
    // explicit wait.
    pid_ = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return exitStatus(status);
}

RunResult run(const std::vector<std::string>& argv)
{
    mirabo::test::TempDir dir;
    const std::string out = dir.file("out");
    const std::string err = dir.file("err");
    auto args = cArguments(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard input comes from /dev/null, so a program that reads input gets end of file at
        // once instead of blocking.
        const int n = open("/dev/null", O_RDONLY);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        dup2(n, STDIN_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The files are read only after the child has ended; the temporary folder holding them is
    // removed when run returns.
    return {exitStatus(status), mirabo::test::readFile(out), mirabo::test::readFile(err)};
}

}  // namespace norvel::test
