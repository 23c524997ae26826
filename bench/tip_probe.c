/* Preloaded into tip by the benchmark only. At each image that the program puts on the X
 * server it waits for the server to have taken it; the first one's monotonic time in
 * nanoseconds goes to the descriptor named by TIP_PROBE_FD as "window NS", and the first one
 * once the program has read TIP_PROBE_READS bytes (its tips file's size: the first tip, where
 * the window showed while it read a large file) as "tip NS", after which it ends the process,
 * so that the launcher's peak-memory figure covers start to first tip. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct { unsigned int sequence; } cookie_t; /* xcb_void_cookie_t and its kin */

/* Qt's platform plugin brings the xcb libraries in with local scope, where RTLD_NEXT does
 * not look, so the real functions are found in the libraries themselves. */
static void *real_function(const char *library, const char *name)
{
    void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    void *fn = handle ? dlsym(handle, name) : NULL;
    if (!fn)
        _exit(4);
    return fn;
}

/* The bytes this process has read through read() and its kin. */
static unsigned long long bytes_read(void)
{
    unsigned long long rchar = 0;
    FILE *io = fopen("/proc/self/io", "r");
    if (io) {
        if (fscanf(io, "rchar: %llu", &rchar) != 1)
            rchar = 0;
        fclose(io);
    }
    return rchar;
}

static void note(const char *what, const struct timespec *at)
{
    const char *fd = getenv("TIP_PROBE_FD");
    if (!fd)
        return;
    char line[48];
    int n = snprintf(line, sizeof line, "%s %lld\n", what,
                     (long long)at->tv_sec * 1000000000LL + at->tv_nsec);
    if (write(atoi(fd), line, (size_t)n) < 0)
        _exit(3);
}

static void report(void *connection)
{
    static int images;
    typedef cookie_t (*focus_fn)(void *);
    typedef void *(*reply_fn)(void *, cookie_t, void **);
    focus_fn focus = (focus_fn)real_function("libxcb.so.1", "xcb_get_input_focus");
    reply_fn reply = (reply_fn)real_function("libxcb.so.1", "xcb_get_input_focus_reply");
    free(reply(connection, focus(connection), NULL)); /* a round trip: the image is in */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (images++ == 0)
        note("window", &now);
    const char *reads = getenv("TIP_PROBE_READS");
    if (reads && bytes_read() < strtoull(reads, NULL, 10))
        return;
    note("tip", &now);
    _exit(0);
}

cookie_t xcb_shm_put_image(void *c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                           uint16_t total_height, uint16_t src_x, uint16_t src_y,
                           uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                           uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                           uint32_t offset)
{
    typedef cookie_t (*fn)(void *, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                           uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                           uint32_t, uint32_t);
    fn real = (fn)real_function("libxcb-shm.so.0", "xcb_shm_put_image");
    real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
         dst_y, depth, format, send_event, shmseg, offset);
    report(c);
    return (cookie_t){0};
}

cookie_t xcb_put_image(void *c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                       uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                       uint8_t depth, uint32_t data_len, const uint8_t *data)
{
    typedef cookie_t (*fn)(void *, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t,
                           int16_t, uint8_t, uint8_t, uint32_t, const uint8_t *);
    fn real = (fn)real_function("libxcb.so.1", "xcb_put_image");
    real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    report(c);
    return (cookie_t){0};
}
