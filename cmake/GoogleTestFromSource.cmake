# GoogleTest for a build for another system: Debian's libgtest is built for the machine itself,
# so its googletest package's sources are compiled here with the target's compiler. They name
# their libraries GTest::gtest and GTest::gtest_main, as the machine's own package does.
set(KVIRL_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources (Debian's googletest package)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KVIRL_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest
    EXCLUDE_FROM_ALL SYSTEM)
