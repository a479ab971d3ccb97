/*
 * Keeps three callback lists for shutdown, device loss and device reset, plus the device-lost flag
 * and a copy of the last projection, and applies the default states and the pixel-space projection
 * through the back-end. Each list is leaked so it outlives other statics, and registration pushes
 * to the front, so the newest function runs first. RunList walks a copy, so a callback may change
 * a list while it runs. SetDeviceLost runs the lost or the reset list only when the flag changes,
 * and RegisterDeviceCallbacks adds a given pair only once.
 */
#include "render/render_setup.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "render/backend.h"
#include "render/render_maths.h"

typedef std::list<RenderCallback> CallbackList;

// Never destroyed: the at-exit shutdown may still walk them after the other
// statics are gone.
static CallbackList& ShutdownList() {
    static CallbackList& list = *new CallbackList;
    return list;
}

// Leaked for the same reason as ShutdownList.
static CallbackList& DeviceLostList() {
    static CallbackList& list = *new CallbackList;
    return list;
}

static CallbackList& DeviceResetList() {
    static CallbackList& list = *new CallbackList;
    return list;
}

// Starts false, so an early SetDeviceLost(false) runs nothing.
static bool deviceLost = false;
// Identity until a projection is set, so GetCurrentProjection always has 16 values to hand out.
static float currentProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

static void RunList(const CallbackList& list) {
    // A callback may register or unregister others: walk a copy.
    CallbackList copy = list;
    for (RenderCallback f : copy)
        f();
}

// Only the first match goes, so a function registered twice must be unregistered twice. A function
// that is not in the list is ignored.
static void RemoveFirst(CallbackList& list, RenderCallback function) {
    for (CallbackList::iterator it = list.begin(); it != list.end(); ++it) {
        if (*it == function) {
            list.erase(it);
            return;
        }
    }
}

// push_front is what makes the last registered function run first.
void RegisterShutdownCallback(RenderCallback function) { ShutdownList().push_front(function); }
void RegisterDeviceLostCallback(RenderCallback function) { DeviceLostList().push_front(function); }
void RegisterDeviceResetCallback(RenderCallback function) { DeviceResetList().push_front(function); }
void UnregisterDeviceLostCallback(RenderCallback function) { RemoveFirst(DeviceLostList(), function); }
void UnregisterDeviceResetCallback(RenderCallback function) { RemoveFirst(DeviceResetList(), function); }
void RegisterDeviceCallbacks(RenderCallback lostCallback, RenderCallback resetCallback,
                             ResetHandlerList resetList) {
    typedef std::pair<RenderCallback, RenderCallback> Pair;
    // Never destroyed, as the lists are not.
    static std::vector<Pair>& registered = *new std::vector<Pair>;
    // Pairs compare both members, so the same lost handler with another reset handler is a new
    // pair, and that lost handler then joins the lost list a second time.
    Pair pair(lostCallback, resetCallback);
    if (std::find(registered.begin(), registered.end(), pair) != registered.end())
        return;
    registered.push_back(pair);
    RegisterDeviceLostCallback(lostCallback);
    // With the lost-list option the list becomes [reset, lost, ...] after these two pushes, so on
    // a loss the reset handler runs before its own lost handler.
    if (resetList == RESET_HANDLER_ON_LOST_LIST)
        RegisterDeviceLostCallback(resetCallback);
    else
        RegisterDeviceResetCallback(resetCallback);
}

void RunShutdownCallbacks() { RunList(ShutdownList()); }
void RunDeviceLostCallbacks() { RunList(DeviceLostList()); }
void RunDeviceResetCallbacks() { RunList(DeviceResetList()); }

ShutdownRendererAtExit::~ShutdownRendererAtExit() {
    try {
        // Without a render context there is nothing to shut down.
        if (HasRenderContext())
            ShutdownRenderer();
    } catch (...) {
    }
}

void SetDeviceLost(bool lost) {
    // Repeated reports of the same state run no callbacks.
    if (lost == deviceLost)
        return;
    deviceLost = lost;
    if (lost)
        RunDeviceLostCallbacks();
    else
        RunDeviceResetCallbacks();
}

bool IsDeviceLost() { return deviceLost; }

const float* GetCurrentProjection() { return currentProjection; }

void SetCurrentProjection(const float* projection) {
    // projection must point at 16 floats or more.
    memcpy(currentProjection, projection, sizeof(currentProjection));
}

void SetDefaultRenderState() {
    SetRenderSwitch(RS_DEPTH_TEST, true);
    SetRenderSwitch(RS_DEPTH_WRITE, true);
    SetRenderSwitch(RS_BLEND, true);
    SetRenderSwitch(RS_ALPHA_TEST, true);
    SetRenderSwitch(RS_STENCIL_TEST, false);
    SetRenderSwitch(RS_LIGHTING, false);
    SetRenderSwitch(RS_WIREFRAME, false);
    SetRenderSwitch(RS_COLOUR_WRITE, true);
    SetCullMode(CULL_CLOCKWISE);
    SetAlphaRef(0.0f);
    SetAlphaFunc(CMP_NOT_EQUAL);
    SetDepthFunc(CMP_LESS_EQUAL);
    SetBlendFunc(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);

    Matrix4 identity;
    Matrix4Identity(identity);
    SetProjectionMatrix(identity);
    // Keeps the stored copy equal to what the back-end was given.
    SetCurrentProjection(identity.m);
    SetViewMatrix(identity);
    SetWorldMatrix(identity);

    const RenderSetup* setup = GetRenderSetup();
    // With no setup the viewport is 0 by 0.
    SetViewport(0, 0, setup ? setup->width : 0, setup ? setup->height : 0);
}

void SetScreenProjection() {
    Matrix4 identity;
    Matrix4Identity(identity);
    SetWorldMatrix(identity);
    SetViewMatrix(identity);

    const RenderSetup* setup = GetRenderSetup();
    // Falls back to 800 by 600 when there is no setup.
    int width = setup ? setup->width : 800, height = setup ? setup->height : 600;
    Matrix4 projection;
    MakeScreenProjection(projection.m, width, height);
    // The 2D helpers and text aim at OpenGL's pixel centres (+0.5): move
    // them onto this device's centres.
    float shift = PixelCentre() - 0.5f;
    // If PixelCentre() gave 0, shift is -0.5, and with width 800 m[12] moves by -0.00125, which is
    // half a pixel of the 2-unit clip range. y is subtracted because screen y runs down.
    projection.m[12] += 2.0f * shift / float(width);
    projection.m[13] -= 2.0f * shift / float(height);
    SetCurrentProjection(projection.m);
    SetProjectionMatrix(projection);
}
