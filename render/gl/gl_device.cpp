// The OpenGL device on the main window: pixel format, context, extensions,
// clear and present, the world/view/projection matrices and the viewport.
#include <cstring>

#include "core/error.h"
#include "core/lock.h"
#include "core/matrix.h"
#include "render/backend.h"
#include "render/gl/gl_frame.h"
#include "render/gl/gl_local.h"
#include "render/render_maths.h"
#include "render/render_setup.h"

// Keeps the one window's OpenGL device in file statics: a setup copy, the window handle, the
// device and render contexts, world and view matrices in GL order, the projection and the
// viewport. InitRenderer copies the setup, gets the window's device context and runs MakeDevice.
// MakeDevice may switch the display mode, then picks a pixel format, makes the context current,
// resets the cached state of the other back-end files and loads extensions. Any failure runs
// ShutdownRenderer. World and view are stored apart and multiplied into the model-view matrix
// whenever either one changes.
static RenderSetup setupCopy;
static HWND window = nullptr;
static HDC deviceContext = nullptr;
static HGLRC renderContext = nullptr;
// Identity, which reads the same in row or column order, until the first set call.
static float worldGL[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
static float viewGL[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
static Matrix4 projection;
static ViewportRect viewport;

static bool ChoosePixelFormatFor(const RenderSetup& setup, int desktopBits) {
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof(pfd));
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    // Full screen asks for 32 or 16 colour bits to match the mode MakeDevice set; a window takes
    // the desktop's depth.
    pfd.cColorBits = BYTE(setup.fullScreen ? (setup.colour32 ? 32 : 16) : desktopBits);
    pfd.cDepthBits = 32;
    pfd.cStencilBits = setup.stencil ? 8 : 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(deviceContext, &pfd);
    if (format == 0)
        return false;
    DescribePixelFormat(deviceContext, format, sizeof(pfd), &pfd);
    // If stencil was requested but the chosen format has none, the stored setup drops it, so
    // IsStencilEnabled and ClearFrame stop using stencil.
    if (setupCopy.stencil && pfd.cStencilBits == 0)
        setupCopy.stencil = false;
    return SetPixelFormat(deviceContext, format, &pfd) != FALSE;
}

static bool MakeDevice(const RenderSetup& setup) {
    // Read before any mode change; it is used only for a window.
    int desktopBits = GetDeviceCaps(deviceContext, BITSPIXEL);
    if (setup.fullScreen) {
        DEVMODEA mode;
        memset(&mode, 0, sizeof(mode));
        mode.dmSize = sizeof(mode);
        // Starts from the current mode, so fields not listed in dmFields keep their values.
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
        mode.dmPelsWidth = DWORD(setup.width);
        mode.dmPelsHeight = DWORD(setup.height);
        mode.dmBitsPerPel = setup.colour32 ? 32 : 16;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            ReportError("Error", "InitRenderer()-could not change the display mode");
            return false;
        }
    }
    if (!ChoosePixelFormatFor(setup, desktopBits)) {
        ReportError("Error", "InitRenderer()-no matching pixel format");
        return false;
    }
    renderContext = wglCreateContext(deviceContext);
    if (!renderContext || !wglMakeCurrent(deviceContext, renderContext)) {
        ReportError("Error", "InitRenderer()-could not make the OpenGL context");
        return false;
    }
    // A new context starts with OpenGL's defaults, so the other files' cached client arrays,
    // render states and immediate-mode attributes are reset before any draw.
    ForgetClientArrays();
    ForgetRenderStates();
    ResetImmediateMode();
    // Errors left by context creation are logged and otherwise ignored.
    CheckGLError(true, "OpenGL Init Errors (will ignore and try anyways:");
    if (!LoadGLExtensions()) {
        ReportError("Error", "InitRenderer()-buffer objects, multitexture or cube maps missing");
        return false;
    }
    // Vertical sync is on in full screen and off in a window, when the extension exists.
    if (wglSwapIntervalEXT_)
        wglSwapIntervalEXT_(setup.fullScreen ? 1 : 0);
    SetRenderSwitch(RS_BLEND, true);
    SetDefaultRenderState();
    return true;
}

