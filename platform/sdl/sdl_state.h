// State of the SDL layer that more than one of its files needs: windows.cpp
// owns windows, device contexts and GL contexts; font.cpp reads and writes the
// object selected into a device context. Nothing outside platform/sdl sees this.
#pragma once

#include "platform/win32.h"

namespace sdl_layer {

// What a device context keeps besides its window. A window has exactly one
// device context for its whole life (the class style CS_OWNDC is how the
// shell asks for it), so what is selected into it stays between GetDC calls.
struct DeviceContextState {
    // The object of the last SelectObject, null until one is selected. The
    // layer knows no other kind of GDI object than fonts.
    HGDIOBJ selectedObject;
};

// The state of a live device context; null for a null handle, a released
// window's handle or anything that is not a device context of this layer.
DeviceContextState* deviceContextState(HDC hdc);

// Takes whatever is selected into a device context out of it, for a context
// that goes away with its window: a font left selected there could otherwise
// never be deleted.
void dropSelection(DeviceContextState& state);

// Brings SDL's video subsystem up on first use; false when there is no display.
bool ensureVideo();

}  // namespace sdl_layer
