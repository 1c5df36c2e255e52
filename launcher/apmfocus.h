// The application manager's focus and resources: asked for and given back here only.
#ifndef YVK_APMFOCUS_H
#define YVK_APMFOCUS_H

// The launcher holds the focus and every resource while an application window shows, and the
// focus alone while the keyboard shows.
class ApmFocus {
public:
    // An application is about to show: the focus, then every resource.
    static void requestForApplication();
    // No application shows any more: the resources, then the focus.
    static void releaseFromApplication();
    // The keyboard shows: the application manager's answer, 0 when the focus was granted.
    static int requestForKeyboard();
    // The keyboard hides after its focus was granted.
    static void releaseFromKeyboard();
};

#endif