bool InitRenderer(const RenderSetup* setup, void* windowHandle) {
    if (!setup)
        return false;
    setupCopy = *setup;
    window = static_cast<HWND>(windowHandle);
    deviceContext = GetDC(window);
    // Any failed step goes through ShutdownRenderer, which undoes whatever part was made,
    // including a display mode change.
    if (!deviceContext || !MakeDevice(setupCopy)) {
        ShutdownRenderer();
        return false;
    }
    return true;
}

void ShutdownRenderer() {
    // The callbacks run while the context is still current, before it is released and deleted.
    RunShutdownCallbacks();
    CAutoLock lock(&RenderLock());
    wglMakeCurrent(nullptr, nullptr);
    if (renderContext) {
        wglDeleteContext(renderContext);
        renderContext = nullptr;
    }
    // Restores the registry display mode; this also runs after windowed use.
    ChangeDisplaySettingsA(nullptr, 0);
    if (deviceContext) {
        ReleaseDC(window, deviceContext);
        deviceContext = nullptr;
    }
}

// Covers an exit that skipped the normal shutdown. The lock and the callback
// lists it uses are never destroyed, so the order of static destruction
// does not matter.
static ShutdownRendererAtExit shutdownAtExit;

bool HasRenderContext() { return renderContext != nullptr; }
const RenderSetup* GetRenderSetup() { return &setupCopy; }
bool IsStencilEnabled() { return setupCopy.stencil; }
bool IsColour32() { return setupCopy.colour32; }
bool ShadersAvailable() { return glShadersAvailable; }
// Fixed answers: initialisation is never refused, and there is no scene begin or end, so a scene
// is always open.
bool IsInitialisationRefused() { return false; }
bool IsSceneOpen() { return true; }
bool Has3DTextures() { return gl3DTextures; }

void ClearFrame(uint32_t colour, bool clearColour, bool clearDepth, bool clearStencil) {
    float c[4];
    UnpackColour(colour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    GLbitfield mask = 0;
    if (clearColour)
        mask |= GL_COLOR_BUFFER_BIT;
    if (clearDepth) {
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // The stencil bit is added only when a stencil buffer exists, so a stencil clear without one
    // does nothing.
    if (clearStencil && setupCopy.stencil) {
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// OpenGL has no capability check of its own before the context exists and
// no device to lose.
bool CheckRendererCaps(RenderSetup&, std::string&, bool& fatal) {
    fatal = false;
    return false;
}

bool BeginDrawFrame(float) { return true; }

void FlushFrame() {
    // A primitive that was begun but never ended is dropped before the flush.
    DropOpenPrimitive();
    glFlush();
}

void PresentFrame() {
    if (deviceContext)
        SwapBuffers(deviceContext);
}

static void LoadModelView() {
    float modelView[16];
    // Because world and view are combined on each change, the getters can return either matrix as
    // it was set.
    MakeModelView(modelView, viewGL, worldGL);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
}

void SetWorldMatrix(const Matrix4& world) {
    MatrixToGLOrder(worldGL, world);
    LoadModelView();
}

void SetViewMatrix(const Matrix4& view) {
    MatrixToGLOrder(viewGL, view);
    LoadModelView();
}

void GetWorldMatrix(Matrix4& out) { MatrixFromGLOrder(out, worldGL); }
void GetViewMatrix(Matrix4& out) { MatrixFromGLOrder(out, viewGL); }

void SetProjectionMatrix(const Matrix4& m) {
    projection = m;
    glMatrixMode(GL_PROJECTION);
    // The projection's elements go to OpenGL as stored, without the GL-order conversion that world
    // and view go through.
    glLoadMatrixf(m.m);
    glMatrixMode(GL_MODELVIEW);
}

void GetProjectionMatrix(Matrix4& out) { out = projection; }

void SetViewport(const ViewportRect& rect) {
    viewport = rect;
    // The viewport is stored as given for GetViewport and flipped against the setup height only
    // for glViewport.
    ViewportRect gl = FlipViewport(rect, setupCopy.height);
    glViewport(gl.x, gl.y, gl.width, gl.height);
}

void SetViewport(int x, int y, int width, int height) { SetViewport(ViewportRect{x, y, width, height}); }
void GetViewport(ViewportRect& out) { out = viewport; }
float PixelCentre() { return 0.5f; }
