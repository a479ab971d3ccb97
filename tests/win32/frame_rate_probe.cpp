// The whole game, as vexmoor_gl.exe plays it, reporting the battle's frame
// rate for tools/frame_rate.sh (a benchmark, never a test). Built for
// Direct3D as d3d_frame_rate_probe. Usage: frame_rate_probe [SECONDS]
//
// The figures are the frame driver's own: its count of the battle's frames
// and the sum of their frame times. The first WarmUp seconds of the battle
// are left out (the first frames upload what the level load left); after
// SECONDS (default 20) more the probe prints "FRAMES n SECONDS s" and empties
// the state stack, which ends the game as closing its window would.
// Nothing of the game is changed: a thread timer, dispatched by the game's
// own message pump between frames, reads the accounting.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "app/state_manager.h"

static const float WarmUp = 2.0f;
static float measureSeconds = 20.0f;
static bool started = false;
static int32_t startFrames = 0;
static float startTotal = 0.0f;

static const StateTiming* BattleTiming() {
    for (const StateTiming& entry : CStateManager::GetTiming()) {
        if (entry.name == "CGame")
            return &entry;
    }
    return nullptr;
}

static void CALLBACK Sample(HWND, UINT, UINT_PTR, DWORD) {
    const StateTiming* battle = BattleTiming();
    if (!battle || CStateManager::StackSize() == 0)
        return;
    if (!started) {
        if (battle->total >= WarmUp) {
            started = true;
            startFrames = battle->frames;
            startTotal = battle->total;
        }
        return;
    }
    float seconds = battle->total - startTotal;
    if (seconds < measureSeconds)
        return;
    printf("FRAMES %d SECONDS %.3f\n", int(battle->frames - startFrames), seconds);
    fflush(stdout);
    CStateManager::PopAll();
}

int main(int argc, char** argv) {
    if (argc > 1 && atof(argv[1]) > 0.0)
        measureSeconds = float(atof(argv[1]));
    SetTimer(nullptr, 0, 50, Sample);
    int code = RunGame(GetModuleHandleA(nullptr));
    printf("EXIT %d\n", code);
    fflush(stdout);
    return code;
}
