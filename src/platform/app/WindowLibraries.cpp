// SDL2, SDL_ttf and libepoxy are opened the first time the program calls one of their functions,
// not linked. The window needs them; a headless run never calls them, yet as linked libraries
// they and the sixty libraries they bring (the sound servers, X11, Wayland, the font shapers)
// were loaded and relocated at every start, a third of a headless start's time.
//
// Each function the engine calls is defined here under its own name and hands the call on to the
// library's own definition, so the code that calls them is written as against the linked
// libraries. A function the engine starts to call is added to the lists below; the link fails
// until it is.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Library {
    const char* soname;  // the name their development packages link against
    void* handle;
};

Library sdl{"libSDL2-2.0.so.0", nullptr};
Library ttf{"libSDL2_ttf-2.0.so.0", nullptr};
Library epoxy{"libepoxy.so.0", nullptr};

// A library or a function that cannot be had ends the program with a line saying which, as the
// dynamic loader did when they were linked: nothing the window does can go on without them.
[[noreturn]] void missing(const char* what, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "longshot: cannot use %s: %s\n", what, why);
    // Not exit(): static destructors could call into the very library that is missing.
    std::_Exit(1);
}

void* symbol(Library& lib, const char* name) {
    // Opened once and never closed: windows, fonts and contexts live until the process ends, and
    // a sanitizer's report needs the library still mapped. Only the main thread calls these.
    if (!lib.handle) {
        lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) missing(lib.soname, dlerror());
    }
    // Looked up through the library's handle, so the library's own definition is found and never
    // the one below, which a program that also links the library exports.
    void* fn = dlsym(lib.handle, name);
    if (!fn) missing(name, dlerror());
    return fn;
}

// libepoxy's GL entry points are variables holding function pointers, which its own first call
// through them resolves against the current context. Ours hand each call on through libepoxy's
// variable, so that resolution stays libepoxy's.
template <class F, const char* Name>
struct ThroughEpoxy;
template <class R, class... A, const char* Name>
struct ThroughEpoxy<R (*)(A...), Name> {
    static R call(A... args) {
        static R (** const slot)(A...) = reinterpret_cast<R (**)(A...)>(symbol(epoxy, Name));
        return (*slot)(args...);
    }
};

}  // namespace

