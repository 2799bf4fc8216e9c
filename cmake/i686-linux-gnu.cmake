# 32-bit x86 (g++-i686-linux-gnu), run on this machine's own x87 through the
# target's loader: qemu-i386 stops at the first new thread, and the real x87
# is what this build is for.
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
set(WHEELFIT_CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
