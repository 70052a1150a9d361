// The browser build's stb implementations: on the desktop they come from Debian's libstb
// shared library, which cannot be linked into WebAssembly, so they are compiled here
// from the same headers, once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
