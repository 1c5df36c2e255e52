// Counts how often the global delete operator releases one watched address. The test program
// replaces the global allocation operators, so the library's deleting destructors come here.
#ifndef FREEWATCH_H
#define FREEWATCH_H

void watchFreesOf(const void* address);
int freesOfWatched();

#endif