#define LS_FORWARD(library, result, name, params, args)                                     \
    result name params {                                                                    \
        static const auto real = reinterpret_cast<decltype(&name)>(symbol(library, #name)); \
        return real args;                                                                   \
    }

extern "C" {

LS_FORWARD(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 format, Uint32 flags),
           (src, format, flags))
LS_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
LS_FORWARD(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
LS_FORWARD(sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
LS_FORWARD(sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
LS_FORWARD(sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
LS_FORWARD(sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LS_FORWARD(sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
LS_FORWARD(sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
LS_FORWARD(sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
LS_FORWARD(sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
LS_FORWARD(sdl, void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
LS_FORWARD(sdl, SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID id), (id))
LS_FORWARD(sdl, SDL_GameController*, SDL_GameControllerOpen, (int index), (index))
LS_FORWARD(sdl, int, SDL_GameControllerRumble,
           (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 milliseconds),
           (controller, low, high, milliseconds))
LS_FORWARD(sdl, const char*, SDL_GetCurrentAudioDriver, (void), ())
LS_FORWARD(sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
LS_FORWARD(sdl, int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect), (display, rect))
LS_FORWARD(sdl, const char*, SDL_GetError, (void), ())
LS_FORWARD(sdl, SDL_Keycode, SDL_GetKeyFromName, (const char* name), (name))
LS_FORWARD(sdl, int, SDL_GetNumVideoDisplays, (void), ())
LS_FORWARD(sdl, Uint64, SDL_GetPerformanceCounter, (void), ())
LS_FORWARD(sdl, Uint64, SDL_GetPerformanceFrequency, (void), ())
LS_FORWARD(sdl, SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))
LS_FORWARD(sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
LS_FORWARD(sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
LS_FORWARD(sdl, void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
LS_FORWARD(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LS_FORWARD(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
LS_FORWARD(sdl, SDL_bool, SDL_IsGameController, (int index), (index))
LS_FORWARD(sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
LS_FORWARD(sdl, int, SDL_NumJoysticks, (void), ())
LS_FORWARD(sdl, int, SDL_OpenURL, (const char* url), (url))
LS_FORWARD(sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
LS_FORWARD(sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
LS_FORWARD(sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
LS_FORWARD(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
LS_FORWARD(sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
LS_FORWARD(sdl, int, SDL_ShowSimpleMessageBox,
           (Uint32 flags, const char* title, const char* message, SDL_Window* window),
           (flags, title, message, window))
LS_FORWARD(sdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
LS_FORWARD(sdl, char*, SDL_getenv, (const char* name), (name))
LS_FORWARD(sdl, int, SDL_setenv, (const char* name, const char* value, int overwrite),
           (name, value, overwrite))

LS_FORWARD(ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
LS_FORWARD(ttf, int, TTF_Init, (void), ())
LS_FORWARD(ttf, TTF_Font*, TTF_OpenFont, (const char* file, int size), (file, size))
LS_FORWARD(ttf, void, TTF_Quit, (void), ())
LS_FORWARD(ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
           (TTF_Font * font, const char* text, SDL_Color colour, Uint32 wrapLength),
           (font, text, colour, wrapLength))
LS_FORWARD(ttf, void, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline))

LS_FORWARD(epoxy, int, epoxy_gl_version, (void), ())
LS_FORWARD(epoxy, bool, epoxy_is_desktop_gl, (void), ())

}  // extern "C"

#undef LS_FORWARD

// The GL functions the renderer calls, each libepoxy's variable of that name.
// clang-format off
#define LS_GL_FUNCTIONS(X) \
    X(glActiveTexture)            \
    X(glAttachShader)             \
    X(glBeginQuery)               \
    X(glBindBuffer)               \
    X(glBindFramebuffer)          \
    X(glBindRenderbuffer)         \
    X(glBindSampler)              \
    X(glBindTexture)              \
    X(glBindVertexArray)          \
    X(glBlendFuncSeparate)        \
    X(glBufferData)               \
    X(glBufferSubData)            \
    X(glCheckFramebufferStatus)   \
    X(glClear)                    \
    X(glClearBufferfv)            \
    X(glClearColor)               \
    X(glCompileShader)            \
    X(glCreateProgram)            \
    X(glCreateShader)             \
    X(glCullFace)                 \
    X(glDeleteBuffers)            \
    X(glDeleteFramebuffers)       \
    X(glDeleteProgram)            \
    X(glDeleteQueries)            \
    X(glDeleteRenderbuffers)      \
    X(glDeleteSamplers)           \
    X(glDeleteShader)             \
    X(glDeleteTextures)           \
    X(glDeleteVertexArrays)       \
    X(glDepthFunc)                \
    X(glDepthMask)                \
    X(glDisable)                  \
    X(glDrawArrays)               \
    X(glDrawBuffers)              \
    X(glDrawElements)             \
    X(glDrawElementsInstanced)    \
    X(glEnable)                   \
    X(glEnableVertexAttribArray)  \
    X(glEndQuery)                 \
    X(glFinish)                   \
    X(glFramebufferRenderbuffer)  \
    X(glFramebufferTexture2D)     \
    X(glFrontFace)                \
    X(glGenBuffers)               \
    X(glGenFramebuffers)          \
    X(glGenQueries)               \
    X(glGenRenderbuffers)         \
    X(glGenSamplers)              \
    X(glGenTextures)              \
    X(glGenVertexArrays)          \
    X(glGenerateMipmap)           \
    X(glGetError)                 \
    X(glGetIntegerv)              \
    X(glGetProgramInfoLog)        \
    X(glGetProgramiv)             \
    X(glGetQueryObjectui64v)      \
    X(glGetShaderInfoLog)         \
    X(glGetShaderiv)              \
    X(glGetUniformLocation)       \
    X(glIsEnabled)                \
    X(glLinkProgram)              \
    X(glPixelStorei)              \
    X(glPolygonOffset)            \
    X(glReadBuffer)               \
    X(glReadPixels)               \
    X(glRenderbufferStorage)      \
    X(glSamplerParameteri)        \
    X(glScissor)                  \
    X(glShaderSource)             \
    X(glTexImage2D)               \
    X(glTexParameteri)            \
    X(glTexSubImage2D)            \
    X(glUniform1f)                \
    X(glUniform1i)                \
    X(glUniform2fv)               \
    X(glUniform3fv)               \
    X(glUniform4fv)               \
    X(glUniformMatrix3fv)         \
    X(glUniformMatrix4fv)         \
    X(glUseProgram)               \
    X(glVertexAttribDivisor)      \
    X(glVertexAttribPointer)      \
    X(glViewport)
// clang-format on

namespace {
#define LS_GL_NAME(name) constexpr char kEpoxy_##name[] = "epoxy_" #name;
LS_GL_FUNCTIONS(LS_GL_NAME)
#undef LS_GL_NAME
}  // namespace

extern "C" {
#define LS_GL_ENTRY(name) \
    decltype(epoxy_##name) epoxy_##name = &ThroughEpoxy<decltype(epoxy_##name), kEpoxy_##name>::call;
LS_GL_FUNCTIONS(LS_GL_ENTRY)
#undef LS_GL_ENTRY
}  // extern "C"
