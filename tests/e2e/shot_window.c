/* Screenshots of a window for the whole-program tests, each one image of one
 * moment, written as a binary PPM file.
 *   shot_window WINDOW-ID FILE [X Y]
 *     one screenshot; prints the colour of pixel (X, Y) as RRGGBB.
 *   shot_window WINDOW-ID FILE X Y RRGGBB TOLERANCE SECONDS
 *     screenshots until pixel (X, Y) is within TOLERANCE of RRGGBB in every
 *     channel, for at most SECONDS: the file is the screenshot that showed
 *     it (or the last one), the colour printed its pixel there, and the exit
 *     status 0 when it came.
 * One process that looks every few milliseconds, on a loaded machine too,
 * where each start of ImageMagick takes hundreds: a state that the program
 * shows for a second is not missed. The screen is 24-bit. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

static unsigned rgb_at(XImage* image, int x, int y) {
    unsigned long pixel = XGetPixel(image, x, y);
    unsigned red = (pixel & image->red_mask) >> shift_of(image->red_mask);
    unsigned green = (pixel & image->green_mask) >> shift_of(image->green_mask);
    unsigned blue = (pixel & image->blue_mask) >> shift_of(image->blue_mask);
    return red << 16 | green << 8 | blue;
}

static int near(unsigned a, unsigned b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int difference = (int)(a >> shift & 255) - (int)(b >> shift & 255);
        if (abs(difference) > tolerance) return 0;
    }
    return 1;
}

static int write_ppm(XImage* image, const char* file) {
    FILE* out = fopen(file, "wb");
    if (!out) {
        perror(file);
        return 0;
    }
    fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            unsigned rgb = rgb_at(image, x, y);
            putc(rgb >> 16, out);
            putc(rgb >> 8 & 255, out);
            putc(rgb & 255, out);
        }
    }
    return fclose(out) == 0;
}

static double seconds_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The whole window, or NULL when it cannot be read.
static XImage* take_window(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) fprintf(stderr, "shot_window: no image of window 0x%lx\n", window);
    return image;
}

// A look at one pixel: far less for the display to send than the window.
static int pixel_near(Display* display, Window window, int x, int y, unsigned wanted, int tolerance) {
    XImage* point = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!point) return 0;
    int result = near(rgb_at(point, 0, 0), wanted, tolerance);
    XDestroyImage(point);
    return result;
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5 && argc != 8) {
        fprintf(stderr, "usage: shot_window WINDOW-ID FILE [X Y [RRGGBB TOLERANCE SECONDS]]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "shot_window: no display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    int width = attributes.width, height = attributes.height;
    int x = argc > 3 ? atoi(argv[3]) : 0, y = argc > 3 ? atoi(argv[4]) : 0;
    int inside = x >= 0 && x < width && y >= 0 && y < height;
    if (argc != 8) {
        XImage* image = take_window(display, window, width, height);
        if (!image || !write_ppm(image, argv[2])) return 1;
        if (argc == 5 && inside) printf("%06X\n", rgb_at(image, x, y));
        return 0;
    }
    if (!inside) return 1;
    unsigned wanted = (unsigned)strtoul(argv[5], NULL, 16);
    int tolerance = atoi(argv[6]);
    double end = seconds_now() + atof(argv[7]);
    const struct timespec pause = {0, 5 * 1000 * 1000};
    for (;;) {
        int last = seconds_now() >= end;
        if (!last && !pixel_near(display, window, x, y, wanted, tolerance)) {
            nanosleep(&pause, NULL);
            continue;
        }
        // The pixel has come: it counts if it still holds in the whole window.
        XImage* image = take_window(display, window, width, height);
        if (!image) return 1;
        unsigned colour = rgb_at(image, x, y);
        int came = near(colour, wanted, tolerance);
        if (came || last) {
            if (!write_ppm(image, argv[2])) return 1;
            printf("%06X\n", colour);
            return came ? 0 : 1;
        }
        XDestroyImage(image);
    }
}
