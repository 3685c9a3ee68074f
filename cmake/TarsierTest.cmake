# tarsier_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                  [LABELS <labels...>] [TIMEOUT <seconds>])
# A QtTest executable under CTest. Tests run with the built-in simulated scene
# unless they load their own. Under ThreadSanitizer, reports raised from inside
# the uninstrumented Qt libraries are not ours (tests/qt-uninstrumented.supp).
function(tarsier_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE Qt5::Core Qt5::Test ${ARG_LIBS})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "TSSDK_SIM_SCENE=;TSSDK_BACKEND=sim")
    if(TARSIER_SANITIZE STREQUAL "thread")
        set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT
            "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/qt-uninstrumented.supp")
    endif()
endfunction()
