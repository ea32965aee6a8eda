// tests/support/ChildRun.cpp
#include "support/ChildRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

// stdout is flushed first so that text still buffered is not copied into the child and printed
// twice. If the pipe cannot be made, the result is -1 with no output. The parent reads until end
// of file. That end comes only once the child's write end closes, which is why the parent closes
// its own copy first. _exit skips the static destructors after body returns, but body can call
// exit itself to run them.
ChildRun RunInChild(const std::function<int()>& body) {
    fflush(stdout);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        int code = body();
        fflush(stdout);
        _exit(code);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, (size_t)n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Reads the VmSize line, given in KiB; stoul skips the blanks and stops at " kB". For "VmSize:
// 12000 kB" with extra 1000, the soft limit becomes 12288000 + 1000 bytes, and the hard limit
// stays unlimited.
void LimitAddressSpace(size_t extra) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t kib = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) kib = std::stoul(line.substr(7));
    rlimit limit{kib * 1024 + extra, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}
