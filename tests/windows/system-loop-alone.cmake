# Read by CTest after the timer suite's discovered tests (tests/windows/CMakeLists.txt says why).
set_tests_properties("Windows.TickTimerScheduleTest.TicksGoOnWhileTheSystemRunsALoopOfItsOwn"
    PROPERTIES RUN_SERIAL TRUE)
