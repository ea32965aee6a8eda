// bench/QuietStdout.h
// The log lines of what a benchmark measures go nowhere while it runs, so
// that the report stays readable and printing is not what is timed.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

struct QuietStdout {
    int saved;
    QuietStdout() {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};
