// platform/Engine.cpp
#include "platform/Engine.h"

#include <GL/gl.h>
#include <SOIL/SOIL.h>

#include <cstdio>

#include "platform/File.h"
#include "platform/Image.h"
#include "platform/Lifetime.h"

std::map<std::string, SrfInfo> srfInfos LIFETIME(LIFE_IMAGE_CACHE);
Engine engine LIFETIME(LIFE_ENGINE);
float delta = 0;
Uint32 deltaTimer = 0;

bool Engine::Init() {
    eventMutex = SDL_CreateMutex();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, 1000, 600);
    glOrtho(0, 800, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0.5f, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (glGetError() != GL_NO_ERROR) {
        printf("OpenGL_ERROR");
        return false;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    printf("EngInit(): F");
    return true;
}

void Engine::Quit() {}

void Engine::bind(unsigned texture) {
    if (texture == boundTexture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture = texture;
}

// Quads go top-left, bottom-left, top-right, bottom-right: counter-clockwise
// on the y-down screen, so a quad of positive size faces the viewer.
static void drawQuad(const float vertices[8], const float texCoords[8]) {
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

static void quadVertices(float out[8], int x, int y, float w, float h) {
    float left = (float)x, top = (float)y, right = left + w, bottom = top + h;
    const float v[8] = {left, top, left, bottom, right, top, right, bottom};
    for (int i = 0; i < 8; i++) out[i] = v[i];
}

void Engine::Blit(const Surface& s, int x, int y, float w, float h) {
    bind(s.texture);
    if (w < 0) w = (float)s.width;
    if (h < 0) h = (float)s.height;
    float vertices[8];
    quadVertices(vertices, x, y, w, h);
    static const float texCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    drawQuad(vertices, texCoords);
}

void Engine::Blit(const Surface& s, int sx, int sy, int sw, int sh, int x, int y, float w, float h) {
    bind(s.texture);
    if (w < 0) w = (float)sw;
    if (h < 0) h = (float)sh;
    float left = (float)sx / s.width, top = (float)sy / s.height;
    // Far edges in 64 bits: source rectangles come from the data files.
    float right = (float)((long long)sx + sw) / s.width, bottom = (float)((long long)sy + sh) / s.height;
    const float texCoords[8] = {left, top, left, bottom, right, top, right, bottom};
    float vertices[8];
    quadVertices(vertices, x, y, w, h);
    drawQuad(vertices, texCoords);
}

void Engine::Blit(int x, int y, int w, int h, char r, char g, char b, char a) {
    glDisable(GL_TEXTURE_2D);
    glColor4ub((GLubyte)r, (GLubyte)g, (GLubyte)b, (GLubyte)a);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const float vertices[8] = {(float)x,       (float)y, (float)x,       (float)(y + h),
                               (float)(x + w), (float)y, (float)(x + w), (float)(y + h)};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4ub(blitColor[0], blitColor[1], blitColor[2], blitColor[3]);
    glEnable(GL_TEXTURE_2D);
}

void Engine::BlitArray(const Surface& s, int x, int y, float* vertices, float* texCoords, char* colours,
                       int n) {
    bind(s.texture);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glTranslatef((float)x, (float)y, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
    glTranslatef((float)-x, (float)-y, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    // The current colour is undefined after drawing from a colour array.
    glColor4ub(blitColor[0], blitColor[1], blitColor[2], blitColor[3]);
}

void Engine::BlitArray(const Surface& s, int x, int y, float* vertices, float* texCoords, int n) {
    bind(s.texture);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glTranslatef((float)x, (float)y, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
    glTranslatef((float)-x, (float)-y, 0);
}

void Engine::SetBlitColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    blitColor[0] = r;
    blitColor[1] = g;
    blitColor[2] = b;
    blitColor[3] = a;
    glColor4ub(r, g, b, a);
}

void Engine::GetBlitColor(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) {
    r = blitColor[0];
    g = blitColor[1];
    b = blitColor[2];
    a = blitColor[3];
}

void Engine::Clear() { glClear(GL_COLOR_BUFFER_BIT); }

void Engine::Flip() { SDL_GL_SwapBuffers(); }

// Objects built before the engine (the dialog box's choice sets its text
// then) find no clock yet: it reads 0 until the engine is constructed.
Uint32 Engine::GetTicks() { return clock ? clock() : 0; }

void Engine::PushEvent(const Event& e) {
    SDL_mutexP(eventMutex);
    events.push_back(e);
    SDL_mutexV(eventMutex);
}

bool Engine::PollEvent(Event& out) {
    SDL_mutexP(eventMutex);
    if (events.empty()) {
        SDL_mutexV(eventMutex);
        return false;
    }
    out = events.front();
    events.pop_front();
    SDL_mutexV(eventMutex);
    return true;
}

// Decodes to RGBA first so that the image's own size is known, then makes
// the texture with no flags: linear filtering, clamped, no mipmaps.
static Surface loadSurface(const std::string& path) {
    Surface s;
    DecodedImage image;
    if (!DecodeImage(path, image)) return s;
    s.texture =
        SOIL_create_OGL_texture(image.pixels.data(), image.width, image.height, 4, SOIL_CREATE_NEW_ID, 0);
    if (s.texture == 0) return s;
    s.imageWidth = s.width = image.width;
    s.imageHeight = s.height = image.height;
    return s;
}

Surface Engine::LoadIMG(const std::string& name) {
    auto found = srfInfos.find(name);
    if (found != srfInfos.end()) {
        found->second.refCount++;
        return found->second.surface;
    }
    // A refused name loads as a missing file does: cached, with no texture.
    Surface s = DataPathAllowed(name) ? loadSurface("data/" + name) : Surface();
    // The new texture was left bound: keep the record true so that the next
    // draw of another image still binds its own.
    if (s.texture != 0) boundTexture = s.texture;
    srfInfos.emplace(name, SrfInfo{s, 1});
    printf("Wczytano %s %d\n", name.c_str(), s.texture);
    return s;
}

void Engine::FreeIMG(const Surface& s) {
    for (auto it = srfInfos.begin(); it != srfInfos.end(); ++it) {
        if (it->second.surface.texture != s.texture) continue;
        if (--it->second.refCount > 0) return;
        printf("Zwalnianie %s %d\n", it->first.c_str(), it->second.surface.texture);
        GLuint texture = it->second.surface.texture;
        glDeleteTextures(1, &texture);
        if (boundTexture == texture) boundTexture = 0;  // deleting unbinds it
        srfInfos.erase(it);
        return;
    }
}
