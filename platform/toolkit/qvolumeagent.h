// The platform's audio volume agent. The stock toolkit has no volume of its own that a page
// could change, so restoring only counts the requests (readable by tests).
#ifndef YVK_QVOLUMEAGENT_H
#define YVK_QVOLUMEAGENT_H

class QVolumeAgent
{
public:
    // Brings back the audio volume state that a page changed.
    static void restore();
    static int restoreCount();
};

#endif
