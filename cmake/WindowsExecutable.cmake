# How the Windows build links its programs: each a single .exe that needs nothing beside it.
# MinGW's C++ run time, libgcc and its threads library are linked in, so the program imports only
# Windows' own DLLs; Qt is a static build already.
add_link_options(-static)
# ASLR, with 64-bit addresses, and DEP, marked in the PE header. Recent binutils mark them
# unasked; asking keeps an older linker from leaving them out.
add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
# Optimised builds are handed out as they are, so their symbols are stripped at the link.
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-s>")

# Two builds of one commit, in two folders and at two times, give the same bytes. The link writes
# no time into the PE header or the export directory (zero), and the compiler writes the folders
# it compiles in (in __FILE__, as assertions and Qt's headers use it) under fixed names. The
# build folder is usually inside the source folder: the later map is tried first.
add_link_options(LINKER:--no-insert-timestamp)
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=kvirl
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=kvirl-build)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    add_compile_options(-ffile-prefix-map=${prefix}=qt)
endforeach()
