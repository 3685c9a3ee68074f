# tarsier_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                  [run options of tarsier_add_test_run])
# A QtTest executable under CTest, run once as tarsier_add_test_run describes.
function(tarsier_add_test)
    cmake_parse_arguments(ARG "PRIVATE_NETWORK" "NAME;BACKEND;TIMEOUT"
        "SOURCES;LIBS;ARGS;ENVIRONMENT;LABELS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE Qt5::Core Qt5::Test ${ARG_LIBS})
    set(run NAME ${ARG_NAME} TARGET ${ARG_NAME})
    if(ARG_PRIVATE_NETWORK)
        list(APPEND run PRIVATE_NETWORK)
    endif()
    foreach(option BACKEND TIMEOUT ARGS ENVIRONMENT LABELS)
        if(DEFINED ARG_${option})
            list(APPEND run ${option} ${ARG_${option}})
        endif()
    endforeach()
    tarsier_add_test_run(${run})
endfunction()

# tarsier_add_test_run(NAME <test> TARGET <executable> [BACKEND sim|gige]
#                      [PRIVATE_NETWORK] [ARGS <arguments...>]
#                      [ENVIRONMENT <VAR=value...>] [LABELS <labels...>]
#                      [TIMEOUT <seconds>])
# One CTest run of a test executable; an executable may be run several times
# under different names, arguments or environments.
#
# BACKEND sim (the default): the built-in simulated scene unless the test
# loads its own. BACKEND gige: libTSSDK's GigE backend, with GLib's slice
# allocator off (it recycles memory between threads under locks the
# sanitizers cannot see; plain malloc they can).
#
# PRIVATE_NETWORK: the test runs through run-in-netns.sh, inside a private
# network namespace with nothing but loopback, never on the machine's network;
# where none can be made (not root), it runs without one and skips what would
# touch the network. Every test of the GigE backend needs it.
#
# Under ThreadSanitizer, reports raised from inside the uninstrumented Qt (or,
# on the GigE backend, GLib and Aravis) libraries are not ours; under
# LeakSanitizer, neither are the few that tests/qt-leaks.supp names.
function(tarsier_add_test_run)
    cmake_parse_arguments(ARG "PRIVATE_NETWORK" "NAME;TARGET;BACKEND;TIMEOUT"
        "ARGS;ENVIRONMENT;LABELS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_BACKEND)
        set(ARG_BACKEND sim)
    endif()
    set(command $<TARGET_FILE:${ARG_TARGET}> ${ARG_ARGS})
    if(ARG_PRIVATE_NETWORK)
        set(command ${PROJECT_SOURCE_DIR}/tests/support/run-in-netns.sh ${command})
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${command})

    if(ARG_BACKEND STREQUAL "gige")
        set(environment "TSSDK_BACKEND=gige;G_SLICE=always-malloc")
        set(suppressions ${PROJECT_SOURCE_DIR}/tests/gige/aravis-uninstrumented.supp)
    elseif(ARG_BACKEND STREQUAL "sim")
        set(environment "TSSDK_SIM_SCENE=;TSSDK_BACKEND=sim")
        set(suppressions ${PROJECT_SOURCE_DIR}/tests/qt-uninstrumented.supp)
    else()
        message(FATAL_ERROR "tarsier_add_test_run(${ARG_NAME}): no backend ${ARG_BACKEND}")
    endif()
    list(APPEND environment ${ARG_ENVIRONMENT})
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "${environment}")
    if(TARSIER_SANITIZE STREQUAL "thread")
        set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT
            "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${suppressions}")
    elseif(TARSIER_SANITIZE STREQUAL "address")
        set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/qt-leaks.supp")
    endif()
endfunction()
