// The screen's display-path operation of the platform's graphics driver: which path the video
// takes. Kept and read back; the stock toolkit has no video path to switch.
#ifndef YVK_DISPLAYPATH_H
#define YVK_DISPLAYPATH_H

enum DisplayPathMode { DisplayPathNormal = 0, DisplayPathAvSv = 1 };

// Any other value is not a path and changes nothing.
void setDisplayPath(int path);
// DisplayPathNormal until set.
int displayPath();

#endif
