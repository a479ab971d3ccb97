// The frame-rate probe on the Direct3D back-end: the same game and figures
// as the OpenGL build of frame_rate_probe.cpp.
#include "tests/win32/frame_rate_probe.cpp"
