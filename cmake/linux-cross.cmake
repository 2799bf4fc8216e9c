# Cross build for Linux on another CPU with Debian's cross compiler
# (g++-TRIPLE). A CPU's own toolchain file sets WHEELFIT_CROSS_TRIPLE (the
# GNU triple, which names the compiler and the target's root under /usr),
# CMAKE_SYSTEM_PROCESSOR and WHEELFIT_CROSS_QEMU (the user-mode emulator of
# qemu-user, which -L points at the target's loader and libraries), then
# includes this file. Without WHEELFIT_CROSS_QEMU the programs run on this
# machine's own kernel through the target's dynamic loader, which finds the
# target's libraries by --library-path.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${WHEELFIT_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${WHEELFIT_CROSS_TRIPLE}-g++)

set(wheelfit_cross_root /usr/${WHEELFIT_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${wheelfit_cross_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(WHEELFIT_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WHEELFIT_CROSS_QEMU} -L ${wheelfit_cross_root})
else()
  file(GLOB wheelfit_cross_loader ${wheelfit_cross_root}/lib/ld-linux*.so.*)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${wheelfit_cross_loader} --library-path ${wheelfit_cross_root}/lib)
endif()
