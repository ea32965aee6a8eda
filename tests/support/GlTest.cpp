// tests/support/GlTest.cpp
#include "support/GlTest.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

void OpenTestWindow() {
    static bool open = false;
    if (open) return;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // A loaded display server can refuse a connection for a moment when many
    // test processes start at once; try again before calling it a failure.
    int status = -1;
    for (int attempt = 0; attempt < 20 && status != 0; attempt++) {
        if (attempt > 0) usleep(250 * 1000);
        status = SDL_Init(SDL_INIT_VIDEO);
    }
    ASSERT_EQ(status, 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    ASSERT_TRUE(engine.Init());
    printf("\n");
    open = true;
}

Rgba WindowPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba LogicalPixel(int x, int y) { return WindowPixel((int)((x + 0.5f) * 1.25f), (int)((y + 0.5f) * 1.25f)); }

void WriteTga(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // Uncompressed true colour, 32 bits, 8 alpha bits, origin at the top left.
    unsigned char header[18] = {0, 0, 2};
    header[12] = w & 255;
    header[13] = w >> 8;
    header[14] = h & 255;
    header[15] = h >> 8;
    header[16] = 32;
    header[17] = 0x28;
    fwrite(header, 1, 18, f);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned char bgra[4] = {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]};
        fwrite(bgra, 1, 4, f);
    }
    fclose(f);
}

void WriteSolidTga(const std::string& path, int w, int h, Rgba c) {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < w * h; i++) {
        rgba.push_back((unsigned char)c.r);
        rgba.push_back((unsigned char)c.g);
        rgba.push_back((unsigned char)c.b);
        rgba.push_back((unsigned char)c.a);
    }
    WriteTga(path, w, h, rgba);
}

void GlTest::SetUp() {
    // Without a window there is no GL context to draw on: skip the body.
    ASSERT_NO_FATAL_FAILURE(OpenTestWindow());
    glClearColor(0, 0, 0, 1);
    engine.Clear();
    glClearColor(0, 0.5f, 1, 1);
    engine.SetBlitColor(255, 255, 255, 255);
    engine.boundTexture = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
}
