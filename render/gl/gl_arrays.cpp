// The client arrays, switched through one record of what this back-end has
// enabled: a buffer bind or an immediate-mode draw turns on and off only the
// arrays that change, where it used to turn every array off and the wanted
// ones on again at each bind. Nothing else in the program touches them, so
// the record is right from the first switch after a context is made.
#include "render/gl/gl_local.h"

static bool known = false;                      // the arrays' states below are the context's
static bool enabled[CLIENT_ARRAY_COUNT] = {};
static int clientUnit = -1;                      // the client's active texture unit; -1 unknown

void ForgetClientArrays() {
    known = false;
    clientUnit = -1;
}

void SetClientTextureUnit(int unit) {
    if (unit == clientUnit || !glClientActiveTextureARB_)
        return;
    glClientActiveTextureARB_(GL_TEXTURE0_ARB + unit);
    clientUnit = unit;
}

static GLenum ArrayCap(int which) {
    switch (which) {
    case CLIENT_VERTEX: return GL_VERTEX_ARRAY;
    case CLIENT_NORMAL: return GL_NORMAL_ARRAY;
    case CLIENT_COLOUR: return GL_COLOR_ARRAY;
    default: return GL_TEXTURE_COORD_ARRAY;
    }
}

// Texture units 3..0 first, then colour, normal and vertex, the order in
// which the arrays were always turned off.
void UseClientArrays(unsigned wanted) {
    for (int which = CLIENT_ARRAY_COUNT - 1; which >= 0; which--) {
        bool on = (wanted >> which & 1) != 0;
        if (known && enabled[which] == on)
            continue;
        if (which >= CLIENT_TEXCOORD0) {
            if (!glClientActiveTextureARB_)
                continue;
            SetClientTextureUnit(which - CLIENT_TEXCOORD0);
        }
        if (on)
            glEnableClientState(ArrayCap(which));
        else
            glDisableClientState(ArrayCap(which));
        enabled[which] = on;
    }
    known = true;
}

void DisableClientArrays() { UseClientArrays(0); }
