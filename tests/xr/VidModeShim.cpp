// Preloaded into hello_xr under Xvfb: its window code reads the desktop mode through XFree86-VidMode, which Xvfb lacks,
// and dereferences the first mode unchecked. This answers with one mode the size of the screen.
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include <cstdlib>
#include <new>

extern "C" __attribute__((visibility("default"))) Bool XF86VidModeGetAllModeLines(Display* display, int screen,
                                                                                   int* count,
                                                                                   XF86VidModeModeInfo*** modes) {
    // One block, as libXxf86vm allocates it: the caller frees it with a single XFree.
    void* block = std::calloc(1, sizeof(XF86VidModeModeInfo*) + sizeof(XF86VidModeModeInfo));
    if (!block) return False;
    auto** list = static_cast<XF86VidModeModeInfo**>(block);
    auto* mode = new (static_cast<char*>(block) + sizeof(XF86VidModeModeInfo*)) XF86VidModeModeInfo{};
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    mode->hdisplay = static_cast<unsigned short>(width);
    mode->vdisplay = static_cast<unsigned short>(height);
    mode->htotal = static_cast<unsigned short>(width);
    mode->vtotal = static_cast<unsigned short>(height);
    mode->dotclock = static_cast<unsigned int>(static_cast<long long>(width) * height * 60 / 1000);  // kHz at 60 Hz
    list[0] = mode;
    *count = 1;
    *modes = list;
    return True;
}

extern "C" __attribute__((visibility("default"))) Bool XF86VidModeSwitchToMode(Display*, int, XF86VidModeModeInfo*) {
    return True;
}

extern "C" __attribute__((visibility("default"))) Bool XF86VidModeSetViewPort(Display*, int, int, int) { return True; }
