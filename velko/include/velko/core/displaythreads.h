#ifndef VELKO_CORE_DISPLAYTHREADS_H
#define VELKO_CORE_DISPLAYTHREADS_H

namespace velko {

// Lets several threads use the display connection (the resource worker
// makes its own OpenGL context). Call once at the very start of the program,
// before any window or context exists; later calls do nothing.
void initDisplayThreads();

} // namespace velko

#endif
