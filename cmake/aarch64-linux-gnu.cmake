# Cross build for the sight's 64-bit Arm processor with Debian's cross toolchain and the arm64
# multiarch libraries; programs built here run on the PC through qemu's user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Debian keeps the arm64 libraries beside the host's (/usr/lib/aarch64-linux-gnu) and their
# headers in /usr/include: searching the multiarch directory is what keeps find_package off the
# host's x86-64 libraries.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Tests and test discovery run the aarch64 programs through the emulator, on Debian's arm64
# multiarch runtime (loader, C and C++ libraries) installed on the host. Not the cross
# toolchain's own copy under /usr/aarch64-linux-gnu: the loader found there would read the host's
# library cache and pair itself with the multiarch C library of another build, and such a pair
# hangs in the first pthread_create. "-L /" keeps qemu off any other default prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/qemu-aarch64;-L;/")
