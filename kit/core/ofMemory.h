// Process-wide memory settings that keep frame times steady.
#pragma once
#include <cstddef>

// A software GL driver allocates and frees tens of megabytes of command memory every frame when a frame
// binds many textures (every glyph is its own). Letting the allocator give freed memory back to the system
// at once makes every frame fault that memory in again, which costs more than drawing it. Keeps up to
// keepBytes of freed memory for reuse instead.
void ofKeepFreedMemory(std::size_t keepBytes = 128u << 20);
