// What the on-screen keyboard asks its owner about the UI resolution (the manager answers).
#ifndef YVK_KEYBOARDRESOLUTIONPOLICY_H
#define YVK_KEYBOARDRESOLUTIONPOLICY_H

class KeyboardResolutionPolicy {
public:
    virtual ~KeyboardResolutionPolicy() = default;
    // True when windows follow the middleware's resolution changes.
    virtual bool applyChangeResolution() = 0;
    virtual int getResolutionWidth() = 0;
    virtual int getResolutionHeight() = 0;
};

#endif
