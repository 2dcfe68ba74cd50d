#include "app_icon.h"

// The build passes assets/icons to the assembler's include path.
__asm__(
    ".section .rodata\n.balign 16\n.global quorvel_app_icon_png\nquorvel_app_icon_png:\n"
    ".incbin \"128x128.png\"\n.global quorvel_app_icon_png_end\nquorvel_app_icon_png_end:\n.previous\n");
extern "C" const unsigned char quorvel_app_icon_png[], quorvel_app_icon_png_end[];

namespace quorvel {

std::span<const unsigned char> app_icon_png() {
  return {quorvel_app_icon_png, static_cast<std::size_t>(quorvel_app_icon_png_end - quorvel_app_icon_png)};
}

}  // namespace quorvel
