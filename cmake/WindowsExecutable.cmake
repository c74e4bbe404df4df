# How the Windows build links its programs: each a single .exe that needs nothing beside it.
# MinGW's C++ run time, libgcc and its threads library are linked in, so the program imports only
# Windows' own DLLs; Qt is a static build already.
add_link_options(-static)
# ASLR, with 64-bit addresses, and DEP, marked in the PE header. Recent binutils mark them
# unasked; asking keeps an older linker from leaving them out.
add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
# Optimised builds are handed out as they are, so their symbols are stripped at the link.
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-s>")
