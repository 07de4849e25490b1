# Replays the gesture fuzzer's seed corpus and kept inputs on the editors in the regular test
# build (Linux: the windows in memory). pending/ holds inputs of faults not fixed yet.
quorvel_add_test(GestureReplayTest
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GestureReplayTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GestureSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GestureOracles.cpp
    LIBRARIES quorvel_builtin_editors quorvel_gui)
target_compile_definitions(GestureReplayTest PRIVATE
    QUORVEL_GESTURE_CORPUS_DIR="${CMAKE_CURRENT_LIST_DIR}/corpus"
    QUORVEL_GESTURE_REGRESSION_DIR="${CMAKE_CURRENT_LIST_DIR}/regressions")
