# Debian's hardening flags for the native build, the set that dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: the stack protector, _FORTIFY_SOURCE=2 and format
# checks at compile time, a position-independent executable, and relocations that are resolved
# at start-up and then made read-only (relro and now). Also Debian's path mapping, so that the
# build folder leaves no trace in the binaries and two builds of one tree give the same package.
# Not with the sanitizers, whose run-time does its own checking (and _FORTIFY_SOURCE's checked
# functions would hide calls from it), nor without optimisation, which _FORTIFY_SOURCE needs.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Undefined first: some compilers define their own level.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
