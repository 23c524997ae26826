/* Starts a program and prints "<milliseconds> <peak resident KiB> <window milliseconds>".
 *   tip_launch [-p PROBE.so] [-C DIR] [-t SECONDS] -- PROGRAM [ARGS...]
 * The clock starts just before the fork. Without -p it stops when the program ends (and the
 * window's time is that too); with -p it stops at the time the preloaded probe reports for
 * tip's first tip on the X server, and the window's time is its first picture there. With -t
 * a program that has not got that far after SECONDS is ended, and nothing is printed. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>
#include <signal.h>

static pid_t child;

static void give_up(int signal)
{
    (void)signal;
    kill(child, SIGKILL);
}

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char **argv)
{
    const char *probe = NULL, *dir = NULL;
    unsigned limit = 0;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (!strcmp(argv[i], "-p") && i + 1 < argc) probe = argv[++i];
        else if (!strcmp(argv[i], "-C") && i + 1 < argc) dir = argv[++i];
        else if (!strcmp(argv[i], "-t") && i + 1 < argc) limit = (unsigned)atoi(argv[++i]);
    }
    if (i + 1 >= argc) {
        fprintf(stderr, "usage: tip_launch [-p PROBE.so] [-C DIR] [-t SECONDS] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    char **command = argv + i + 1;
    int fds[2] = {-1, -1};
    if (probe && pipe(fds) != 0) { perror("pipe"); return 1; }

    const long long start = now_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        if (dir && chdir(dir) != 0) _exit(126);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (probe) {
            char fd[16];
            snprintf(fd, sizeof fd, "%d", fds[1]);
            close(fds[0]);
            setenv("TIP_PROBE_FD", fd, 1);
            setenv("LD_PRELOAD", probe, 1);
        }
        execvp(command[0], command);
        _exit(127);
    }
    child = pid;
    if (limit) {
        signal(SIGALRM, give_up);
        alarm(limit);
    }
    long long stop = 0, window = 0;
    if (probe) {
        close(fds[1]);
        char lines[128] = {0};
        size_t got = 0;
        ssize_t n;
        while (got < sizeof lines - 1 && (n = read(fds[0], lines + got, sizeof lines - 1 - got)) > 0)
            got += (size_t)n;
        const char *tip = strstr(lines, "tip ");
        const char *shown = strstr(lines, "window ");
        stop = tip ? atoll(tip + 4) : 0;
        window = shown ? atoll(shown + 7) : 0;
    }
    int status = 0;
    struct rusage usage;
    wait4(pid, &status, 0, &usage);
    if (!probe)
        stop = window = now_ns();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || stop == 0 || window == 0) {
        fprintf(stderr, "%s did not run to its end (status %d)\n", command[0], status);
        return 1;
    }
    printf("%.1f %ld %.1f\n", (double)(stop - start) / 1e6, usage.ru_maxrss, (double)(window - start) / 1e6);
    return 0;
}
